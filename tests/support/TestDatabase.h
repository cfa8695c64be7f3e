#pragma once

#include "core/data/KioskConfig.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>

// The throwaway database server that `make test` starts. The kiosk code under
// test connects as the kiosk's own restricted account; the fixture and the
// checks use the server's administrator account over the same socket.
namespace TestDatabase {

// The kiosk's configuration for the test server ($LUMORA_TEST_CONFIG).
KioskConfig config();

// Restores the known data set (db/test-fixture.sql).
void reset();

// An administrator connection for setting up and checking rows.
QSqlDatabase admin();

// Runs a statement as administrator; fails the test on error.
void exec(const QString& sql, const QVariantList& values = {});

// The first column of the first row, or an invalid QVariant when no row.
QVariant scalar(const QString& sql, const QVariantList& values = {});

// Stores `count` activity rows of wrong PINs of `account`, as another kiosk
// would have written them `minutesAgo` minutes before the server's now.
void storeWrongPins(const QString& account, int count, int minutesAgo = 0);

} // namespace TestDatabase
