#pragma once

#include "core/data/Amount.h"
#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QDate>
#include <QList>

// One month of school and meal dues as the back office computes them.
struct MonthlyDues
{
    QString period; // yyyy-MM
    Money schoolFee = 0;
    Money mealFee = 0;
    QString monthName;
    Money total = 0;
    QString remark; // e.g. "BELUM LUNAS"
};

// The back office's routines that are not part of a posting.
namespace BackOfficeRoutines {

// The first day of the ledger the statement shows.
Result<QDate> migrationDate(Database& db);

// Recomputes the stored balance of an account from its ledger rows.
Result<void> recomputeBalance(Database& db, const QString& account);

// Has the server compute the account's dues into its shared work table and
// reads them back. Both run in one transaction, so another kiosk computing
// dues at the same moment waits instead of mixing its rows into these.
Result<QList<MonthlyDues>> monthlyDues(Database& db, const QString& account);

} // namespace BackOfficeRoutines
