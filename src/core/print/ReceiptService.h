#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"
#include "core/print/CodePage.h"
#include "core/print/PrintOutcome.h"
#include "core/print/ReceiptDetails.h"
#include "core/print/ReceiptPrinter.h"
#include "core/session/Clock.h"

#include <QString>

// Prints the receipt of a posting (CetakNota): reads the layout settings
// afresh, lays out the receipt with the clock's time and sends it to the
// printer as one raw job named "Struk". Shows nothing: the window turns the
// outcome into a message.
class ReceiptService
{
public:
    static inline const QString documentName = QStringLiteral("Struk");

    ReceiptService(Database& database, ReceiptPrinter& printer, const Clock& clock, CodePage codePage = CodePage());

    // An error when the settings could not be read (nothing is printed then);
    // otherwise what became of the job. The posting stands either way.
    Result<PrintOutcome> print(const ReceiptDetails& details);

    const CodePage& codePage() const { return m_codePage; }

private:
    Database& m_database;
    ReceiptPrinter& m_printer;
    const Clock& m_clock;
    CodePage m_codePage;
};
