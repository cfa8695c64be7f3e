#include "core/data/Database.h"

#include "core/KioskLog.h"
#include "core/data/KeptStatement.h"

#include <QSqlError>
#include <QStringList>

namespace {
// Client error codes that mean the connection itself is gone or unreachable.
bool isConnectionError(const QSqlError& error)
{
    static const QStringList codes = {QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"),
                                      QStringLiteral("2013"), QStringLiteral("2055"), QStringLiteral("1927"),
                                      QStringLiteral("4031")};
    return error.type() == QSqlError::ConnectionError || codes.contains(error.nativeErrorCode());
}
} // namespace

QVariant boundText(const QString& value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

Database::Database(DatabaseSettings settings, QString connectionName)
    : m_settings(std::move(settings)), m_connectionName(std::move(connectionName))
{}

Database::~Database()
{
    release();
}

void Database::release()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

Result<void> Database::open()
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    if (!db.isValid())
        return Error{QStringLiteral("The MySQL driver (QMYSQL) is not available."), Error::Kind::ConnectionLost};
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    db.setDatabaseName(m_settings.name);

    // The server in use is tried first, then the others in their order. The
    // connect timeout is shared among them, so that trying every server of
    // the list takes no longer than one connect timeout.
    const QList<DatabaseServer> servers =
        m_settings.socket.isEmpty() ? m_settings.servers() : QList<DatabaseServer>{{}};
    if (servers.isEmpty())
        return Error{QStringLiteral("No database server is configured (database/host \"%1\").").arg(m_settings.host),
                     Error::Kind::InvalidInput};
    const int connectTimeout = qMax(1, m_settings.connectTimeoutSeconds / int(servers.size()));
    QStringList failures;
    for (int tried = 0; tried < servers.size(); ++tried) {
        const int index = (m_serverIndex + tried) % int(servers.size());
        const DatabaseServer& server = servers.at(index);
        QStringList options = {QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeout),
                               QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(m_settings.readTimeoutSeconds),
                               QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(m_settings.readTimeoutSeconds)};
        if (m_settings.socket.isEmpty()) {
            db.setHostName(server.host);
            db.setPort(server.port);
        } else {
            // The client library takes the socket only for the local host name.
            db.setHostName(QStringLiteral("localhost"));
            db.setPort(m_settings.port);
            options.append(QStringLiteral("UNIX_SOCKET=%1").arg(m_settings.socket));
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
        const QString where =
            m_settings.socket.isEmpty() ? QStringLiteral("%1:%2").arg(server.host).arg(server.port) : m_settings.socket;
        if (!db.open()) {
            failures.append(QStringLiteral("%1: %2").arg(where, db.lastError().text().trimmed()));
            continue;
        }
        if (Result<void> ready = prepareSession(); !ready) {
            failures.append(QStringLiteral("%1: %2").arg(where, ready.error().message));
            db.close();
            continue;
        }
        if (index != m_serverIndex && servers.size() > 1)
            qCInfo(lcDatabase, "Using the database server %s (%s).", qPrintable(where), qPrintable(m_connectionName));
        m_serverIndex = index;
        m_reconnectNeeded = false;
        m_inTransaction = false;
        if (m_lossReported) {
            m_lossReported = false;
            qCInfo(lcDatabase, "Connected to the database server again (%s).", qPrintable(m_connectionName));
        }
        return {};
    }
    // Not a loss to report: the caller tells whoever waits for the server.
    m_reconnectNeeded = true;
    // With one server its own message says it all.
    if (servers.size() == 1)
        failures.first() = failures.first().section(QStringLiteral(": "), 1);
    return Error{QStringLiteral("Connecting to the database server: %1").arg(failures.join(QStringLiteral("; "))),
                 Error::Kind::ConnectionLost};
}

Result<void> Database::prepareSession()
{
    // A Galera node says wsrep_on; one that has left the cluster's primary
    // component still accepts connections but refuses every statement.
    QSqlQuery probe(QSqlDatabase::database(m_connectionName, false));
    m_cluster = false;
    if (!probe.exec(QStringLiteral("SELECT @@wsrep_on, (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                   "WHERE VARIABLE_NAME = 'WSREP_READY')"))) {
        // A server without wsrep variables (MySQL) is no cluster node. Any
        // other failure leaves it unknown, and numbering on a cluster node as
        // on a single server would hand out numbers twice: not usable.
        if (probe.lastError().nativeErrorCode() == QLatin1String("1193"))
            return {};
        return Error{probe.lastError().text().trimmed()};
    }
    if (!probe.next())
        return Error{QStringLiteral("the server did not say whether it is a cluster node")};
    m_cluster = probe.value(0).toInt() == 1;
    if (!m_cluster)
        return {};
    if (probe.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
        return Error{QStringLiteral("the cluster node is not ready (not part of the primary component)")};
    // Reads wait until the node has applied what the cluster committed before
    // them, so a balance or a highest number is never older than the last commit.
    if (!probe.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1")))
        return Error{probe.lastError().text().trimmed()};
    return {};
}

bool Database::numbersByRow() const
{
    return m_settings.numbering == NumberingMode::Row || (m_settings.numbering == NumberingMode::Auto && m_cluster);
}

void Database::close()
{
    // Prepared statements belong to the session that is ending.
    m_prepared.clear();
    m_lockWaitTimeout = 0;
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    m_inTransaction = false;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen() &&
           !m_reconnectNeeded;
}

Result<void> Database::ensureOpen()
{
    if (isOpen())
        return {};
    if (m_inTransaction) {
        m_inTransaction = false;
        return Error{QStringLiteral("The connection to the database server was lost during a transaction."),
                     Error::Kind::ConnectionLost};
    }
    return open();
}

Result<QSqlQuery> Database::query(const QString& sql, const QVariantList& values)
{
    if (Result<void> opened = ensureOpen(); !opened)
        return opened.error();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return errorFrom(query.lastError(), sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return errorFrom(query.lastError(), sql);
    return query;
}

Result<void> Database::exec(const QString& sql, const QVariantList& values)
{
    Result<QSqlQuery> result = query(sql, values);
    if (!result)
        return result.error();
    return {};
}

Result<StatementRows> Database::queryPrepared(const QString& sql, const QVariantList& values)
{
    if (Result<void> opened = ensureOpen(); !opened)
        return opened.error();
    auto kept = m_prepared.find(sql);
    if (kept == m_prepared.end()) {
        auto statement = std::make_unique<KeptStatement>(QSqlDatabase::database(m_connectionName, false));
        if (!statement->prepare(sql))
            return errorFrom(statement->lastError(), sql);
        kept = m_prepared.emplace(sql, std::move(statement)).first;
    }
    if (!kept->second->execute(values)) {
        const Error error = errorFrom(kept->second->lastError(), sql);
        m_prepared.erase(kept);
        return error;
    }
    return kept->second->takeRows();
}

Result<void> Database::execPrepared(const QString& sql, const QVariantList& values)
{
    Result<StatementRows> result = queryPrepared(sql, values);
    if (!result)
        return result.error();
    return {};
}

Result<void> Database::setLockWaitTimeout(int seconds)
{
    if (isOpen() && m_lockWaitTimeout == seconds)
        return {};
    if (Result<void> set = execPrepared(QStringLiteral("SET SESSION innodb_lock_wait_timeout = ?"), {seconds}); !set)
        return set;
    m_lockWaitTimeout = seconds;
    return {};
}

namespace {
// Set first in every transaction on a cluster node; see beginTransaction().
const QString kBegunSavepoint = QStringLiteral("lumora_begun");
} // namespace

Result<void> Database::runText(const QString& statement)
{
    // A fixed statement of the session's own, without values.
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(statement))
        return errorFrom(query.lastError(), statement);
    return {};
}

Result<void> Database::beginTransaction()
{
    if (Result<void> opened = ensureOpen(); !opened)
        return opened.error();
    // A cluster node rolls a transaction back when another node's commit
    // conflicts with it, and under load it can do so without any statement
    // of the transaction reporting it. In autocommit mode the statements
    // that follow would then each commit on their own: half a posting, under
    // numbers another kiosk also took. With autocommit off they gather in a
    // new transaction instead, and the savepoint, which a rollback discards,
    // tells commit() whether the transaction is still the one begun here.
    if (m_cluster) {
        if (Result<void> off = runText(QStringLiteral("SET autocommit = 0")); !off)
            return off;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction()) {
        const Error error = errorFrom(db.lastError(), QStringLiteral("Starting a transaction"));
        endTransaction();
        return error;
    }
    m_inTransaction = true;
    if (m_cluster) {
        if (Result<void> marked = runText(QStringLiteral("SAVEPOINT ") + kBegunSavepoint); !marked) {
            rollback();
            return marked;
        }
    }
    return {};
}

Result<void> Database::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (m_cluster && m_inTransaction) {
        if (Result<void> whole = runText(QStringLiteral("RELEASE SAVEPOINT ") + kBegunSavepoint); !whole) {
            Error error = whole.error();
            // No such savepoint (1305): the node rolled the transaction back
            // and what ran since is not part of it; none of it may commit.
            if (error.kind == Error::Kind::Failed) {
                error = Error{QStringLiteral("The cluster rolled the transaction back for a conflicting one before "
                                             "its end (%1)")
                                  .arg(error.message),
                              Error::Kind::Conflict};
            }
            rollback();
            return error;
        }
    }
    const bool committed = db.commit();
    m_inTransaction = false;
    if (!committed) {
        const Error error = errorFrom(db.lastError(), QStringLiteral("Committing a transaction"));
        if (!error.connectionLost())
            endTransaction();
        return error;
    }
    endTransaction();
    return {};
}

Result<QVariant> Database::beginTransactionAfter(const QString& fixedQuery)
{
    if (Result<void> opened = ensureOpen(); !opened)
        return opened.error();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (m_cluster) {
        // A cluster node's transactions start with the guard of beginTransaction().
        if (!query.exec(fixedQuery))
            return errorFrom(query.lastError(), fixedQuery);
        const QVariant answer = query.next() ? query.value(0) : QVariant();
        query.finish();
        if (Result<void> begun = beginTransaction(); !begun)
            return begun.error();
        return answer;
    }
    // The server runs the second statement only if the first succeeded.
    if (!query.exec(fixedQuery + QStringLiteral("; START TRANSACTION")))
        return errorFrom(query.lastError(), fixedQuery);
    const QVariant answer = query.next() ? query.value(0) : QVariant();
    if (!query.nextResult()) {
        const Error error = query.lastError().type() != QSqlError::NoError
                                ? errorFrom(query.lastError(), QStringLiteral("Starting a transaction"))
                                : Error{QStringLiteral("Starting a transaction: the server did not answer.")};
        // What the first statement did (a lock taken) ends with the session.
        query.finish();
        close();
        return error;
    }
    m_inTransaction = true;
    return answer;
}

Result<void> Database::commitThen(const QString& fixedStatement)
{
    if (m_cluster) {
        if (Result<void> committed = commit(); !committed)
            return committed;
        if (!runText(fixedStatement))
            close();
        return {};
    }
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // The server runs the second statement only if the commit succeeded.
    const bool committed = query.exec(QStringLiteral("COMMIT; ") + fixedStatement);
    m_inTransaction = false;
    if (!committed)
        return errorFrom(query.lastError(), QStringLiteral("Committing a transaction"));
    if (!query.nextResult() && query.lastError().type() != QSqlError::NoError) {
        qCWarning(lcDatabase, "After a commit, \"%s\" failed (%s); closing the connection.", qPrintable(fixedStatement),
                  qPrintable(query.lastError().text().trimmed()));
        query.finish();
        close();
    }
    return {};
}

void Database::rollback()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.rollback();
    }
    m_inTransaction = false;
    endTransaction();
}

void Database::endTransaction()
{
    if (!m_cluster || !isOpen())
        return;
    // Reads outside transactions rely on autocommit; a session that cannot
    // have it back is closed, and the next one starts with it.
    if (!runText(QStringLiteral("SET autocommit = 1")))
        close();
}

int Database::boundedWait(int seconds) const
{
    return qBound(1, seconds, qMax(1, m_settings.readTimeoutSeconds - 1));
}

Result<QString> Database::serverVersion()
{
    Result<QSqlQuery> result = query(QStringLiteral("SELECT VERSION()"));
    if (!result)
        return result.error();
    if (!result->next())
        return Error{QStringLiteral("The server did not report its version.")};
    return result->value(0).toString();
}

Error Database::errorFrom(const QSqlError& error, const QString& what)
{
    const bool lost = isConnectionError(error);
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("unknown database error");
    // Said once per loss: the statements that follow reconnect first.
    if (lost && !m_reconnectNeeded) {
        m_lossReported = true;
        qCWarning(lcDatabase, "Lost the connection to the database server (%s): %s", qPrintable(m_connectionName),
                  qPrintable(text));
    }
    if (lost)
        m_reconnectNeeded = true;
    Error::Kind kind = lost ? Error::Kind::ConnectionLost : Error::Kind::Failed;
    // A deadlock, or on a cluster a conflict with another node's commit: the
    // server rolled the whole transaction back, so it may run again.
    // A duplicate key: another kiosk (on a cluster, another node) took the
    // same number first.
    if (error.nativeErrorCode() == QLatin1String("1213") || error.nativeErrorCode() == QLatin1String("1062"))
        kind = Error::Kind::Conflict;
    else if (error.nativeErrorCode() == QLatin1String("1205"))
        kind = Error::Kind::Busy; // a row lock held longer than the session's lock wait
    return Error{QStringLiteral("%1: %2").arg(what.simplified().left(200), text), kind};
}
