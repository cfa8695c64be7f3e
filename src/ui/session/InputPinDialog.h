#pragma once

#include <QDialog>
#include <functional>

class KioskParts;
class MessageSeam;
class NumericKeypad;
class QLabel;
class QLineEdit;
class QPushButton;

// The card and PIN dialog. In the card mode the card reader types the card's
// ten characters into the box and the holder is asked for the PIN; in the PIN
// mode the box takes the six-digit PIN that confirms a payment, typed on the
// keypad under it. The box is always masked.
class InputPinDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InputPinDialog)

public:
    enum class Mode
    {
        None, // ignores all input
        Card, // opens a session for the card and PIN
        Pin,  // hands six typed characters to the PIN handler
    };

    InputPinDialog(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // In the PIN mode: called with the PIN once six characters are typed.
    void setPinHandler(std::function<void(const QString&)> handler) { m_pinHandler = std::move(handler); }

    void setInfo(const QString& text);
    QString info() const;
    void setMaxLength(int length);
    QLineEdit* entry() const { return m_txtRfid; }

    // The card check of the card mode: runs when the box holds ten characters.
    void checkCard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onTextChanged(const QString& text);

    KioskParts& m_parts;
    MessageSeam& m_messages;
    Mode m_mode = Mode::None;
    std::function<void(const QString&)> m_pinHandler;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtRfid = nullptr;
    QPushButton* m_cmdReset = nullptr;
    QPushButton* m_cmdKeluar = nullptr;
    NumericKeypad* m_keypad = nullptr;
};
