#include "core/posting/TransactionNumbering.h"

#include "core/data/Database.h"
#include "core/session/Clock.h"

namespace {
const QString kPrefix = QStringLiteral("LMR");
constexpr int kPrefixLength = 11;
constexpr int kNumberLength = 15;

Error usedUp(const QDate& day)
{
    return Error{QStringLiteral("No transaction number is left for %1: a day holds at most %2 numbers.")
                     .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                     .arg(TransactionNumbering::kLastCounter),
                 Error::Kind::Refused};
}

bool isCounter(const QString& text)
{
    if (text.size() != 4)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

TransactionNumbering::TransactionNumbering(Database& db, const Clock& clock) : m_db(db), m_clock(clock) {}

Result<QString> TransactionNumbering::next() const
{
    return next(m_clock.now().date());
}

Result<QString> TransactionNumbering::next(const QDate& day) const
{
    Result<int> highest = highestCounter(day);
    if (!highest)
        return highest.error();
    if (*highest >= kLastCounter)
        return usedUp(day);
    return format(day, *highest + 1);
}

Result<int> TransactionNumbering::highestCounter(const QDate& day) const
{
    Result<QSqlQuery> result = m_db.query(countingQuery(), countingValues(day));
    if (!result)
        return result.error();
    if (!result->next() || result->value(0).isNull())
        return 0;
    const QString stored = result->value(0).toString();
    // A counter that is not four digits would be read as something else and
    // hand out a number that is already stored.
    if (!isCounter(stored))
        return Error{QStringLiteral("The ledger holds a transaction number of %1 that does not end in a four-digit "
                                    "counter (\"%2\"); no number can be taken safely.")
                         .arg(dayPrefix(day), stored)};
    return stored.toInt();
}

QString TransactionNumbering::countingQuery()
{
    // Same answer as MAX(RIGHT(trans_id, 4)) over LEFT(trans_id, 11) = prefix,
    // but the range on trans_id lets the server read only the day's entries of
    // its index instead of the whole ledger. Every id starting with the prefix
    // sorts between it and the next day's prefix in any collation (the two
    // differ first in a digit); LEFT() then keeps exactly the ids of the prefix.
    return QStringLiteral("SELECT MAX(RIGHT(trans_id, 4)) AS Nomor FROM `vovizado-dev`.data_tabungan_trans "
                          "WHERE trans_id >= ? AND trans_id < ? AND LEFT(trans_id, 11) = ?");
}

QVariantList TransactionNumbering::countingValues(const QDate& day)
{
    return {dayPrefix(day), dayPrefix(day.addDays(1)), dayPrefix(day)};
}

Result<QString> TransactionNumbering::following(const QString& number)
{
    const QDate day = QDate::fromString(number.mid(kPrefix.size(), 8), QStringLiteral("yyyyMMdd"));
    const QString counter = number.right(4);
    if (number.size() != kNumberLength || !number.startsWith(kPrefix) || !day.isValid() || !isCounter(counter))
        return Error{QStringLiteral("\"%1\" is not a transaction number.").arg(number)};
    if (counter.toInt() >= kLastCounter)
        return usedUp(day);
    return format(day, counter.toInt() + 1);
}

QString TransactionNumbering::dayPrefix(const QDate& day)
{
    return kPrefix + day.toString(QStringLiteral("yyyyMMdd"));
}

QString TransactionNumbering::format(const QDate& day, int counter)
{
    static_assert(kPrefixLength + 4 == kNumberLength);
    return dayPrefix(day) + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}
