/*
 * Builds and reads fixed-width day numbers: highest runs the kept prepared query and passes its
 * one value to counterOf, which turns it into the counter that the next number follows.
 */
#include "core/data/DailyCounter.h"

#include "core/data/Database.h"

namespace DailyCounter {

bool isCounter(const QString& text, int digits)
{
    if (text.size() != digits)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString format(const QString& dayPrefix, int counter, int digits)
{
    // The width is a minimum with zero fill: prefix "P", counter 7 and four digits give "P0007".
    return dayPrefix + QStringLiteral("%1").arg(counter, digits, 10, QLatin1Char('0'));
}

Result<int> highest(Database& db, const QString& highestNumberQuery, const QVariantList& values, const QString& holder,
                    const QString& dayPrefix, int digits)
{
    Result<StatementRows> result = db.queryPrepared(highestNumberQuery, values);
    if (!result)
        return result.error();
    return counterOf(result->next() ? result->value(0) : QVariant(), holder, dayPrefix, digits);
}

Result<int> counterOf(const QVariant& highestStored, const QString& holder, const QString& dayPrefix, int digits)
{
    // A NULL value, as from no row, yields 0.
    if (highestStored.isNull())
        return 0;
    const QString stored = highestStored.toString();
    const QString counter = stored.mid(dayPrefix.size());
    // Both the total length and the digits of the tail are checked: with prefix "T" and four
    // digits, "T0042" gives 42 while "T42" is an error.
    if (stored.size() != dayPrefix.size() + digits || !isCounter(counter, digits))
        return Error{QStringLiteral("%1 of %2 that does not end in a %3-digit counter (\"%4\"); no number can be "
                                    "taken safely.")
                         .arg(holder, dayPrefix)
                         .arg(digits)
                         .arg(stored)};
    return counter.toInt();
}

} // namespace DailyCounter
