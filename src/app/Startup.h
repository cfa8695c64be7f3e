#pragma once

#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Result.h"

#include <QStringList>

// What the kiosk loads from the database before it can serve anybody.
struct StartupData
{
    QString serverVersion;
    AppParameters parameters;
    QStringList productEntries;
};

// The exact text shown when the database server cannot be reached.
inline const QString kConnectionFailedText = QStringLiteral(
    "Ada kesalahan dengan koneksi ke server, periksa apakah jaringan/server sudah berjalan dengan baik!");

// Loads the parameters and the product list on an open connection.
Result<StartupData> loadStartupData(Database& db);
