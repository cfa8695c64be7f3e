#include "core/posting/NumberingLock.h"

#include "core/data/Database.h"

QString NumberingLock::defaultName()
{
    return QStringLiteral("lumora.trans_id");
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

void NumberingLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (!m_db.execPrepared(QStringLiteral("DO RELEASE_LOCK(?)"), {m_name}))
        m_db.close();
}

QString NumberingLock::busyMessage()
{
    return QStringLiteral("The database server is busy with another transaction.");
}
