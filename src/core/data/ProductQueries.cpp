/*
 * Looks up single rows in the product and item tables and reads the server's clock. A missing row
 * gives an empty optional, and a failed query gives the query's own error.
 */
#include "core/data/ProductQueries.h"

#include <QSqlQuery>

Result<std::optional<ProductTerms>> productTerms(Database& db, const QString& code)
{
    Result<QSqlQuery> row = db.query(QStringLiteral("SELECT lumora_nominal, lumora_otomatis, lumora_rekening "
                                                    "FROM `vovizado-dev`.data_lumora_produk WHERE lumora_kode = ?"),
                                     {code});
    if (!row)
        return row.error();
    // Only the first matching row is read.
    if (!row->next())
        return std::optional<ProductTerms>();
    ProductTerms terms;
    terms.amount = moneyFromDatabase(row->value(QStringLiteral("lumora_nominal")));
    // Any lumora_otomatis other than 1 means the amount is not fixed. This includes NULL, which
    // toInt() reads as 0.
    terms.fixedAmount = row->value(QStringLiteral("lumora_otomatis")).toInt() == 1;
    terms.account = row->value(QStringLiteral("lumora_rekening")).toString();
    return std::optional<ProductTerms>(terms);
}

Result<std::optional<Money>> itemPrice(Database& db, const QString& code)
{
    Result<QSqlQuery> row =
        db.query(QStringLiteral("SELECT barang_harga FROM `aio-pelnu`.data_barang_master WHERE barang_kode = ?"),
                 {boundText(code)});
    if (!row)
        return row.error();
    if (!row->next())
        return std::optional<Money>();
    return std::optional<Money>(moneyFromDatabase(row->value(0)));
}

Result<QDateTime> serverNow(Database& db)
{
    Result<QSqlQuery> row = db.query(QStringLiteral("SELECT NOW()"));
    if (!row)
        return row.error();
    // A missing row and a value that is not a valid date-time both give this error, of the default
    // kind Failed.
    if (!row->next() || !row->value(0).toDateTime().isValid())
        return Error{QStringLiteral("The database server did not tell its time.")};
    return row->value(0).toDateTime();
}
