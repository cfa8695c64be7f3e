#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"
#include "core/session/KioskSession.h"

#include <optional>

// The card tap: the holder of a card whose PIN matches, with the holder's
// details and today's figures; nullopt for an unknown card or a wrong PIN
// (the two are deliberately not told apart). A blocked PIN is stored as the
// text "#*#*#*"; typing that text never opens the account.
Result<std::optional<AcceptedCard>> checkCard(Database& db, const QString& card, const QString& pin);

// The PIN confirmation of a payment: today's spendable balance of the account
// when the PIN matches it, nullopt when it does not.
Result<std::optional<Money>> verifyPin(Database& db, const QString& account, const QString& pin);
