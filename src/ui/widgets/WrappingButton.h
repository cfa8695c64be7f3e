#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when it does not fit
// on one, as the kiosk's long service captions need.
class WrappingButton final : public QPushButton
{
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
