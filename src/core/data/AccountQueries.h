#pragma once

#include "core/data/Amount.h"
#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Today's spendable balance of an account as the back office computes it;
// nullopt when the server returns no row.
Result<std::optional<Money>> activeBalance(Database& db, const QString& account);

// The stored photo bytes of a customer; nullopt when there is no photo row.
Result<std::optional<QByteArray>> holderPhoto(Database& db, const QString& customer);
