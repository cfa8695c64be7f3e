#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"
#include "core/report/TransactionReportRow.h"

#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <memory>

// The report's rows as a spreadsheet reads them: UTF-8 (with a byte order mark,
// for spreadsheets that otherwise guess a code page), comma-separated, CR LF,
// the headings first and a "Total" line last. Amounts are plain whole numbers
// so that they can be summed; names carry no leading space. The file appears
// only once it is complete.
class TransactionReportCsvWriter
{
public:
    TransactionReportCsvWriter();
    ~TransactionReportCsvWriter();

    Result<void> begin(const QString& path);
    void addRow(const TransactionReportRow& row);
    Result<void> finish(Money total);
    void cancel();

    // One field, quoted when it holds a comma, a quote or a line break; a text
    // a spreadsheet would take for a formula is preceded by an apostrophe.
    static QString field(const QString& text);

private:
    void writeLine(const QStringList& fields);

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QTextStream> m_out;
};
