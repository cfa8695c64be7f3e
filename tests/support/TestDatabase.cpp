/*
 * Connects the tests to the test database server. The kiosk configuration is loaded once, from the
 * file named by an environment variable. The fixture SQL file is split into statements once, and a
 * single administrator connection is reused across calls. reset replays the fixture, and exec,
 * scalar and storeWrongPins all go through run, which prepares the SQL and binds values by
 * position. Any failure prints to stderr and aborts the whole test process.
 */
#include "TestDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "TestDatabase: %s\n", qPrintable(what));
    std::abort();
}

const KioskConfig& loadedConfig()
{
    // The static is built on the first call only, so later calls return the same configuration,
    // even if the environment changes.
    static const KioskConfig config = [] {
        const QString path = qEnvironmentVariable("LUMORA_TEST_CONFIG");
        if (path.isEmpty())
            fail(QStringLiteral("LUMORA_TEST_CONFIG is not set; run the tests with `make test`."));
        Result<KioskConfig> loaded = loadKioskConfig(path);
        if (!loaded)
            fail(loaded.error().message);
        return loaded.value();
    }();
    return config;
}

QStringList fixtureStatements()
{
    static const QStringList statements = [] {
        // The path is fixed at build time through the LUMORA_SOURCE_DIR macro.
        QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/db/test-fixture.sql"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        QStringList result;
        QString current;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // Only whole lines starting with "--" are skipped, and a statement ends at a line
            // whose trimmed text ends in ';'. For example, "INSERT ...\n  VALUES (1);" becomes
            // "INSERT ...\n  VALUES (1)". Text after the last semicolon is dropped.
            if (line.trimmed().startsWith(QLatin1String("--")))
                continue;
            current += line + QLatin1Char('\n');
            if (line.trimmed().endsWith(QLatin1Char(';'))) {
                result.append(current.trimmed().chopped(1));
                current.clear();
            }
        }
        return result;
    }();
    return statements;
}
} // namespace

namespace TestDatabase {

KioskConfig config()
{
    return loadedConfig();
}

QSqlDatabase admin()
{
    const QString name = QStringLiteral("test-admin");
    // An open connection is reused. A closed one is reopened with the settings below.
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    // Connects as root with no password, over the socket named in the kiosk's own configuration.
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(loadedConfig().database.name);
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(loadedConfig().database.socket));
    if (!db.open())
        fail(QStringLiteral("admin connection: %1").arg(db.lastError().text()));
    return db;
}

void reset()
{
    QSqlDatabase db = admin();
    QSqlQuery query(db);
    // Statements run in file order on one query. The first one that fails aborts the run, showing
    // the error and the first 200 characters of the statement.
    for (const QString& statement : fixtureStatements()) {
        if (!query.exec(statement))
            fail(QStringLiteral("fixture statement failed: %1\n%2").arg(query.lastError().text(), statement.left(200)));
    }
}

namespace {
QSqlQuery run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(admin());
    if (!query.prepare(sql))
        fail(QStringLiteral("prepare failed: %1\n%2").arg(query.lastError().text(), sql));
    // Values are bound in order to the '?' placeholders.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(QStringLiteral("statement failed: %1\n%2").arg(query.lastError().text(), sql));
    return query;
}
} // namespace

void exec(const QString& sql, const QVariantList& values)
{
    run(sql, values);
}

QVariant scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    // Only the first column of the first row is read, and a query with no rows gives an invalid
    // QVariant.
    return query.next() ? query.value(0) : QVariant();
}

void storeWrongPins(const QString& account, int count, int minutesAgo)
{
    // Each wrong PIN is a separate row, and a count of zero or less inserts nothing. minutesAgo is
    // bound twice because both the date and the time columns are set from the server's NOW().
    for (int i = 0; i < count; ++i)
        run(QStringLiteral("INSERT INTO `lumora`.log_transaksi SET log_tanggal = NOW() - INTERVAL ? MINUTE, "
                           "log_time = NOW() - INTERVAL ? MINUTE, log_rekening = ?, log_transaksi = 'LOGIN', "
                           "log_keterangan = 'PIN TIDAK SESUAI!'"),
            {minutesAgo, minutesAgo, account});
}

} // namespace TestDatabase
