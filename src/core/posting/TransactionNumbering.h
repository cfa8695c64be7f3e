#pragma once

#include "core/data/DailyCounter.h"
#include "core/data/Result.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Clock;
class Database;

// Transaction numbers of the savings ledger: "LMR", the kiosk's local date as
// "yyyyMMdd" and a four-digit counter of that day, 15 characters in all. The
// counter is one more than the highest stored in the ledger for the day, so a
// number is only taken for good once its ledger row is committed. Whoever
// writes a number must hold the NumberingLock from taking it until the commit,
// or another kiosk can be given the same number.
class TransactionNumbering
{
public:
    static constexpr int kLastCounter = DailyCounter::kLast;

    TransactionNumbering(Database& db, const Clock& clock);

    // The next number of today. The date is read once, so the counting and the
    // number agree even at midnight. An error when the day's numbers are used up.
    Result<QString> next() const;

    // The next number of the given day.
    Result<QString> next(const QDate& day) const;

    // The next number of the day after `highestStored`, the value the
    // counting query returned (NULL when the day has none), for a caller that
    // reads it as part of a larger statement.
    static Result<QString> nextAfter(const QVariant& highestStored, const QDate& day);

    // The highest counter stored for the day, 0 when there is none.
    Result<int> highestCounter(const QDate& day) const;

    // The number that follows `number` on the same day, or an error past 9999.
    static Result<QString> following(const QString& number);

    // "LMR" + yyyyMMdd: the first 11 characters of every number of the day.
    static QString dayPrefix(const QDate& day);

    static QString format(const QDate& day, int counter);

    // The counting statement and its values for a day (for checking its plan).
    static QString countingQuery();
    static QVariantList countingValues(const QDate& day);

private:
    Database& m_db;
    const Clock& m_clock;
};
