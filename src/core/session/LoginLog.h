#pragma once

#include "core/data/DailyCounter.h"
#include "core/data/Result.h"
#include "core/session/NetworkIdentity.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class Clock;
class Database;
class NumberingLock;

// Records one start of the kiosk as a login of its operator: numbers the login
// with the day's session number ("SES", the local date as "yymmdd" and a
// four-digit counter, 13 characters), writes the log_login row describing the
// machine and stamps the number and the time on the operator record. The
// counter is one more than the highest stored on any operator record that day.
// Taking it, writing the row and the update happen in one transaction under a
// server lock of their own, so kiosks started together never share a number.
class LoginLog
{
public:
    static constexpr int kLastCounter = DailyCounter::kLast;
    static constexpr int kDefaultLockWaitSeconds = 5;

    // `alias` is the operator alias written in the row and keyed on in the update.
    LoginLog(Database& db, const Clock& clock, QString alias, int lockWaitSeconds = kDefaultLockWaitSeconds);

    // Writes the login and returns its session number. On error nothing is
    // stored; the kind is Refused when the day's numbers are used up or no
    // operator record has the alias, Busy when another kiosk kept the lock.
    Result<QString> write(const MachineIdentity& machine);

    // The highest counter stored for the day, 0 when there is none.
    Result<int> highestCounter(const QDate& day);

    static QString lockName();
    // "SES" + yymmdd: the first 9 characters of every number of the day.
    static QString dayPrefix(const QDate& day);
    static QString format(const QDate& day, int counter);

    // The counting statement and its values for a day (for checking its plan).
    static QString countingQuery();
    static QVariantList countingValues(const QDate& day);

private:
    Result<QString> writeRows(const QDate& day, const MachineIdentity& machine, NumberingLock& lock);
    Result<QString> confirmAfterLostCommit(const QString& session, const Error& commitError);

    Database& m_db;
    const Clock& m_clock;
    QString m_alias;
    int m_lockWaitSeconds;
};
