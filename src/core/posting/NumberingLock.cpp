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

NumberingLock::~NumberingLock()
{
    if (m_held)
        release();
}

Result<void> NumberingLock::acquire(int waitSeconds)
{
    if (m_held)
        return {};
    // Whether the server is a cluster node is known once connected.
    if (Result<void> opened = m_db.ensureOpen(); !opened)
        return opened;
    m_byRow = m_db.numbersByRow();
    if (m_byRow) {
        m_held = true;
        return {};
    }
    Result<QSqlQuery> result =
        m_db.queryPrepared(QStringLiteral("SELECT GET_LOCK(?, ?)"), {m_name, qMax(0, waitSeconds)});
    if (!result)
        return result.error();
    if (!result->next())
        return Error{QStringLiteral("The server did not answer the request for the lock %1.").arg(m_name)};
    const QVariant answer = result->value(0);
    if (answer.isNull())
        return Error{QStringLiteral("The server refused the lock %1.").arg(m_name)};
    if (answer.toInt() != 1)
        return Error{busyMessage(), Error::Kind::Busy};
    m_held = true;
    return {};
}

Result<void> NumberingLock::claim()
{
    if (!m_byRow)
        return {};
    Result<QSqlQuery> updated = m_db.queryPrepared(
        QStringLiteral("UPDATE lumora_numbering SET taken = taken + 1 WHERE lock_name = ?"), {m_name});
    if (!updated) {
        Error error = updated.error();
        if (error.kind == Error::Kind::Busy)
            error.message = busyMessage();
        else if (error.message.contains(QLatin1String("lumora_numbering' doesn't exist")))
            error.message = missingTable();
        return error;
    }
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
        if (found.error().message.contains(QLatin1String("lumora_numbering' doesn't exist")))
            return Error{missingTable()};
        return found.error();
    }
    if (!found->next() || found->value(0).toInt() != int(kinds.size()))
        return Error{QStringLiteral("The numbering table lacks the rows %1: apply db/20-cluster-numbering.sql on the "
                                    "database server.")
                         .arg(kinds.join(QStringLiteral(", ")))};
    if (Result<QSqlQuery> numbers = db.query(QStringLiteral("SELECT 1 FROM lumora_numbers LIMIT 1")); !numbers) {
        if (numbers.error().message.contains(QLatin1String("lumora_numbers' doesn't exist")))
            return Error{missingTable()};
        return numbers.error();
    }
    return {};
}

Result<void> NumberingLock::recordTaken(const QStringList& numbers)
{
    if (!m_byRow || numbers.isEmpty())
        return {};
    QStringList rows;
    QVariantList values;
    for (const QString& number : numbers) {
        rows << QStringLiteral("(?)");
        values << number;
    }
    Result<QSqlQuery> inserted = m_db.queryPrepared(
        QStringLiteral("INSERT INTO lumora_numbers (number) VALUES %1").arg(rows.join(QStringLiteral(", "))), values);
    if (!inserted) {
        Error error = inserted.error();
        if (error.message.contains(QLatin1String("lumora_numbers' doesn't exist")))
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
    m_held = false;
    if (m_byRow)
        return; // the transaction's end released the row
    if (!m_db.execPrepared(QStringLiteral("DO RELEASE_LOCK(?)"), {m_name}))
        m_db.close();
}

QString NumberingLock::busyMessage()
{
    return QStringLiteral("The database server is busy with another transaction.");
}
