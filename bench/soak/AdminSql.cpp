/*
 * Builds the administrator's connection settings from the kiosk configuration and runs statements
 * for the harness; must() retries once after a lost connection and ends the run on any other
 * failure, and scalar() reads one value through must().
 */
#include "AdminSql.h"

#include "BenchSupport.h"

namespace AdminSql {

DatabaseSettings settings(const KioskConfig& config)
{
    if (config.database.socket.isEmpty())
        BenchSupport::fail(QStringLiteral("the configuration names no socket; the harness works as root over it."));
    DatabaseSettings admin = config.database;
    admin.user = QStringLiteral("root");
    // The settings keep every configured field but the login, which becomes root with an empty
    // password.
    admin.password.clear();
    return admin;
}

QSqlQuery must(Database& admin, const QString& sql, const QVariantList& values)
{
    Result<QSqlQuery> result = admin.query(sql, values);
    if (!result && result.error().connectionLost())
        result = admin.query(sql, values);
    if (!result)
        BenchSupport::fail(result.error().message);
    return std::move(result.value());
}

QVariant scalar(Database& admin, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = must(admin, sql, values);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace AdminSql
