#include "core/session/LoginLog.h"

#include "core/data/DailyCounter.h"
#include "core/data/Database.h"
#include "core/posting/NumberingLock.h"
#include "core/session/Clock.h"

#include <AppVersion.h>

namespace {
const QString kPrefix = QStringLiteral("SES");

QString notWritten(const QString& reason)
{
    return QStringLiteral("The login record was not written: %1").arg(reason);
}
} // namespace

LoginLog::LoginLog(Database& db, const Clock& clock, QString alias, int lockWaitSeconds)
    : m_db(db), m_clock(clock), m_alias(std::move(alias)), m_lockWaitSeconds(qMax(1, lockWaitSeconds))
{}

Result<QString> LoginLog::write(const MachineIdentity& machine)
{
    if (m_db.inTransaction())
        return Error{notWritten(QStringLiteral("another transaction is still open on the connection."))};
    // Read once: the prefix that is counted and the number written must be of
    // the same day, even at midnight.
    const QDate day = m_clock.now().date();

    // Taken as the transaction starts, so the count inside it sees what the
    // previous holder committed.
    NumberingLock lock(m_db, lockName());
    if (Result<void> locked = lock.begin(m_db.boundedWait(m_lockWaitSeconds)); !locked) {
        const Error& error = locked.error();
        return Error{notWritten(error.message), error.kind};
    }

    Result<QString> session = writeRows(day, machine, lock);
    if (!session) {
        if (session.error().connectionLost()) {
            // The server rolls back and drops the lock when the session ends.
            m_db.close();
            lock.forget();
        } else {
            m_db.rollback();
            lock.release();
        }
        return Error{notWritten(session.error().message), session.error().kind};
    }
    if (Result<void> committed = lock.commit(); !committed) {
        if (committed.error().kind == Error::Kind::ConnectionLost) {
            lock.forget();
            return confirmAfterLostCommit(*session, committed.error());
        }
        m_db.rollback();
        lock.release();
        return Error{notWritten(committed.error().message), committed.error().kind};
    }
    return session;
}

Result<QString> LoginLog::writeRows(const QDate& day, const MachineIdentity& machine, NumberingLock& lock)
{
    // In the transaction lock.begin() started.

    // Without an operator record the number would never be stored where the
    // next login counts, and every login of the day would get the same one.
    Result<QSqlQuery> record = m_db.query(
        QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias = ?"), {boundText(m_alias)});
    if (!record)
        return record.error();
    if (!record->next() || record->value(0).toInt() == 0)
        return Error{QStringLiteral("no operator record has the alias \"%1\".").arg(m_alias), Error::Kind::Refused};

    Result<int> highest = highestCounter(day);
    if (!highest)
        return highest.error();
    if (*highest >= kLastCounter)
        return Error{QStringLiteral("no session number is left for %1: a day holds at most %2 logins.")
                         .arg(day.toString(QStringLiteral("yyyy-MM-dd")))
                         .arg(kLastCounter),
                     Error::Kind::Refused};
    const QString session = format(day, *highest + 1);
    if (Result<void> recorded = lock.recordTaken({session}); !recorded)
        return recorded.error();

    if (Result<void> inserted = m_db.exec(
            QStringLiteral("INSERT INTO log_login SET  log_alias = ?, log_tanggal = now(), log_ipaddress = ?, "
                           "log_hostname = ?, log_macaddress = ?, log_version = ?, log_session = ? "),
            {boundText(m_alias), boundText(machine.ipAddress), boundText(machine.hostName),
             boundText(machine.hardwareAddress), QString::fromLatin1(kAppVersionText), session});
        !inserted)
        return inserted.error();
    if (Result<void> updated =
            m_db.exec(QStringLiteral("UPDATE data_pengguna_alias SET user_session = ?, user_last_login = NOW() "
                                     "WHERE user_alias = ? "),
                      {session, boundText(m_alias)});
        !updated)
        return updated.error();
    return session;
}

Result<QString> LoginLog::confirmAfterLostCommit(const QString& session, const Error& commitError)
{
    // The commit may or may not have happened. Closing makes the server end the
    // old session, which drops the lock only after any commit is complete; once
    // the lock is held again the row tells which it was.
    m_db.close();
    const QString unknown =
        notWritten(QStringLiteral("the connection was lost during the commit and the outcome could not be checked "
                                  "(%1).")
                       .arg(commitError.message));
    NumberingLock lock(m_db, lockName());
    if (!lock.begin(m_db.boundedWait(m_lockWaitSeconds)))
        return Error{unknown, Error::Kind::OutcomeUnknown};
    Result<QSqlQuery> stored =
        m_db.query(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_session = ? AND log_alias = ?"),
                   {session, boundText(m_alias)});
    const bool found = stored && stored->next();
    const int count = found ? stored->value(0).toInt() : 0;
    m_db.rollback();
    lock.release();
    if (!found)
        return Error{unknown, Error::Kind::OutcomeUnknown};
    if (count > 0)
        return session;
    return Error{notWritten(commitError.message), Error::Kind::ConnectionLost};
}

Result<int> LoginLog::highestCounter(const QDate& day)
{
    return DailyCounter::highest(m_db, countingQuery(), countingValues(day),
                                 QStringLiteral("an operator record holds a session number"), dayPrefix(day));
}

QString LoginLog::lockName()
{
    return NumberingLock::loginSessionName();
}

QString LoginLog::dayPrefix(const QDate& day)
{
    return kPrefix + day.toString(QStringLiteral("yyMMdd"));
}

QString LoginLog::format(const QDate& day, int counter)
{
    return DailyCounter::format(dayPrefix(day), counter);
}

QString LoginLog::countingQuery()
{
    // The day's highest session number, read from one entry of the index on
    // user_session: the numbers of the day sort between its prefix and the
    // next day's (they differ first in a digit), and LEFT() keeps exactly the
    // numbers of the prefix. For well-formed numbers its counter is
    // MAX(RIGHT(user_session, 4)) over LEFT(user_session, 9) = prefix; a
    // malformed highest number is refused.
    return QStringLiteral("SELECT user_session FROM data_pengguna_alias "
                          "WHERE user_session >= ? AND user_session < ? AND LEFT(user_session, 9) = ? "
                          "ORDER BY user_session DESC LIMIT 1");
}

QVariantList LoginLog::countingValues(const QDate& day)
{
    // The two-digit year wraps at a century's last day; any bound above the
    // day's numbers does then.
    const QDate next = day.addDays(1);
    const QString upper = next.year() / 100 == day.year() / 100 ? dayPrefix(next) : kPrefix + QStringLiteral("999999");
    return {dayPrefix(day), upper, dayPrefix(day)};
}
