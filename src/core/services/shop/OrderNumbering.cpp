#include "core/services/shop/OrderNumbering.h"

#include "core/data/DailyCounter.h"
#include "core/data/Database.h"
#include "core/session/Clock.h"

OrderNumbering::OrderNumbering(Database& db, const Clock& clock) : m_db(db), m_clock(clock) {}

Result<std::optional<QString>> OrderNumbering::next() const
{
    return next(m_clock.now().date());
}

Result<std::optional<QString>> OrderNumbering::next(const QDate& day) const
{
    Result<int> highest =
        DailyCounter::highest(m_db, countingQuery(), countingValues(day),
                              QStringLiteral("The shop holds an order number"), dayPrefix(day), kDigits);
    if (!highest)
        return highest.error();
    if (*highest >= kLastCounter)
        return std::optional<QString>();
    return std::optional<QString>(DailyCounter::format(dayPrefix(day), *highest + 1, kDigits));
}

QString OrderNumbering::dayPrefix(const QDate& day)
{
    return QStringLiteral("ODR") + day.toString(QStringLiteral("yyMMdd"));
}

QString OrderNumbering::countingQuery()
{
    // Same answer as MAX(RIGHT(order_kode, 3)) over LEFT(order_kode, 9) =
    // prefix, but a LIKE with a constant prefix lets the server read only the
    // day's entries of the primary key. LIKE and = compare alike under the
    // column's collation, and the prefix holds no wildcard.
    return QStringLiteral("SELECT MAX(RIGHT(order_kode, 3)) AS Nomor FROM `aio-pelnu`.data_barang_order "
                          "WHERE order_kode LIKE ? AND LEFT(order_kode, 9) = ?");
}

QVariantList OrderNumbering::countingValues(const QDate& day)
{
    return {dayPrefix(day) + QLatin1Char('%'), dayPrefix(day)};
}
