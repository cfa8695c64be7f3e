/*
 * Runs both numbering modes behind one begin, commit and release cycle, choosing the mode per
 * connection from numbersByRow() once the connection is open. m_held records whether this object
 * holds the lock, and m_byRow records which mode it took; commit and release branch on that mode.
 * checkRows and the missing-table texts serve the tables of the row mode.
 */
#include "core/posting/NumberingLock.h"

#include "core/data/Database.h"

QString NumberingLock::defaultName()
{
    return QStringLiteral("lumora.trans_id");
}

QString NumberingLock::loginSessionName()
{
    return QStringLiteral("lumora.login_session");
}

NumberingLock::NumberingLock(Database& db, QString name) : m_db(db), m_name(std::move(name)) {}

// A lock still held when the object is destroyed is released, so an early return from a caller's
// scope does not leave it held.
NumberingLock::~NumberingLock()
{
    if (m_held)
        release();
}

namespace {
// The server's message for a missing table (1146) names it; an Error keeps
// the message, not the code.
bool namesMissingTable(const Error& error, const char* table)
{
    // MySQL's text "Table 'db.lumora_numbering' doesn't exist" contains the searched
    // "lumora_numbering' doesn't exist", so it matches.
    return error.message.contains(QStringLiteral("%1' doesn't exist").arg(QLatin1String(table)));
}

// The lock's name goes into the statement's text, so it must be one of the
// kiosk's own names, never a value from outside.
bool isLockName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        // Only lowercase ASCII letters, '.' and '_' pass. "lumora.trans_id" passes, while digits,
        // quotes or capitals fail.
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('.') || c == QLatin1Char('_')))
            return false;
    }
    return true;
}
} // namespace

Result<void> NumberingLock::begin(int waitSeconds)
{
    if (m_held)
        return Error{QStringLiteral("The lock %1 is already held.").arg(m_name)};
    // Whether the server is a cluster node is known once connected.
    if (Result<void> opened = m_db.ensureOpen(); !opened)
        return opened;
    // The mode is fixed here for this begin, and commit and release follow it until the next
    // begin.
    m_byRow = m_db.numbersByRow();
    // The named lock waits as long as a row lock does.
    if (Result<void> set = m_db.setLockWaitTimeout(qMax(1, waitSeconds)); !set)
        return set;
    if (m_byRow) {
        if (Result<void> begun = m_db.beginTransaction(); !begun)
            return begun;
        // Set before the claim and cleared again if the claim fails, after the transaction is
        // rolled back or, for a lost connection, the connection is closed.
        m_held = true;
        if (Result<void> claimed = claim(); !claimed) {
            if (claimed.error().connectionLost())
                m_db.close();
            else
                m_db.rollback();
            m_held = false;
            return claimed;
        }
        return {};
    }
    if (!isLockName(m_name))
        return Error{QStringLiteral("\"%1\" is not a lock name of the kiosk's.").arg(m_name)};
    // One round trip: the lock, then the transaction, so that no read of the
    // transaction sees the ledger as it was before the previous holder committed.
    Result<QVariant> answer = m_db.beginTransactionAfter(
        QStringLiteral("SELECT GET_LOCK('%1', @@SESSION.innodb_lock_wait_timeout)").arg(m_name));
    if (!answer)
        return answer.error();
    // GET_LOCK gives NULL on an error, 0 on a timeout and 1 once the lock is taken. The rollback
    // ends the transaction begun in the same round trip.
    if (answer->isNull()) {
        m_db.rollback();
        return Error{QStringLiteral("The server refused the lock %1.").arg(m_name)};
    }
    if (answer->toInt() != 1) {
        m_db.rollback();
        return Error{busyMessage(), Error::Kind::Busy};
    }
    m_held = true;
    return {};
}

Result<void> NumberingLock::commit()
{
    // Row mode, or no lock held, needs only the commit. m_held stays true if the commit fails, so
    // the caller rolls back and calls release().
    if (!m_held || m_byRow) {
        Result<void> committed = m_db.commit();
        if (committed)
            m_held = false;
        return committed;
    }
    // The release statement goes to commitThen together with the commit, and m_held is cleared
    // only when that call succeeds.
    Result<void> committed = m_db.commitThen(QStringLiteral("DO RELEASE_LOCK('%1')").arg(m_name));
    if (committed)
        m_held = false;
    return committed;
}

Result<void> NumberingLock::claim()
{
    Result<StatementRows> updated = m_db.queryPrepared(
        QStringLiteral("UPDATE lumora_numbering SET taken = taken + 1 WHERE lock_name = ?"), {m_name});
    if (!updated) {
        Error error = updated.error();
        if (error.kind == Error::Kind::Busy)
            error.message = busyMessage();
        else if (namesMissingTable(error, "lumora_numbering"))
            error.message = missingTable();
        return error;
    }
    // Anything other than exactly one changed row means the kind's row is not in the table.
    if (updated->numRowsAffected() != 1)
        return Error{QStringLiteral("The numbering table has no row \"%1\": apply db/20-cluster-numbering.sql on the "
                                    "database server.")
                         .arg(m_name)};
    return {};
}

Result<void> NumberingLock::checkRows(Database& db)
{
    // The kinds of number the kiosk takes: transactions (with shop orders) and login sessions.
    const QStringList kinds = {defaultName(), loginSessionName()};
    Result<QSqlQuery> found = db.query(
        QStringLiteral("SELECT COUNT(*) FROM lumora_numbering WHERE lock_name IN (?, ?)"), {kinds.at(0), kinds.at(1)});
    if (!found) {
        if (namesMissingTable(found.error(), "lumora_numbering"))
            return Error{missingTable()};
        return found.error();
    }
    // Both rows must be there. A count of 1, with one kind missing, fails with both names listed.
    if (!found->next() || found->value(0).toInt() != int(kinds.size()))
        return Error{QStringLiteral("The numbering table lacks the rows %1: apply db/20-cluster-numbering.sql on the "
                                    "database server.")
                         .arg(kinds.join(QStringLiteral(", ")))};
    // Only the table's existence is checked, so an empty lumora_numbers still passes.
    if (Result<QSqlQuery> numbers = db.query(QStringLiteral("SELECT 1 FROM lumora_numbers LIMIT 1")); !numbers) {
        if (namesMissingTable(numbers.error(), "lumora_numbers"))
            return Error{missingTable()};
        return numbers.error();
    }
    return {};
}

Result<void> NumberingLock::recordTaken(const QStringList& numbers)
{
    // In the named-lock mode, or with an empty list, nothing is inserted.
    if (!m_byRow || numbers.isEmpty())
        return {};
    QStringList rows;
    QVariantList values;
    for (const QString& number : numbers) {
        // Two numbers give "VALUES (?), (?)", with the numbers bound in order.
        rows << QStringLiteral("(?)");
        values << number;
    }
    Result<StatementRows> inserted = m_db.queryPrepared(
        QStringLiteral("INSERT INTO lumora_numbers (number) VALUES %1").arg(rows.join(QStringLiteral(", "))), values);
    if (!inserted) {
        Error error = inserted.error();
        if (namesMissingTable(error, "lumora_numbers"))
            error.message = missingTable();
        return error;
    }
    return {};
}

QString NumberingLock::missingTable()
{
    return QStringLiteral("The numbering tables lumora_numbering and lumora_numbers are missing, which numbering on "
                          "a cluster needs: apply db/20-cluster-numbering.sql on the database server.");
}

void NumberingLock::release()
{
    if (!m_held)
        return;
    // Cleared first, so the lock counts as given back even when the server cannot be told.
    m_held = false;
    if (m_byRow)
        return; // the transaction's end released the row
    // Closing the connection ends the session, and the server then drops the named lock.
    if (!m_db.execPrepared(QStringLiteral("DO RELEASE_LOCK(?)"), {m_name}))
        m_db.close();
}

QString NumberingLock::busyMessage()
{
    return QStringLiteral("The database server is busy with another transaction.");
}
