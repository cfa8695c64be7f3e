#include "core/data/ProductQueries.h"

#include <QSqlQuery>

Result<std::optional<ProductTerms>> productTerms(Database& db, const QString& code)
{
    Result<QSqlQuery> row = db.query(QStringLiteral("SELECT lumora_nominal, lumora_otomatis, lumora_rekening "
                                                    "FROM `vovizado-dev`.data_lumora_produk WHERE lumora_kode = ?"),
                                     {code});
    if (!row)
        return row.error();
    if (!row->next())
        return std::optional<ProductTerms>();
    ProductTerms terms;
    terms.amount = moneyFromDatabase(row->value(QStringLiteral("lumora_nominal")));
    terms.fixedAmount = row->value(QStringLiteral("lumora_otomatis")).toInt() == 1;
    terms.account = row->value(QStringLiteral("lumora_rekening")).toString();
    return std::optional<ProductTerms>(terms);
}
