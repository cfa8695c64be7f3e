/*
 * Runs a savings transfer form. The constructor lays out PIN, destination account and amount
 * entries, with one keypad serving all three, plus read-only rows for the destination's name,
 * class, limit and lookup verdict. Typing in the account box starts a database lookup once the
 * account is complete, and the verdict is kept in m_lookup. process gathers everything on screen
 * into one TransferService request and lets the service decide. Each refusal status becomes a
 * warning that focuses the field to correct; only Posted prints the receipt, confirms and closes.
 */
#include "ui/services/transfer/TransferWindow.h"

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
// The lookup verdicts shown in the Ket. Rek row.
const QString kValid = QStringLiteral("VALID");
const QString kNotValid = QStringLiteral("TIDAK VALID");
} // namespace

TransferWindow::TransferWindow(const QString& kindText, KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiTarik"), parent), m_kindText(kindText), m_parts(parts),
      m_messages(messages)
{
    setTitle(TransferService::kReceiptKind);
    setSubtitle(QStringLiteral("Form ini untuk mentranfer saldo ke rekening tabungan lain"));

    m_txtPin = newPinBox("txtPin");
    // The row's button clears the PIN and puts the cursor back in it.
    QPushButton* clearPin = addInputRow(QStringLiteral("PIN"), m_txtPin, "cmdSelect1");
    connect(clearPin, &QPushButton::clicked, this, [this] {
        m_txtPin->clear();
        m_txtPin->setFocus();
    });

    m_txtRekening = new QLineEdit(this);
    m_txtRekening->setObjectName(QStringLiteral("txtRekening"));
    // The box holds no more characters than a full account number.
    m_txtRekening->setMaxLength(TransferService::kAccountLength);
    m_txtRekening->setAlignment(Qt::AlignCenter);
    QPushButton* clearDestination = addInputRow(QStringLiteral("Rek. Tujuan"), m_txtRekening, "Command1");
    connect(clearDestination, &QPushButton::clicked, this, &TransferWindow::clearDestination);

    m_txtNama = new QLineEdit(this);
    m_txtNama->setObjectName(QStringLiteral("txtNama"));
    addDisplayRow(QStringLiteral("Nama Rek"), m_txtNama, "#d4d0c8");
    m_txtKelas = new QLineEdit(this);
    m_txtKelas->setObjectName(QStringLiteral("txtKelas"));
    addDisplayRow(QStringLiteral("Kelas"), m_txtKelas, "#d4d0c8");
    // The limit read when the session opened, as the main screen shows it.
    m_txtLimit = new QLineEdit(parts.config().amountFormat.format(parts.session().transferLimit()), this);
    m_txtLimit->setObjectName(QStringLiteral("txtLimit"));
    m_txtLimit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addDisplayRow(QStringLiteral("Limit"), m_txtLimit, "#d4d0c8");
    m_txtKeterangan = new QLineEdit(this);
    m_txtKeterangan->setObjectName(QStringLiteral("txtKeterangan"));
    addDisplayRow(QStringLiteral("Ket. Rek"), m_txtKeterangan, "#ffff80");

    m_txtNominal = new AmountBox(parts.config().amountFormat, this);
    m_txtNominal->setObjectName(QStringLiteral("txtNominal"));
    QPushButton* resetAmount = addInputRow(QStringLiteral("Nominal Rp."), m_txtNominal, "Command2");
    connect(resetAmount, &QPushButton::clicked, m_txtNominal, &AmountBox::reset);

    // One keypad serves these three boxes; tab order runs PIN, account, amount.
    addKeypad({m_txtPin, m_txtRekening, m_txtNominal});
    setTabOrder(m_txtPin, m_txtRekening);
    setTabOrder(m_txtRekening, m_txtNominal);
    // Every change to the account box, typed or from the keypad, runs the lookup.
    connect(m_txtRekening, &QLineEdit::textChanged, this, &TransferWindow::lookUpDestination);
    connect(processButton(), &QPushButton::clicked, this, &TransferWindow::process);
    m_txtPin->setFocus();
}

void TransferWindow::lookUpDestination()
{
    const QString typed = m_txtRekening->text();
    const QString trimmed = typed.trimmed();
    if (trimmed != typed) {
        // setText emits textChanged again, so the lookup runs once more on the trimmed text and
        // this pass stops.
        m_txtRekening->setText(trimmed); // comes back here with the trimmed text
        return;
    }
    // Until the account is complete the last lookup's result stays on screen.
    if (!TransferService::isCompleteAccount(trimmed))
        return;
    // An empty optional means the service did not find the account, which is not the same as a
    // database failure.
    const Result<std::optional<TransferService::Destination>> found =
        m_parts.onDatabase([&] { return TransferService(m_parts).lookUp(trimmed); });
    if (!found) {
        showErrorMessage(m_messages, found.error());
        return;
    }
    // A miss records NotValid so the request carries it, and shows TIDAK VALID.
    if (!found->has_value()) {
        m_lookup = TransferService::LookupState::NotValid;
        m_txtKeterangan->setText(kNotValid);
        return;
    }
    m_lookup = TransferService::LookupState::Valid;
    m_txtNama->setText((*found)->name);
    m_txtKelas->setText((*found)->className);
    m_txtKeterangan->setText(kValid);
}

void TransferWindow::clearDestination()
{
    m_txtRekening->clear();
    m_txtNama->clear();
    m_txtKelas->clear();
    m_txtKeterangan->clear();
    // Back to None so a later request carries no verdict from the cleared account.
    m_lookup = TransferService::LookupState::None;
    m_txtRekening->setFocus();
}

// With a null focus the warning leaves the focus where it was.
void TransferWindow::refuse(const QString& text, QWidget* focus)
{
    m_messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
    if (focus)
        focus->setFocus();
}

void TransferWindow::process()
{
    TransferService::Request request;
    request.pin = m_txtPin->text();
    // The typed values and the lookup state travel together so the service judges them as one; the
    // amount goes both as a number and as its text.
    request.destination = m_txtRekening->text().trimmed();
    request.destinationName = m_txtNama->text();
    request.lookup = m_lookup;
    request.amount = m_txtNominal->amount();
    request.amountText = m_txtNominal->text();
    request.kindText = m_kindText;

    const Result<TransferService::Status> status =
        m_parts.onDatabase([&] { return TransferService(m_parts).process(request); });
    // A database failure shows the error and keeps the form as it is.
    if (!status) {
        showErrorMessage(m_messages, status.error());
        return;
    }
    switch (*status) {
    case TransferService::Status::PinMissing:
        return refuse(QStringLiteral("PIN tidak boleh kosong!"), m_txtPin);
    case TransferService::Status::DestinationMissing:
        return refuse(QStringLiteral("No. Rekening tujuan tidak boleh kosong!"), m_txtRekening);
    case TransferService::Status::DestinationInvalid:
        return refuse(PostingTexts::receiverNotAllowedRemark(), m_txtRekening);
    case TransferService::Status::DestinationNotFound:
        return refuse(QStringLiteral("No. Rekening tidak valid!"), m_txtRekening);
    case TransferService::Status::InvalidAmount:
        return refuse(QStringLiteral("Nominal tidak valid!"), m_txtNominal);
    case TransferService::Status::OverLimit:
        return refuse(PostingTexts::overTransferLimitRemark(), m_txtNominal);
    case TransferService::Status::PinLockedOut:
        // No field can fix a lockout or a short balance, so these refusals move no focus.
        return refuse(KioskTexts::pinLockedOut(m_parts.config().pinLockout), nullptr);
    case TransferService::Status::WrongPin:
        return refuse(QStringLiteral("PIN tidak valid!"), m_txtPin);
    case TransferService::Status::InsufficientBalance:
        return refuse(PostingTexts::insufficientBalanceRemark(), nullptr);
    case TransferService::Status::Posted:
        break;
    }
    // Only a posted transfer gets here; the receipt step runs before the success message, and
    // accept then closes the form.
    printReceiptOrTell(m_parts, m_messages);
    m_messages.message(QStringLiteral("Transaksi Sukses"), MessageSeam::Icon::Information, kAppTitle);
    accept();
}
