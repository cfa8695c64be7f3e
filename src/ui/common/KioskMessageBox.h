#pragma once

#include "ui/common/MessageSeam.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QShowEvent;

// The kiosk's modal message: a large icon, the text in letters a child reads at arm's length and one
// large OK button for a finger. OK, Enter, Space or Escape closes it. It centres itself on the window
// that raised it. As a question it has YA (accepts) and TIDAK (rejects) instead; TIDAK is the default
// button, so Enter, Space and Escape answer no.
class KioskMessageBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KioskMessageBox)

public:
    enum class Buttons
    {
        Ok,
        YesNo,
    };

    KioskMessageBox(MessageSeam::Icon icon, const QString& caption, const QString& text, QWidget* parent = nullptr,
                    Buttons buttons = Buttons::Ok);

    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_default = nullptr;
};
