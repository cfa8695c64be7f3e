#pragma once

#include "core/print/PrintOutcome.h"
#include "core/print/PrinterStatus.h"

#include <QString>

class KioskParts;
class MessageSeam;

// Prints the receipt of the session's last posted transaction and tells the
// holder when it could not be printed; the posting stands either way.
// Returns true when the receipt was printed.
bool printReceiptOrTell(KioskParts& parts, MessageSeam& messages);

// Tells the holder that the receipt of `transactionId` did not come out, as
// the printer's outcome says; nothing when it was printed.
void tellPrintOutcome(const PrintOutcome& outcome, const QString& transactionId, MessageSeam& messages);

// Asks the printer, off the screen's thread, before a window that moves money
// opens; when no receipt can be expected, asks the holder whether to go on
// without one. False when the holder said no: the window must not open.
bool holderAcceptsPrinter(KioskParts& parts, MessageSeam& messages);

// Why no receipt can be printed, in the words of the question; empty when
// one can.
QString noReceiptReason(const PrinterStatus& status);

// The main screen's short line about the printer; empty when there is nothing
// to say.
QString printerNotice(const PrinterStatus& status);
