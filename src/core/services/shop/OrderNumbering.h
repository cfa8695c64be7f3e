#pragma once

#include "core/data/Result.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

class Clock;
class Database;

// Shop order numbers: "ODR", the kiosk's local date as "yyMMdd" and a
// three-digit counter of that day, 12 characters in all. The counter is one
// more than the highest stored in the order headers for the day. Only the
// posting of the order's payment takes numbers, while it holds the numbering
// lock, so two kiosks never draw the same one.
class OrderNumbering
{
public:
    static constexpr int kDigits = 3;
    static constexpr int kLastCounter = 999;

    OrderNumbering(Database& db, const Clock& clock);

    // The next number of today; nullopt when the day's numbers are used up.
    Result<std::optional<QString>> next() const;
    Result<std::optional<QString>> next(const QDate& day) const;

    // "ODR" + yyMMdd: the first 9 characters of every number of the day.
    static QString dayPrefix(const QDate& day);

    // The counting statement and its values for a day (for checking its plan).
    static QString countingQuery();
    static QVariantList countingValues(const QDate& day);

private:
    Database& m_db;
    const Clock& m_clock;
};
