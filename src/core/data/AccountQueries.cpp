/*
 * Two single-row reads for account windows, each telling a failed query (the error) apart from a
 * query that returned no row (nullopt).
 */
#include "core/data/AccountQueries.h"

#include <QSqlQuery>

Result<std::optional<Money>> activeBalance(Database& db, const QString& account)
{
    Result<QSqlQuery> row =
        db.query(QStringLiteral("SELECT `vovizado-dev`.GetTabSaldoAktif(?, CURDATE()) as Saldo"), {account});
    if (!row)
        return row.error();
    // No row means nullopt; a row whose value is NULL becomes 0 through moneyFromDatabase instead.
    if (!row->next())
        return std::optional<Money>();
    return std::optional<Money>(moneyFromDatabase(row->value(0)));
}

Result<std::optional<QByteArray>> holderPhoto(Database& db, const QString& customer)
{
    Result<QSqlQuery> row = db.query(
        QStringLiteral("SELECT foto_file FROM `vovizado-dev`.data_nasabah_foto WHERE foto_kode = ?"), {customer});
    if (!row)
        return row.error();
    if (!row->next())
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(row->value(0).toByteArray());
}
