#pragma once

#include "core/data/Result.h"
#include "core/print/PrintOutcome.h"

#include <QString>
#include <optional>

class KioskParts;

// Prints the session's last receipt once more, marked as a copy, and records
// that in the activity log with the receipt's transaction number. A receipt
// is printed again once: after a copy the printer took, there is nothing left
// to print until the next posting; a copy the printer did not take may be
// tried again.
class ReceiptReprint
{
public:
    static inline const QString kActivityKind = QStringLiteral("CETAK ULANG STRUK");
    static inline const QString kActivityRemark = QStringLiteral("CETAK ULANG STRUK SUKSES");

    enum class Status
    {
        NothingToReprint, // no receipt in this session, or its copy is printed already
        Printed,          // the copy went to the printer
        NotPrinted,       // the printer did not take it (see `print`)
    };

    struct Outcome
    {
        Status status = Status::NothingToReprint;
        PrintOutcome print;    // what the printer said, for NotPrinted
        QString transactionId; // the receipt's transaction number
        // The activity row of a printed copy that could not be written; the
        // copy is out all the same.
        std::optional<Error> activityError;
    };

    explicit ReceiptReprint(KioskParts& parts);

    Outcome reprint();

private:
    KioskParts& m_parts;
};
