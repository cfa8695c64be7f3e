#pragma once

#include "core/data/Database.h"
#include "core/data/Parameters.h"
#include "core/data/Result.h"

#include <QStringList>

// What the kiosk loads from the database before it can serve anybody.
struct StartupData
{
    QString serverVersion;
    AppParameters parameters;
    QStringList productEntries;
};

// Loads the parameters and the product list on an open connection.
Result<StartupData> loadStartupData(Database& db);
