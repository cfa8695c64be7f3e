/*
 * Shows a modal, gold-framed prompt with one masked entry used two ways, chosen by setMode. In
 * Card mode the card reader fills the entry; at ten characters checkCard asks for the PIN in a
 * separate masked input and checks card and PIN on the database. On acceptance it opens the
 * session and closes with accept. In Pin mode a numeric keypad appears and fills the same entry,
 * and six characters go to the PIN handler. KELUAR rejects the dialog and <> empties the entry.
 */
#include "ui/session/InputPinDialog.h"

#include "core/KioskParts.h"
#include "core/session/CardCheck.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskFonts.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/WindowPlacement.h"
#include "ui/widgets/NumericKeypad.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The card length is the entry's first cap; setMaxLength can replace it.
constexpr int kCardLength = 10;
constexpr int kPinLength = 6;

// Sizes for a touchscreen read at arm's length.
constexpr int kInfoPixels = 26;
constexpr int kEntryPixels = 28;
constexpr int kEntryHeight = 56;
constexpr int kButtonPixels = 20;
constexpr QSize kResetSize(64, 56);
constexpr QSize kKeluarSize(160, 56);

// Hiding the widget after a payment keeps its place, so the rest of the dialog does not jump.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}
} // namespace

InputPinDialog::InputPinDialog(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : QDialog(parent), m_parts(parts), m_messages(messages)
{
    setObjectName(QStringLiteral("frmInputPin"));
    setWindowTitle(kAppTitle);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // A gold frame sets the dialog apart from the main screen behind it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("InputPinDialog { border: 4px solid #f0b400; }"));

    m_lblInfo = new QLabel(QStringLiteral("TEMPELKAN ID CARD ANDA!"), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setFont(kioskPixelFont(kInfoPixels));

    m_txtRfid = new QLineEdit(this);
    m_txtRfid->setObjectName(QStringLiteral("txtRfid"));
    // Masked in both modes, so neither the card number nor a PIN typed here shows.
    m_txtRfid->setEchoMode(QLineEdit::Password);
    m_txtRfid->setMaxLength(kCardLength);
    m_txtRfid->setAlignment(Qt::AlignCenter);
    m_txtRfid->setFont(kioskPixelFont(kEntryPixels));
    m_txtRfid->setMinimumWidth(260);
    m_txtRfid->setMinimumHeight(kEntryHeight);
    keepPlaceWhenHidden(m_txtRfid);

    m_cmdReset = new QPushButton(QStringLiteral("<>"), this);
    m_cmdReset->setObjectName(QStringLiteral("cmdReset"));
    // Neither button is auto-default or takes focus: a tap leaves the cursor in the entry, and
    // Enter in the entry clicks neither.
    m_cmdReset->setAutoDefault(false);
    m_cmdReset->setFocusPolicy(Qt::NoFocus);
    m_cmdReset->setFont(kioskPixelFont(kButtonPixels));
    m_cmdReset->setMinimumSize(kResetSize);
    keepPlaceWhenHidden(m_cmdReset);
    m_cmdKeluar = new QPushButton(QStringLiteral("KELUAR"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("cmdKeluar"));
    m_cmdKeluar->setAutoDefault(false);
    m_cmdKeluar->setFocusPolicy(Qt::NoFocus);
    m_cmdKeluar->setStyleSheet(QStringLiteral("background-color: #FFC0C0;"));
    m_cmdKeluar->setFont(kioskPixelFont(kButtonPixels));
    m_cmdKeluar->setMinimumSize(kKeluarSize);

    // Shown in the PIN mode only: the card comes from the reader, never from the holder's fingers.
    m_keypad = new NumericKeypad(this);
    // The keypad types into the same entry the card reader fills.
    m_keypad->serve(m_txtRfid);
    m_keypad->hide();

    auto* layout = new QGridLayout(this);
    // The message spans row 0, the entry sits beside <> on row 1, the keypad is centred on row 2
    // and KELUAR spans row 3.
    layout->addWidget(m_lblInfo, 0, 0, 1, 3);
    layout->addWidget(m_txtRfid, 1, 0, 1, 2);
    layout->addWidget(m_cmdReset, 1, 2);
    layout->addWidget(m_keypad, 2, 0, 1, 3, Qt::AlignHCenter);
    layout->addWidget(m_cmdKeluar, 3, 0, 1, 3);
    layout->setSpacing(12);
    layout->setContentsMargins(24, 24, 24, 24);

    connect(m_txtRfid, &QLineEdit::textChanged, this, &InputPinDialog::onTextChanged);
    connect(m_cmdReset, &QPushButton::clicked, this, [this] {
        m_txtRfid->clear();
        m_txtRfid->setFocus();
    });
    connect(m_cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
    m_txtRfid->setFocus();
}

void InputPinDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on its parent's window each time it is shown.
    centreOnParentWindow(*this);
}

void InputPinDialog::setMode(Mode mode)
{
    m_mode = mode;
    // The keypad shows only in Pin mode; Card and None hide it.
    m_keypad->setVisible(mode == Mode::Pin);
}

void InputPinDialog::setInfo(const QString& text)
{
    m_lblInfo->setText(text);
}

QString InputPinDialog::info() const
{
    return m_lblInfo->text();
}

void InputPinDialog::setMaxLength(int length)
{
    m_txtRfid->setMaxLength(length);
}

void InputPinDialog::onTextChanged(const QString& text)
{
    switch (m_mode) {
    case Mode::Pin:
        // Fires when the entry holds exactly six characters, and only if a handler has been set.
        if (text.size() == kPinLength && m_pinHandler)
            m_pinHandler(text);
        break;
    case Mode::Card:
        checkCard();
        break;
    // None ignores every change.
    case Mode::None:
        break;
    }
}

void InputPinDialog::checkCard()
{
    const QString card = m_txtRfid->text();
    // Returns early until the entry holds exactly ten characters.
    if (card.size() != kCardLength || m_mode != Mode::Card)
        return;
    // The PIN is masked: a kiosk must never show a PIN on its screen.
    const std::optional<QString> pin =
        m_messages.input(QStringLiteral("Masukkan PIN!"), QStringLiteral("Input password"), QStringLiteral("0"), true);
    // Cancelling, or leaving the PIN empty, returns with the card still in the entry; at the
    // ten-character cap no more can be typed, so a new tap starts with <>.
    if (!pin || pin->isEmpty())
        return;
    const QString typedPin = *pin;
    // Card and PIN go to checkCardTap with the lockout setting; a database failure shows the error
    // and keeps the dialog open.
    const Result<CardCheckOutcome> checked = m_parts.onDatabase(
        [&] { return checkCardTap(m_parts.database(), m_parts.config().pinLockout, card, typedPin); });
    if (!checked) {
        showErrorMessage(m_messages, checked.error());
        return;
    }
    switch (checked->status) {
    // A wrong PIN and a lockout each warn and keep the dialog open.
    case CardCheckOutcome::Status::NotAccepted:
        m_messages.message(QStringLiteral("PIN Tidak sesuai"), MessageSeam::Icon::Warning, kAppTitle);
        return;
    case CardCheckOutcome::Status::PinLockedOut:
        m_messages.message(KioskTexts::pinLockedOut(m_parts.config().pinLockout), MessageSeam::Icon::Warning,
                           kAppTitle);
        return;
    case CardCheckOutcome::Status::Accepted:
        break;
    }
    // The session opens with the card the check returned, then accept closes the dialog.
    m_parts.session().open(checked->card);
    accept();
}
