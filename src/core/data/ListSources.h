#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QStringList>

// Entries of the kiosk's drop-down lists: an empty entry first, then one
// "code : name" entry per row (a null name leaves the entry ending in " : ").

// Active products (status 1) by code, for the main window's product list.
Result<QStringList> productEntries(Database& db);

// Shop items by code.
Result<QStringList> itemEntries(Database& db);

// Delivery times of a shop order: empty, midday, evening.
QStringList deliveryTimes();

// The code and name parts of a list entry.
QString listEntry(const QString& code, const QString& name);
