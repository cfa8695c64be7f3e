/*
 * Turns receipt printing and printer status into what the holder is told. printReceiptOrTell
 * prints the last transaction's receipt on the database thread and reports any failure with the
 * transaction number; holderAcceptsPrinter checks the printer before a money window opens and asks
 * whether to go on without a receipt; the two text helpers map a printer state to the question's
 * reason or the main screen's line.
 */
#include "ui/common/ReceiptNotice.h"

#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"

bool printReceiptOrTell(KioskParts& parts, MessageSeam& messages)
{
    // Read before printing, so every failure message can quote the number the holder must keep.
    const QString number = parts.session().lastTransaction().transactionId;
    const Result<PrintOutcome> outcome = parts.onDatabase([&] { return parts.printLastReceipt(); });
    // A Result error means the print never got its settings; the holder is still shown the
    // transaction number, and false is returned.
    if (!outcome) {
        qCWarning(lcPrinter, "Receipt settings not read: %s", qPrintable(outcome.error().message));
        messages.message(KioskTexts::receiptNotPrinted.arg(number), MessageSeam::Icon::Warning, kAppTitle);
        return false;
    }
    tellPrintOutcome(*outcome, number, messages);
    // The return follows the outcome, while tellPrintOutcome has already shown any message it
    // needs.
    return outcome->ok();
}

void tellPrintOutcome(const PrintOutcome& outcome, const QString& transactionId, MessageSeam& messages)
{
    // A printed receipt stays silent; an unrecognised printer gets a critical box under the error
    // caption without the number, and a failed print gets a warning that quotes it.
    switch (outcome.status) {
    case PrintOutcome::Status::Printed:
        return;
    case PrintOutcome::Status::NotRecognised:
        qCWarning(lcPrinter, "Receipt printer not recognised: %s", qPrintable(outcome.detail));
        messages.message(KioskTexts::printerNotRecognised, MessageSeam::Icon::Critical,
                         KioskTexts::printerErrorCaption);
        return;
    case PrintOutcome::Status::Failed:
        qCWarning(lcPrinter, "Receipt not printed: %s", qPrintable(outcome.detail));
        messages.message(KioskTexts::receiptNotPrinted.arg(transactionId), MessageSeam::Icon::Warning, kAppTitle);
        return;
    }
}

bool holderAcceptsPrinter(KioskParts& parts, MessageSeam& messages)
{
    // On the kiosk's worker thread, as the receipts are printed: the running
    // text keeps moving while a silent printer runs out its short timeouts.
    const PrinterStatus status = parts.onDatabase([&] { return parts.receipts().printerStatus(); });
    // Recorded before the decision, so the watch sees the result of every check, whether the
    // printer is ready or not.
    parts.printerWatch().record(status);
    if (status.canPrint())
        return true;
    qCWarning(lcPrinter, "Receipt printer cannot print: %s", qPrintable(status.detail));
    // TIDAK is the question's default, so anything but YA answers false and the window does not
    // open.
    return messages.question(KioskTexts::continueWithoutReceipt.arg(noReceiptReason(status)),
                             MessageSeam::Icon::Warning, kAppTitle);
}

QString noReceiptReason(const PrinterStatus& status)
{
    switch (status.state) {
    case PrinterStatus::State::PaperOut:
        return KioskTexts::paperOutReason;
    case PrinterStatus::State::Offline:
        return KioskTexts::offlineReason;
    case PrinterStatus::State::NoAnswer:
        return KioskTexts::noAnswerReason;
    case PrinterStatus::State::QueueStopped:
        return KioskTexts::queueStoppedReason;
    case PrinterStatus::State::Ready:
    case PrinterStatus::State::PaperNearEnd:
    case PrinterStatus::State::Unknown:
        break;
    }
    // Ready, PaperNearEnd and Unknown have no reason text and give an empty string.
    return QString();
}

QString printerNotice(const PrinterStatus& status)
{
    switch (status.state) {
    case PrinterStatus::State::PaperOut:
        return KioskTexts::paperOutNotice;
    case PrinterStatus::State::Offline:
        return KioskTexts::offlineNotice;
    case PrinterStatus::State::NoAnswer:
        return KioskTexts::noAnswerNotice;
    case PrinterStatus::State::QueueStopped:
        return KioskTexts::queueStoppedNotice;
    case PrinterStatus::State::PaperNearEnd:
        return KioskTexts::paperNearEndNotice;
    case PrinterStatus::State::Ready:
    case PrinterStatus::State::Unknown:
        break;
    }
    // Unlike noReceiptReason, PaperNearEnd has a line here; only Ready and Unknown give an empty
    // string.
    return QString();
}
