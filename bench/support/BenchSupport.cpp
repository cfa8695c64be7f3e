/*
 * Helpers every benchmark shares: reading options from the process's arguments, loading the kiosk
 * configuration, and opening and using one root connection held under a fixed name over a Unix
 * socket. Every failure goes through fail, which prints the reason and ends the process with
 * status 1. openAdmin has to run before admin, since admin looks the connection up by that name.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <cstdio>
#include <cstdlib>

namespace BenchSupport {

namespace {
const QString kAdmin = QStringLiteral("bench-admin");

QString optionText(const QString& name)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(name);
    // Index 0 is the program itself, so it never counts as a match; a name given last, with no
    // value after it, yields an empty text.
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}
} // namespace

void fail(const QString& what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(what));
    std::exit(1);
}

int option(const QString& name, int fallback)
{
    const QString text = optionText(name);
    // A value that is not a number gives toInt's 0, not the fallback.
    return text.isEmpty() ? fallback : text.toInt();
}

KioskConfig loadConfig()
{
    Result<KioskConfig> config = loadKioskConfig(resolveConfigPath(optionText(QStringLiteral("--config"))));
    if (!config)
        fail(config.error().message);
    return std::move(config.value());
}

void openAdmin(const KioskConfig& config)
{
    if (config.database.socket.isEmpty())
        fail(QStringLiteral("the configuration names no socket; the bench adds its rows as root over it."));
    QSqlDatabase root = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kAdmin);
    root.setUserName(QStringLiteral("root"));
    root.setDatabaseName(config.database.name);
    root.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(config.database.socket));
    if (!root.open())
        fail(root.lastError().text());
}

QSqlQuery admin(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(QSqlDatabase::database(kAdmin));
    if (!query.prepare(sql))
        fail(query.lastError().text() + QStringLiteral("\n") + sql);
    // Values bind positionally, in list order, to the statement's placeholders.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError().text() + QStringLiteral("\n") + sql);
    return query;
}

} // namespace BenchSupport
