#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"
#include "core/print/CodePage.h"
#include "core/print/PrintOutcome.h"
#include "core/print/PrinterStatus.h"
#include "core/print/Receipt.h"
#include "core/print/ReceiptDetails.h"
#include "core/print/ReceiptLayout.h"
#include "core/print/ReceiptPrinter.h"
#include "core/session/Clock.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

// Prints the receipt of a posting (CetakNota): reads the layout settings
// afresh, lays out the receipt with the clock's time and sends it to the
// printer as one raw job named "Struk". Shows nothing: the window turns the
// outcome into a message.
//
// The printer is asked for its state from a thread of its own as well, so
// every use of the printer goes through here, one at a time: a status request
// never lands in the middle of a receipt.
class ReceiptService
{
public:
    static inline const QString documentName = QStringLiteral("Struk");

    ReceiptService(Database& database, ReceiptPrinter& printer, const Clock& clock, CodePage codePage = CodePage());
    ReceiptService(const ReceiptService&) = delete;
    ReceiptService& operator=(const ReceiptService&) = delete;

    // An error when the settings could not be read (nothing is printed then);
    // otherwise what became of the job. The posting stands either way.
    Result<PrintOutcome> print(const ReceiptDetails& details);

    // The receipt of `details` with the settings read now and the clock's time.
    Result<Receipt> layOut(const ReceiptDetails& details);
    // Sends a laid-out receipt, as the original or marked as a copy.
    PrintOutcome print(const Receipt& receipt, ReceiptLayout::Print kind = ReceiptLayout::Print::Original);
    // The bytes of that job.
    QByteArray job(const Receipt& receipt, ReceiptLayout::Print kind = ReceiptLayout::Print::Original) const;

    // Asks the printer how it is (see ReceiptPrinter::status()).
    PrinterStatus printerStatus();

    const CodePage& codePage() const { return m_codePage; }

private:
    Database& m_database;
    ReceiptPrinter& m_printer;
    const Clock& m_clock;
    CodePage m_codePage;
    QMutex m_printerInUse;
};
