#include "ui/widgets/NumericKeypad.h"

#include "ui/common/KioskFonts.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kDigitPixels = 36;
constexpr int kCommandPixels = 30;

// The delete key's sign, which the kiosk's Arial stand-in lacks and DejaVu Sans (installed with the kiosk)
// draws.
const QString kDeleteSign = QStringLiteral("\u232B");
const QString kSignFamily = QStringLiteral("DejaVu Sans");
} // namespace

NumericKeypad::NumericKeypad(QWidget* parent, Shape shape) : QWidget(parent)
{
    setObjectName(QStringLiteral("keypad"));
    setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kKeyGap);
    // 1 2 3 at the top, as on a telephone, in either shape.
    for (int digit = 1; digit <= 9; ++digit) {
        QPushButton* key = newKey(QStringLiteral("keypadKey%1").arg(digit), QString::number(digit), "#ffffff");
        connect(key, &QPushButton::clicked, this, [this, digit] { typeDigit(digit); });
        grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    QPushButton* deleteKey = newKey(QStringLiteral("keypadDelete"), kDeleteSign, "#d4d0c8");
    QFont signFont(kSignFamily);
    signFont.setPixelSize(kCommandPixels);
    deleteKey->setFont(signFont);
    deleteKey->setAccessibleName(QStringLiteral("HAPUS"));
    connect(deleteKey, &QPushButton::clicked, this, &NumericKeypad::deleteLast);
    const bool wide = shape == Shape::Wide;
    grid->addWidget(deleteKey, wide ? 0 : 3, wide ? 3 : 0);

    QPushButton* zero = newKey(QStringLiteral("keypadKey0"), QStringLiteral("0"), "#ffffff");
    connect(zero, &QPushButton::clicked, this, [this] { typeDigit(0); });
    grid->addWidget(zero, wide ? 2 : 3, wide ? 3 : 1);

    QPushButton* clearKey = newKey(QStringLiteral("keypadClear"), QStringLiteral("C"), "#ffc0c0");
    clearKey->setFont(kioskPixelFont(kCommandPixels, true));
    clearKey->setAccessibleName(QStringLiteral("KOSONGKAN"));
    connect(clearKey, &QPushButton::clicked, this, &NumericKeypad::clearBox);
    grid->addWidget(clearKey, wide ? 1 : 3, wide ? 3 : 2);

    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QPushButton* NumericKeypad::newKey(const QString& name, const QString& caption, const char* colour)
{
    auto* key = new QPushButton(caption, this);
    key->setObjectName(name);
    // The box being typed into keeps the focus, and Enter in a dialog never lands on a key.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setFixedSize(kKeySize, kKeySize);
    key->setFont(kioskPixelFont(kDigitPixels, true));
    key->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; border: 3px outset #808080; "
                       "border-radius: 8px; } QPushButton:pressed { border-style: inset; background-color: #b8c8d8; }")
            .arg(QString::fromLatin1(colour)));
    return key;
}

void NumericKeypad::serve(QLineEdit* box)
{
    m_boxes.append(box);
}

QLineEdit* NumericKeypad::target()
{
    const QWidget* focused = window()->focusWidget();
    for (const QPointer<QLineEdit>& box : m_boxes) {
        if (box && box == focused && box->isVisible() && box->isEnabled())
            return box;
    }
    if (m_boxes.size() == 1 && m_boxes.first() && m_boxes.first()->isVisible() && m_boxes.first()->isEnabled()) {
        QLineEdit* box = m_boxes.first();
        box->setFocus(Qt::OtherFocusReason);
        // What the box does after gaining the focus runs before the key, as after a tap: an amount box selects its
        // "0" then, so the first digit replaces it rather than the second replacing the first.
        QCoreApplication::sendPostedEvents(box);
        return box;
    }
    return nullptr;
}

void NumericKeypad::send(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // What the box's changes set off may delete it; it is checked again before the release.
    const QPointer<QLineEdit> box = target();
    if (!box)
        return;
    // Sent, not posted: the box has taken the key before the next tap is handled.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(box, &press);
    if (!box)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(box, &release);
}

void NumericKeypad::typeDigit(int digit)
{
    send(Qt::Key(Qt::Key_0 + digit), QString::number(digit));
}

void NumericKeypad::deleteLast()
{
    send(Qt::Key_Backspace, QString());
}

void NumericKeypad::clearBox()
{
    // As on a keyboard: select everything, then delete it, so the box changes once.
    send(Qt::Key_A, QString(), Qt::ControlModifier);
    send(Qt::Key_Backspace, QString());
}
