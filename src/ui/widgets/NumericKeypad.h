#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The on-screen keypad of a kiosk without a keyboard: keys 0 to 9, delete
// (the last character) and clear (the whole box). A key reaches the box with
// the focus as a key press and release, so the box's own rules (maximum
// length, validators, whatever watches its changes) run as for a keyboard.
// The keys never take the focus, and nothing on the keypad changes with what
// is typed, so it shows nothing of a PIN. It has no OK key: each window's own
// button confirms (PROSES, SIMPAN, BAYAR, the input box's OK), and the PIN
// dialog takes the sixth digit as the end of the PIN.
class NumericKeypad final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumericKeypad)

public:
    // Keys a finger hits one at a time: their size and the gap between them.
    static constexpr int kKeySize = 76;
    static constexpr int kKeyGap = 12;

    // How the keys are arranged. Both keep 1 to 9 in a telephone's square;
    // the wide one puts delete, clear and 0 in a fourth column beside it, for
    // a place that is wider than it is tall.
    enum class Shape
    {
        Telephone, // 1 2 3 / 4 5 6 / 7 8 9 / delete 0 clear
        Wide,      // 1 2 3 delete / 4 5 6 clear / 7 8 9 0
    };

    explicit NumericKeypad(QWidget* parent = nullptr, Shape shape = Shape::Telephone);

    // The keypad types into `box` while it has its window's focus. When it
    // serves one box only, a key gives that box the focus first.
    void serve(QLineEdit* box);

private:
    QPushButton* newKey(const QString& name, const QString& caption, const char* colour);
    // The box the next key goes to, given the focus when it is the only box; null when none takes it.
    QLineEdit* target();
    void send(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeDigit(int digit);
    void deleteLast();
    void clearBox();

    QList<QPointer<QLineEdit>> m_boxes;
};
