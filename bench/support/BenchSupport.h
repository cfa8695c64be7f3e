#pragma once

#include "core/data/KioskConfig.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// What every benchmark does around its measurement: read its options and the
// kiosk's configuration, add and remove its own rows as the server's
// administrator over the configured socket, and stop with a reason.
namespace BenchSupport {

// Prints "<program>: <what>" and ends the program with status 1.
[[noreturn]] void fail(const QString& what);

// The whole-number value of `--name N`, or `fallback`.
int option(const QString& name, int fallback);

// The configuration named by `--config FILE` (else the kiosk's default).
KioskConfig loadConfig();

// Opens the administrator connection over the configuration's socket.
void openAdmin(const KioskConfig& config);

// Runs one statement as administrator with its values bound; stops on error.
QSqlQuery admin(const QString& sql, const QVariantList& values = {});

} // namespace BenchSupport
