#pragma once

#include "core/data/Amount.h"
#include "core/data/Database.h"
#include "core/data/Result.h"
#include "core/report/TransactionReportRow.h"

#include <QDateTime>
#include <QString>

// One run of the transaction report.
struct TransactionReportRequest
{
    JournalFilter filter;
    QString printedBy;
    QDateTime printedAt;
    QString pdfPath;
    QString csvPath; // empty: no CSV
};

struct TransactionReportSummary
{
    qint64 rows = 0;
    int pages = 0;
    Money total = 0;
};

// The journal's rows of a period as a PDF (and a CSV): the institution's name
// and address from the parameters, one numbered line per row, the grand total
// summed from the rows' amounts.
class TransactionReport
{
public:
    TransactionReport(Database& db, AmountFormat amounts);

    Result<TransactionReportSummary> write(const TransactionReportRequest& request);

private:
    Database& m_db;
    AmountFormat m_amounts;
};
