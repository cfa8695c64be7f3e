/*
 * Asks for the PIN of a quick payment whose choice is made elsewhere, using InputPinDialog in PIN
 * mode. Each time the dialog hands over a PIN, it is posted through QuickPaymentService. exec
 * reports whether the dialog ended accepted, which confirm does only after a Posted outcome.
 */
#include "ui/services/quickpayment/QuickPaymentWindow.h"

#include "core/KioskParts.h"
#include "core/posting/PostingTexts.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/ReceiptNotice.h"
#include "ui/session/InputPinDialog.h"

#include <QLineEdit>

QuickPaymentWindow::QuickPaymentWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : m_parts(parts), m_messages(messages), m_parent(parent)
{}

bool QuickPaymentWindow::exec(const QuickPaymentService::Choice& choice)
{
    InputPinDialog dialog(m_parts, m_messages, m_parent);
    dialog.setMode(InputPinDialog::Mode::Pin);
    dialog.setMaxLength(6);
    dialog.setInfo(QStringLiteral("Masukkan PIN ANDA!"));
    // The handler holds references to the stack dialog and to choice. Both outlive it because
    // dialog.exec() blocks until the dialog closes.
    dialog.setPinHandler([this, &dialog, &choice](const QString& pin) { confirm(dialog, pin, choice); });
    return dialog.exec() == QDialog::Accepted;
}

void QuickPaymentWindow::confirm(InputPinDialog& dialog, const QString& pin, const QuickPaymentService::Choice& choice)
{
    const Result<QuickPaymentService::Outcome> outcome =
        m_parts.onDatabase([&] { return QuickPaymentService(m_parts).confirm(pin, choice); });
    // A database error is shown while the dialog stays open, so another PIN can be tried.
    if (!outcome) {
        showErrorMessage(m_messages, outcome.error());
        return;
    }
    switch (*outcome) {
    case QuickPaymentService::Outcome::PinLockedOut:
        m_messages.message(KioskTexts::pinLockedOut(m_parts.config().pinLockout), MessageSeam::Icon::Warning,
                           kAppTitle);
        dialog.reject();
        return;
    case QuickPaymentService::Outcome::WrongPin:
        dialog.setInfo(PostingTexts::wrongPinRemark());
        return;
    case QuickPaymentService::Outcome::Refused:
        dialog.setInfo(QStringLiteral("Saldo tidak mencukupi!"));
        return;
    case QuickPaymentService::Outcome::Posted:
        break;
    }
    dialog.setInfo(QStringLiteral("TRANSAKSI BERHASIL"));
    dialog.entry()->hide();
    printReceiptOrTell(m_parts, m_messages);
    m_messages.message(KioskTexts::transactionSucceeded, MessageSeam::Icon::Information, kAppTitle);
    dialog.accept();
}
