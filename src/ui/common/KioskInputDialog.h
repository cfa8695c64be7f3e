#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The kiosk's modal input box: the prompt, one large entry, large OK and BATAL buttons for a finger and,
// when it is masked, a keypad beside them.
// The prefilled text starts selected, so the first key replaces it. Enter confirms, Escape cancels. It
// centres itself on the window that raised it.
class KioskInputDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KioskInputDialog)

public:
    // `masked` hides what is typed, as a PIN must be.
    KioskInputDialog(const QString& prompt, const QString& title, const QString& prefill, bool masked,
                     QWidget* parent = nullptr);

    // Shows the dialog modally: the entry's text after OK, nullopt after BATAL or Escape.
    std::optional<QString> ask();

    QString text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_prompt = nullptr;
    QLineEdit* m_input = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
