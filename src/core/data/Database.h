#pragma once

#include "core/data/KioskConfig.h"
#include "core/data/Result.h"
#include "core/data/StatementRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_map>

class KeptStatement;

// A text to bind: the driver sends a null QString as SQL NULL, which the
// NOT NULL text columns refuse, so a null text goes as empty text.
QVariant boundText(const QString& value);

// The kiosk's one connection to the school's database server. Every statement
// goes through here with its values bound, never spliced into the SQL text,
// and every failure comes back as an Error carrying the server's message.
//
// Threads: QtSql ties a connection to the thread that opens it, so a Database
// is opened and used by one thread only, and every thread that talks to the
// server (a kiosk in the load harness, a test's second kiosk) has a Database
// of its own with its own connection name. The loss of the connection is
// logged once; the statements that follow reconnect first.
class Database
{
public:
    explicit Database(DatabaseSettings settings, QString connectionName = QStringLiteral("kiosk"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (or reopens) the connection within the configured timeouts.
    Result<void> open();
    void close();
    bool isOpen() const;
    // Closes the connection and removes it from QtSql's registry, on the
    // thread that opened it; the destructor has nothing left to do then.
    void release();
    const DatabaseSettings& settings() const { return m_settings; }

    // Runs one statement with its values bound in order. Rows of a SELECT are
    // read from the returned query. After a lost connection the next call
    // reconnects first (never in the middle of a transaction).
    Result<QSqlQuery> query(const QString& sql, const QVariantList& values = {});
    Result<void> exec(const QString& sql, const QVariantList& values = {});

    // The same, for a statement that runs again and again on this connection
    // (a posting's): it is prepared once and kept until the connection closes,
    // and each run is one round trip (see KeptStatement). Its rows are read
    // whole before it returns.
    Result<StatementRows> queryPrepared(const QString& sql, const QVariantList& values = {});
    Result<void> execPrepared(const QString& sql, const QVariantList& values = {});

    // innodb_lock_wait_timeout of this session, set only when it changes.
    Result<void> setLockWaitTimeout(int seconds);

    // On a cluster node commit() also makes sure that the transaction was not
    // rolled back on the way without a statement saying so; see the .cpp.
    Result<void> beginTransaction();
    Result<void> commit();
    void rollback();
    // The same, each with a statement of the kiosk's own (fixed text, no
    // values) in the same round trip: `fixedQuery` runs first and the
    // transaction starts only if it succeeded (the first column of its row is
    // returned; if the transaction then cannot start, the connection is
    // closed, which undoes what the query did); `fixedStatement` runs after a
    // successful commit, and if it fails the connection is closed, so that the
    // session's end undoes what the statement should have (a lock is dropped
    // with it).
    Result<QVariant> beginTransactionAfter(const QString& fixedQuery);
    Result<void> commitThen(const QString& fixedStatement);
    bool inTransaction() const { return m_inTransaction; }

    Result<QString> serverVersion();

    // Whether the open connection's server is a Galera cluster node.
    bool isClusterNode() const { return m_cluster; }
    // Whether numbers are serialised by a row of the numbering table (on a
    // cluster, or when configured) rather than by a named server lock.
    bool numbersByRow() const;

    // `seconds` of waiting for a lock, at least one and kept below the read
    // timeout: a wait the client library gives up on first would look like a
    // lost connection.
    int boundedWait(int seconds) const;

    // Opens the connection when it is not open (never in the middle of a
    // transaction); every statement does this first.
    Result<void> ensureOpen();

private:
    Error errorFrom(const QSqlError& error, const QString& what);
    Result<void> prepareSession();
    Result<void> runText(const QString& statement);
    // Gives a cluster session its autocommit back once a transaction ended.
    void endTransaction();

    DatabaseSettings m_settings;
    QString m_connectionName;
    std::unordered_map<QString, std::unique_ptr<KeptStatement>> m_prepared; // of the open connection
    int m_lockWaitTimeout = 0;                                              // 0: the server's default
    bool m_reconnectNeeded = false;
    bool m_lossReported = false; // the next successful open says so
    bool m_inTransaction = false;
    bool m_cluster = false;
    int m_serverIndex = 0; // of settings().servers(): the one in use, tried first
};
