#pragma once

#include "core/data/Result.h"

#include <QString>
#include <QVariantList>

class Database;

// Numbers made of a day's prefix and a counter of fixed width: four digits for
// transaction and login session numbers, three for shop orders. The next
// number of a day is one more than the highest counter stored under its prefix.
namespace DailyCounter {

inline constexpr int kLast = 9999;

inline constexpr int kDigits = 4;

// `digits` ASCII digits.
bool isCounter(const QString& text, int digits = kDigits);

// `dayPrefix` followed by `counter` as `digits` digits.
QString format(const QString& dayPrefix, int counter, int digits = kDigits);

// The highest counter stored under `dayPrefix`, 0 when there is none.
// `highestNumberQuery` returns the day's highest number as its one value (no
// row when there is none), bound with `values`; reading one index entry, it
// costs the same at the first and the last number of a day. That number must
// be `dayPrefix` and `digits` digits: anything else is an error that begins
// with `holder` ("The ledger holds a transaction number"), because read as
// something else it would hand out a number that is already stored.
Result<int> highest(Database& db, const QString& highestNumberQuery, const QVariantList& values, const QString& holder,
                    const QString& dayPrefix, int digits = kDigits);

// The counter of `stored`, the day's highest number as such a query returned
// it (NULL when there is none), with the same refusal of a malformed number.
Result<int> counterOf(const QVariant& stored, const QString& holder, const QString& dayPrefix, int digits = kDigits);

} // namespace DailyCounter
