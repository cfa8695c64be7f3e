#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QString>

// The receiving account and name of one of the school's fixed products.
struct ProductAccount
{
    QString account;
    QString name;
};

// Settings read once at start-up from the database and kept for the whole run.
struct AppParameters
{
    QString channel;
    QString institutionName;
    QString institutionAddress;
    QString statementFontSize;
    QString selfOrder;
    QString versionReal;
    QString shopAccount;             // the shop's receiving account, read only when SelfOrder is "1"
    ProductAccount schoolFeeProduct; // product "01"
    ProductAccount mealProduct;      // product "02"
    ProductAccount infaqProduct;     // product "10"
    ProductAccount waqfProduct;      // product "11"
    int settingsRecognised = 0;      // how many settings rows matched a known key
};

// The kiosk's own version text for postings of store orders.
inline const QString kVersionReal = QStringLiteral("1.0.4c");

// Reads the kiosk's settings, the shop's settings (when the shop is on) and the
// accounts of the fixed products. Keys match exactly, case included; when a key
// or code occurs twice the row read last wins.
Result<AppParameters> loadParameters(Database& db);
