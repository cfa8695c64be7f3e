/*
 * Builds the entries of the kiosk's drop-down lists from two tables, each list starting with an
 * empty entry, and the fixed list of delivery times. Both table queries go through entriesFrom,
 * which reads column 0 of each row as the code and column 1 as the name.
 */
#include "core/data/ListSources.h"

#include <QSqlQuery>

namespace {
Result<QStringList> entriesFrom(Database& db, const QString& sql)
{
    Result<QSqlQuery> rows = db.query(sql);
    if (!rows)
        return rows.error();
    // The empty first entry stands for no choice yet and comes before any row.
    QStringList entries = {QString()};
    while (rows->next())
        entries.append(listEntry(rows->value(0).toString(), rows->value(1).toString()));
    return entries;
}
} // namespace

QString listEntry(const QString& code, const QString& name)
{
    // Code "01" and name "Fees" give "01 : Fees".
    return code + QStringLiteral(" : ") + name;
}

Result<QStringList> productEntries(Database& db)
{
    return entriesFrom(db, QStringLiteral("SELECT lumora_kode, lumora_nama FROM `vovizado-dev`.data_lumora_produk "
                                          "WHERE lumora_status = 1 ORDER BY lumora_kode ASC"));
}

Result<QStringList> itemEntries(Database& db)
{
    return entriesFrom(db, QStringLiteral("SELECT barang_kode, barang_nama FROM `aio-pelnu`.data_barang_master "
                                          "ORDER BY barang_kode ASC"));
}

QStringList deliveryTimes()
{
    return {QString(), QStringLiteral("Siang"), QStringLiteral("Malam")};
}
