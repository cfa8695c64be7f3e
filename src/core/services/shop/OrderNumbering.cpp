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
    // The day's highest order number, read from one entry of the primary
    // key: a LIKE with a constant prefix is a range of the key, and LIKE and =
    // compare alike under the column's collation (the prefix holds no
    // wildcard). For well-formed numbers its counter is
    // MAX(RIGHT(order_kode, 3)) over LEFT(order_kode, 9) = prefix; a malformed
    // highest number is refused.
    return QStringLiteral("SELECT order_kode FROM `aio-pelnu`.data_barang_order "
                          "WHERE order_kode LIKE ? AND LEFT(order_kode, 9) = ? ORDER BY order_kode DESC LIMIT 1");
}

QVariantList OrderNumbering::countingValues(const QDate& day)
{
    return {dayPrefix(day) + QLatin1Char('%'), dayPrefix(day)};
}
