#pragma once

#include "ui/common/MessageSeam.h"

class QWidget;

// Message and input boxes as real modal Qt dialogs, sized for a touchscreen.
class QtMessageSeam final : public MessageSeam
{
public:
    void message(const QString& text, Icon icon, const QString& caption) override;
    bool question(const QString& text, Icon icon, const QString& caption) override;
    void info(const QString& text) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& prefill,
                                 bool masked) override;
};
