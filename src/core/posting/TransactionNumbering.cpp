/*
 * Finds the next savings-ledger transaction number for a day by reading the day's highest stored
 * counter and adding one. highestCounter runs countingQuery with countingValues through
 * DailyCounter::highest, and numberAfter then either formats the next counter or refuses once
 * kLastCounter is reached. nextAfter applies the same rule to a value a caller already read.
 * following applies it to a number already in hand.
 */
#include "core/posting/TransactionNumbering.h"

#include "core/data/DailyCounter.h"
#include "core/data/Database.h"
#include "core/session/Clock.h"

namespace {
const QString kPrefix = QStringLiteral("LMR");
// 11 is the 3 characters of kPrefix plus the 8 date digits, and the 4 counter digits bring the
// number to 15; format checks this with a static_assert.
constexpr int kPrefixLength = 11;
constexpr int kNumberLength = 15;

const QString kHolder = QStringLiteral("The ledger holds a transaction number");

Error usedUp(const QDate& day)
{
    return Error{QStringLiteral("No transaction number is left for %1: a day holds at most %2 numbers.")
                     .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                     .arg(TransactionNumbering::kLastCounter),
                 Error::Kind::Refused};
}

Result<QString> numberAfter(const QDate& day, int highest)
{
    // A highest of 41 gives counter 42, and a day with no numbers (highest 0) gives 1. A highest
    // at kLastCounter is refused rather than growing a fifth digit.
    if (highest >= TransactionNumbering::kLastCounter)
        return usedUp(day);
    return TransactionNumbering::format(day, highest + 1);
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
    return numberAfter(day, *highest);
}

Result<QString> TransactionNumbering::nextAfter(const QVariant& highestStored, const QDate& day)
{
    // Reads the value through DailyCounter::counterOf with the same holder text and day prefix as
    // highestCounter, so a NULL or malformed stored id is judged the same way in both paths.
    Result<int> highest = DailyCounter::counterOf(highestStored, kHolder, dayPrefix(day));
    if (!highest)
        return highest.error();
    return numberAfter(day, *highest);
}

Result<int> TransactionNumbering::highestCounter(const QDate& day) const
{
    return DailyCounter::highest(m_db, countingQuery(), countingValues(day), kHolder, dayPrefix(day));
}

QString TransactionNumbering::countingQuery()
{
    // The day's highest number, read from one entry of the index: the ids of
    // the day sort between its prefix and the next day's (the two differ first
    // in a digit), and LEFT() keeps exactly the ids of the prefix. For a day of
    // well-formed numbers its counter is MAX(RIGHT(trans_id, 4)) over
    // LEFT(trans_id, 11) = prefix; a malformed highest id is refused.
    return QStringLiteral("SELECT trans_id FROM `vovizado-dev`.data_tabungan_trans "
                          "WHERE trans_id >= ? AND trans_id < ? AND LEFT(trans_id, 11) = ? "
                          "ORDER BY trans_id DESC LIMIT 1");
}

QVariantList TransactionNumbering::countingValues(const QDate& day)
{
    // The lower bound is inclusive and the upper bound exclusive. addDays(1) rolls over month and
    // year ends, so the last day of a month is bounded by the first of the next.
    return {dayPrefix(day), dayPrefix(day.addDays(1)), dayPrefix(day)};
}

Result<QString> TransactionNumbering::following(const QString& number)
{
    // The date is taken from the 8 characters after "LMR", and the counter from the last 4. Every
    // part must check out before the counter is trusted, so a 15-character text with a bad date or
    // counter is rejected.
    const QDate day = QDate::fromString(number.mid(kPrefix.size(), 8), QStringLiteral("yyyyMMdd"));
    const QString counter = number.right(4);
    if (number.size() != kNumberLength || !number.startsWith(kPrefix) || !day.isValid() ||
        !DailyCounter::isCounter(counter))
        return Error{QStringLiteral("\"%1\" is not a transaction number.").arg(number)};
    // For example, a number ending "0007" is followed by the same prefix ending "0008".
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
    return DailyCounter::format(dayPrefix(day), counter);
}
