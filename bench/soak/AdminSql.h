#pragma once

#include "core/data/Database.h"
#include "core/data/KioskConfig.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The harness's own connections as the server's administrator (root over the
// configured socket). They go through Database, so a connection lost to a
// kill or a restart is reopened by the next statement.
namespace AdminSql {

DatabaseSettings settings(const KioskConfig& config);

// Runs a statement the harness cannot do without; a statement whose connection
// was lost (the server restarted) is tried once more. Ends the program when
// it still fails.
QSqlQuery must(Database& admin, const QString& sql, const QVariantList& values = {});

// The first value of the first row of must().
QVariant scalar(Database& admin, const QString& sql, const QVariantList& values = {});

} // namespace AdminSql
