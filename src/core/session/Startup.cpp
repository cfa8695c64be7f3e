/*
 * Reads the server version, the application parameters and the product list, in that order, from
 * an open connection. It returns the first error it meets; on success all three fields are filled.
 */
#include "core/session/Startup.h"

#include "core/data/ListSources.h"

Result<StartupData> loadStartupData(Database& db)
{
    StartupData data;
    Result<QString> version = db.serverVersion();
    if (!version)
        return version.error();
    data.serverVersion = *version;
    Result<AppParameters> parameters = loadParameters(db);
    if (!parameters)
        return parameters.error();
    data.parameters = std::move(parameters.value());
    Result<QStringList> products = productEntries(db);
    if (!products)
        return products.error();
    data.productEntries = std::move(products.value());
    return data;
}
