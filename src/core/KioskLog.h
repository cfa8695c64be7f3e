#pragma once

#include <QLoggingCategory>

// What the kiosk tells its operator, one category per concern, so that
// QT_LOGGING_RULES can quieten or widen each. Nothing logged ever holds a PIN.
Q_DECLARE_LOGGING_CATEGORY(lcKiosk)    // "lumora.kiosk": start, stop, configuration
Q_DECLARE_LOGGING_CATEGORY(lcDatabase) // "lumora.database": losses, reconnections, failed statements
Q_DECLARE_LOGGING_CATEGORY(lcPosting)  // "lumora.posting": each posting's number, kind, amount and outcome
Q_DECLARE_LOGGING_CATEGORY(lcPrinter)  // "lumora.printer": receipts not printed, printer problems

namespace KioskLog {
// Messages on standard error as "category: text". Under systemd (JOURNAL_STREAM
// set) each line starts with its syslog priority, which the journal reads.
// QT_MESSAGE_PATTERN, when set, still wins.
void install();
} // namespace KioskLog
