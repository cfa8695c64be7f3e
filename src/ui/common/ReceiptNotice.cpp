#include "ui/common/ReceiptNotice.h"

#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"

bool printReceiptOrTell(KioskParts& parts, MessageSeam& messages)
{
    const QString number = parts.session().lastTransaction().transactionId;
    const Result<PrintOutcome> outcome = parts.onDatabase([&] { return parts.printLastReceipt(); });
    if (!outcome) {
        qCWarning(lcPrinter, "Receipt settings not read: %s", qPrintable(outcome.error().message));
        messages.message(KioskTexts::receiptNotPrinted.arg(number), MessageSeam::Icon::Warning, kAppTitle);
        return false;
    }
    switch (outcome->status) {
    case PrintOutcome::Status::Printed:
        return true;
    case PrintOutcome::Status::NotRecognised:
        qCWarning(lcPrinter, "Receipt printer not recognised: %s", qPrintable(outcome->detail));
        messages.message(KioskTexts::printerNotRecognised, MessageSeam::Icon::Critical,
                         KioskTexts::printerErrorCaption);
        return false;
    case PrintOutcome::Status::Failed:
        qCWarning(lcPrinter, "Receipt not printed: %s", qPrintable(outcome->detail));
        messages.message(KioskTexts::receiptNotPrinted.arg(number), MessageSeam::Icon::Warning, kAppTitle);
        return false;
    }
    return false;
}
