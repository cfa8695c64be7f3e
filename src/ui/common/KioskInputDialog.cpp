/*
 * Builds a modal prompt-and-entry dialog inside a bordered panel, with large text and finger-sized
 * buttons, and returns the entry's text through ask. A masked dialog hides the typing and adds a
 * numeric keypad with OK and BATAL stacked beside it; a plain one puts the two buttons side by
 * side. Each show refocuses and selects the entry, then centres the dialog on its parent window.
 */
#include "ui/common/KioskInputDialog.h"

#include "ui/common/KioskFonts.h"
#include "ui/common/KioskPanel.h"
#include "ui/common/WindowPlacement.h"
#include "ui/widgets/NumericKeypad.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPromptPixels = 26;
constexpr int kInputPixels = 28;
// Keeps the prompt, and with it the whole panel, at least this wide even when the prompt is short.
constexpr int kMinimumWidth = 520;
constexpr int kInputHeight = 56;
constexpr int kMargin = 24;
constexpr int kSpacing = 20;
} // namespace

KioskInputDialog::KioskInputDialog(const QString& prompt, const QString& title, const QString& prefill, bool masked,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("kioskInputDialog"));
    setWindowTitle(title);
    setModal(true);
    QFrame* panel = KioskPanel::newPanel(this);

    m_prompt = new QLabel(prompt, panel);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setFont(kioskPixelFont(kPromptPixels));
    m_prompt->setMinimumWidth(kMinimumWidth);

    m_input = new QLineEdit(prefill, panel);
    m_input->setObjectName(QStringLiteral("txtInput"));
    // Password echo mode masks each character typed, whether from a keyboard or the keypad.
    m_input->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_input->setFont(kioskPixelFont(kInputPixels));
    m_input->setMinimumHeight(kInputHeight);
    m_input->setAlignment(Qt::AlignCenter);

    m_ok = KioskPanel::newButton(QStringLiteral("OK"), QStringLiteral("cmdOK"), panel);
    // OK is the default button, so Enter pressed in the entry accepts the dialog.
    m_ok->setDefault(true);
    m_cancel = KioskPanel::newButton(QStringLiteral("BATAL"), QStringLiteral("cmdBatal"), panel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kSpacing);
    buttons->addStretch();
    if (masked) {
        // A masked box asks for a PIN or the exit password: digits, on a kiosk without a keyboard. OK and
        // BATAL stand beside the keypad as on a cash machine, which keeps the box low enough to be centred
        // over the card dialog.
        auto* keypad = new NumericKeypad(panel);
        // The keypad is handed the entry it works on.
        keypad->serve(m_input);
        auto* okAndCancel = new QVBoxLayout;
        okAndCancel->setSpacing(kSpacing);
        okAndCancel->addWidget(m_ok);
        okAndCancel->addWidget(m_cancel);
        // The stretch keeps OK and BATAL together at the top of their column, level with the
        // keypad's top edge.
        okAndCancel->addStretch();
        buttons->addWidget(keypad);
        buttons->addSpacing(kSpacing);
        buttons->addLayout(okAndCancel);
    } else {
        buttons->addWidget(m_ok);
        buttons->addWidget(m_cancel);
    }
    // Stretches on both sides keep the buttons, and the keypad when there is one, centred under
    // the entry.
    buttons->addStretch();

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    panelLayout->setSpacing(kSpacing);
    panelLayout->addWidget(m_prompt);
    panelLayout->addWidget(m_input);
    panelLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    // Sized when shown, to the prompt's full height (see centreOnParentWindow).
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);

    m_input->setFocus();
}

std::optional<QString> KioskInputDialog::ask()
{
    // Any result but Accepted, whether from BATAL, Escape or a closed window, gives nullopt.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return text();
}

QString KioskInputDialog::text() const
{
    return m_input->text();
}

void KioskInputDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and selection are set on every show, not only at construction, so each time the dialog
    // appears the first key or keypad digit replaces the prefilled text.
    m_input->setFocus();
    m_input->selectAll();
    // Centred last, after the base show has run.
    centreOnParentWindow(*this);
}
