/*
 * Reprints the session's stored receipt as a copy and clears it only once the printer took the
 * copy, then logs the reprint; a failed print leaves the receipt in place for another try.
 */
#include "core/print/ReceiptReprint.h"

#include "core/KioskParts.h"
#include "core/posting/ActivityLog.h"

ReceiptReprint::ReceiptReprint(KioskParts& parts) : m_parts(parts) {}

ReceiptReprint::Outcome ReceiptReprint::reprint()
{
    KioskSession& session = m_parts.session();
    Outcome outcome;
    if (!session.isOpen() || !session.receiptToReprint())
        return outcome;
    // Copied, because the session's receipt is cleared below while its transaction number is still
    // needed for the log.
    const Receipt receipt = *session.receiptToReprint();
    outcome.transactionId = receipt.details.transId;
    outcome.print = m_parts.receipts().print(receipt, ReceiptLayout::Print::Copy);
    if (!outcome.print.ok()) {
        outcome.status = Status::NotPrinted;
        return outcome;
    }
    outcome.status = Status::Printed;
    session.setReceiptToReprint(std::nullopt);

    ActivityEntry entry = ActivityEntry::of(session.holder(), kActivityKind, 0);
    entry.remark = kActivityRemark;
    entry.transactionId = receipt.details.transId;
    if (const Result<void> logged = ActivityLog(m_parts.database()).write(entry); !logged)
        outcome.activityError = logged.error();
    return outcome;
}
