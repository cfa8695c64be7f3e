/*
 * Writes the transaction report for one request. It first validates the period and PDF path, then
 * loads the institution's parameters and opens a JournalReader snapshot. Each row streams into the
 * PDF writer, and into a CSV writer when a CSV path is given, while the total and row count are
 * summed. The count is checked against the snapshot's before either file is finished. Any early
 * return leaves the writers unfinished, and their destructors discard the files.
 */
#include "core/report/TransactionReport.h"

#include "core/data/Parameters.h"
#include "core/report/JournalReader.h"
#include "core/report/TransactionReportCsvWriter.h"
#include "core/report/TransactionReportPdfWriter.h"
#include "core/report/TransactionReportTexts.h"

TransactionReport::TransactionReport(Database& db, AmountFormat amounts) : m_db(db), m_amounts(amounts) {}

Result<TransactionReportSummary> TransactionReport::write(const TransactionReportRequest& request)
{
    const JournalFilter& filter = request.filter;
    // A first day equal to the last day is a valid one-day period; invalid or reversed dates fail
    // before the database is touched.
    if (!filter.firstDay.isValid() || !filter.lastDay.isValid() || filter.firstDay > filter.lastDay)
        return Error{QStringLiteral("The period's first day must be a date on or before its last day."),
                     Error::Kind::InvalidInput};
    if (request.pdfPath.isEmpty())
        return Error{QStringLiteral("No PDF file was named."), Error::Kind::InvalidInput};

    const Result<AppParameters> parameters = loadParameters(m_db);
    if (!parameters)
        return parameters.error();

    JournalReader reader(m_db, filter);
    if (Result<void> opened = reader.open(); !opened)
        return opened.error();

    TransactionReportPdfWriter pdf({parameters->institutionName, parameters->institutionAddress,
                                    TransactionReportTexts::periodLine(filter.firstDay, filter.lastDay),
                                    TransactionReportTexts::printedByLine(request.printedBy, request.printedAt)},
                                   m_amounts);
    // The PDF needs the row count before any row, so that each page footer can state the total
    // number of pages.
    if (Result<void> begun = pdf.begin(request.pdfPath, reader.rowCount()); !begun)
        return begun.error();
    TransactionReportCsvWriter csv;
    const bool withCsv = !request.csvPath.isEmpty();
    if (withCsv) {
        if (Result<void> begun = csv.begin(request.csvPath); !begun)
            return begun.error();
    }

    TransactionReportSummary summary;
    TransactionReportRow row;
    for (;;) {
        const Result<bool> read = reader.next(row);
        if (!read)
            return read.error(); // the writers' destructors drop the unfinished files
        if (!read.value())
            break;
        pdf.addRow(row);
        if (withCsv)
            csv.addRow(row);
        // The total is summed from the same rows that are written, so both files' total equals
        // their listed amounts.
        summary.total += row.amount;
        ++summary.rows;
    }
    // Releases the snapshot before the files are finished.
    reader.close();
    // Returning here leaves both writers unfinished, so neither file appears.
    if (summary.rows != reader.rowCount())
        return Error{
            QStringLiteral("%1 rows were read where %2 were counted.").arg(summary.rows).arg(reader.rowCount())};

    // The PDF is finished first; if it fails, the CSV writer's destructor discards the CSV.
    const Result<int> pages = pdf.finish(summary.total);
    if (!pages)
        return pages.error();
    summary.pages = pages.value();
    if (withCsv) {
        if (Result<void> finished = csv.finish(summary.total); !finished)
            return finished.error();
    }
    return summary;
}
