/*
 * Builds the receipt details from the session's holder and last transaction, hands them to the
 * receipt service, and turns each outcome into a message for the holder. Unreadable receipt
 * settings and a failed print give the same warning, which carries the transaction number so the
 * holder can keep it. An unrecognised printer gets its own critical message. Only a printed
 * receipt returns true.
 */
#include "app/ReceiptPrinting.h"

#include "print/ReceiptService.h"

namespace {
const QString kNotPrintedText =
    QStringLiteral("Struk tidak dapat dicetak. Transaksi sudah tersimpan, simpan nomor transaksi: %1");
}

bool printLastTransactionReceipt(KioskContext& context)
{
    const HolderInfo& holder = context.session.holder();
    const LastTransaction& last = context.session.lastTransaction();
    ReceiptDetails details;
    details.account = holder.noRekening;
    details.name = holder.nama;
    details.className = holder.kelas;
    details.kind = last.jenisTrans;
    details.destination = last.rekTujuan;
    details.amount = last.nominal;
    details.transId = last.transId;
    details.channel = context.parameters.channel;

    const Result<PrintOutcome> outcome = context.receipts.print(details);
    if (!outcome) {
        qWarning("Receipt settings not read: %s", qPrintable(outcome.error().message));
        context.messages.message(kNotPrintedText.arg(last.transId), MessageSeam::Icon::Warning, kAppTitle);
        return false;
    }
    switch (outcome->status) {
    case PrintOutcome::Status::Printed:
        return true;
    case PrintOutcome::Status::NotRecognised:
        qWarning("Receipt printer not recognised: %s", qPrintable(outcome->detail));
        context.messages.message(QStringLiteral("Printer tidak dikenali!"), MessageSeam::Icon::Critical,
                                 QStringLiteral("Error"));
        return false;
    case PrintOutcome::Status::Failed:
        qWarning("Receipt not printed: %s", qPrintable(outcome->detail));
        context.messages.message(kNotPrintedText.arg(last.transId), MessageSeam::Icon::Warning, kAppTitle);
        return false;
    }
    // Reached only for a status value outside the three listed cases.
    return false;
}
