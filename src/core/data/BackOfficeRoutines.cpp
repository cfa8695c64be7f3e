/*
 * Calls the back office's stored routines and reads their answers: a dated setting, a balance
 * recomputation, and a month-by-month dues list computed into a shared table and read back within
 * one transaction.
 */
#include "core/data/BackOfficeRoutines.h"

#include <QSqlQuery>

namespace BackOfficeRoutines {

Result<QDate> migrationDate(Database& db)
{
    Result<QSqlQuery> row = db.query(QStringLiteral("SELECT `vovizado-dev`.GetAppInfo(?) as TanggalMigrasi"),
                                     {QStringLiteral("TanggalMigrasi")});
    if (!row)
        return row.error();
    // Only the first ten characters are read, so a date-time text still yields its date; no row or
    // an unparsable value gives an invalid date and the error below.
    const QDate date = row->next() ? QDate::fromString(row->value(0).toString().left(10), Qt::ISODate) : QDate();
    if (!date.isValid())
        return Error{QStringLiteral("The server has no valid TanggalMigrasi.")};
    return date;
}

Result<void> recomputeBalance(Database& db, const QString& account)
{
    return db.exec(QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah(?)"), {account});
}

Result<QList<MonthlyDues>> monthlyDues(Database& db, const QString& account)
{
    if (Result<void> begun = db.beginTransaction(); !begun)
        return begun.error();
    // Every failure after the begin rolls back before returning, so the computed rows are not left
    // in an open transaction.
    const auto fail = [&db](const Error& error) {
        db.rollback();
        return error;
    };
    if (Result<void> computed = db.exec(QStringLiteral("CALL `vovizado-dev`.HitungSppMakan(?)"), {account}); !computed)
        return fail(computed.error());
    Result<QSqlQuery> rows =
        db.query(QStringLiteral("SELECT temp_periode, temp_angsuran_spp, temp_angsuran_makan, temp_nama, "
                                "temp_jumlah, temp_keterangan FROM `vovizado-dev`.temp_spp"));
    if (!rows)
        return fail(rows.error());
    QList<MonthlyDues> dues;
    while (rows->next()) {
        // Columns are read by position in the order of the SELECT, which matches the field order
        // of MonthlyDues.
        dues.append({rows->value(0).toString(), moneyFromDatabase(rows->value(1)), moneyFromDatabase(rows->value(2)),
                     rows->value(3).toString(), moneyFromDatabase(rows->value(4)), rows->value(5).toString()});
    }
    if (Result<void> committed = db.commit(); !committed)
        return committed.error();
    return dues;
}

} // namespace BackOfficeRoutines
