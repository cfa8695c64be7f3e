#pragma once

#include "core/data/Amount.h"
#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QDateTime>
#include <optional>

// How a product is paid: to which account, and whether its amount is fixed.
struct ProductTerms
{
    QString account;
    Money amount = 0;
    bool fixedAmount = false;
};

// The terms of the product with this two-character code; nullopt for a code
// that is not in the table (including the empty first entry of the list).
Result<std::optional<ProductTerms>> productTerms(Database& db, const QString& code);

// The unit price of the shop item with this code; nullopt for a code that is
// not in the table (including the empty first entry of the list).
Result<std::optional<Money>> itemPrice(Database& db, const QString& code);

// The database server's current date and time. Every kiosk asks the same
// server, so rules of the time of day agree whatever a kiosk's own clock says.
Result<QDateTime> serverNow(Database& db);
