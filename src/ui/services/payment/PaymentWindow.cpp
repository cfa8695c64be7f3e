/*
 * Builds the window for paying one school charge and passes the typed amount and PIN to
 * PaymentService. The constructor lays out a read-only row naming the charge, an amount box and a
 * PIN box, with one keypad shared by the two entry boxes. process builds the request and runs the
 * service through the kiosk's database call. It turns the returned status into a warning that
 * keeps the window open for correction. Only a Posted status prints the receipt and accepts the
 * window.
 */
#include "ui/services/payment/PaymentWindow.h"

#include "core/KioskParts.h"
#include "core/posting/PostingTexts.h"
#include "ui/common/AmountBox.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/ReceiptNotice.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Maps each charge to the form's subtitle. A value outside the four cases falls out of the switch
// and gets an empty subtitle.
QString subtitleOf(SchoolCharge charge)
{
    switch (charge) {
    case SchoolCharge::Infaq:
        return QStringLiteral("Form ini untuk pembayaran infaq");
    case SchoolCharge::Meal:
        return QStringLiteral("Form ini untuk pembayaran uang makan");
    case SchoolCharge::SchoolFee:
        return QStringLiteral("Form ini untuk pembayaran uang sekolah");
    case SchoolCharge::Waqf:
        return QStringLiteral("Form ini untuk pembayaran wakaf");
    }
    return {};
}
} // namespace

PaymentWindow::PaymentWindow(SchoolCharge charge, KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiBaru"), parent), m_charge(charge), m_parts(parts), m_messages(messages)
{
    setTitle(PaymentService::title(charge));
    setSubtitle(subtitleOf(charge));

    // The box takes its text from title(), which setTitle filled just above. The title must
    // therefore be set before this box is built.
    m_txtJenis = new QLineEdit(title(), this);
    m_txtJenis->setObjectName(QStringLiteral("txtJenis"));
    addDisplayRow(QStringLiteral("JENIS"), m_txtJenis, "#d4d0c8");

    m_txtNominal = new AmountBox(parts.config().amountFormat, this);
    m_txtNominal->setObjectName(QStringLiteral("txtNominal"));
    QPushButton* resetAmount = addInputRow(QStringLiteral("NOMINAL RP."), m_txtNominal, "cmdSelect1");
    connect(resetAmount, &QPushButton::clicked, m_txtNominal, &AmountBox::reset);

    m_txtPin = newPinBox("txtPin");
    QPushButton* clearPin = addInputRow(QStringLiteral("PIN TRANSAKSI"), m_txtPin, "Command1");
    connect(clearPin, &QPushButton::clicked, this, [this] {
        m_txtPin->clear();
        m_txtPin->setFocus();
    });

    // The keypad types into whichever of the two boxes has focus. Giving the amount box focus last
    // means a new window starts there.
    addKeypad({m_txtNominal, m_txtPin});
    setTabOrder(m_txtNominal, m_txtPin);
    connect(processButton(), &QPushButton::clicked, this, &PaymentWindow::process);
    m_txtNominal->setFocus();
}

void PaymentWindow::warn(const QString& text)
{
    m_messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
}

void PaymentWindow::process()
{
    // The trimmed PIN is written back so that the box shows exactly what is sent.
    m_txtPin->setText(m_txtPin->text().trimmed());
    PaymentService::Request request;
    request.charge = m_charge;
    request.amount = m_txtNominal->amount();
    request.amountText = m_txtNominal->text();
    request.pin = m_txtPin->text();

    // A failed database call yields an error Result, which is shown as an error. Only a successful
    // call carries an Outcome whose fields are read below.
    const Result<PaymentService::Outcome> outcome =
        m_parts.onDatabase([&] { return PaymentService(m_parts).process(request); });
    if (!outcome) {
        showErrorMessage(m_messages, outcome.error());
        return;
    }
    // This warning is raised before, and independently of, the status. One press can therefore
    // show the wrong-PIN message and then a status message.
    if (outcome->pinRejected)
        warn(PostingTexts::wrongPinRemark());
    switch (outcome->status) {
    case PaymentService::Status::InvalidAmount:
        warn(QStringLiteral("Nominal Rp. tidak valid!"));
        m_txtNominal->setFocus();
        return;
    case PaymentService::Status::PinMissing:
        warn(QStringLiteral("PIN harus diisi!"));
        m_txtPin->setFocus();
        return;
    case PaymentService::Status::PinLockedOut:
        warn(KioskTexts::pinLockedOut(m_parts.config().pinLockout));
        return;
    case PaymentService::Status::InsufficientBalance:
        warn(PostingTexts::insufficientBalanceRemark());
        return;
    // No message for this status: the press ends silently with the entries left as typed.
    case PaymentService::Status::PinNotAccepted:
        return;
    case PaymentService::Status::NoReceivingAccount:
        warn(QStringLiteral("Rekening tujujan kosong!"));
        return;
    case PaymentService::Status::Refused:
        warn(PostingTexts::insufficientBalanceRemarkUpper());
        return;
    case PaymentService::Status::Posted:
        break;
    }
    // Reached only for Posted, since every other status has returned above.
    printReceiptOrTell(m_parts, m_messages);
    m_messages.message(QStringLiteral("TRANSAKSI SUKSES"), MessageSeam::Icon::Information, kAppTitle);
    accept();
}
