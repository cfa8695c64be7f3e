#pragma once

#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/data/Result.h"
#include "core/session/KioskSession.h"

#include <optional>

// What the card dialog's check came to.
struct CardCheckOutcome
{
    // What the activity log names a wrong PIN at the card dialog.
    static inline const QString kActivityKind = QStringLiteral("LOGIN");

    enum class Status
    {
        NotAccepted,  // an unknown card or a wrong PIN, deliberately not told apart; a wrong PIN's row is written
        PinLockedOut, // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        Accepted,
    };
    Status status = Status::NotAccepted;
    AcceptedCard card; // Accepted only
};

// The card dialog's check of a card and its PIN: finds the card's account,
// refuses it while its wrong PINs lock it out, then compares the PIN (as
// checkCard does). A wrong PIN writes its activity row for the card's account;
// an unknown card writes nothing, having no account to write it for.
Result<CardCheckOutcome> checkCardTap(Database& db, const PinLockoutSettings& lockout, const QString& card,
                                      const QString& pin);

// The comparison alone: the holder of a card whose PIN matches, with the
// holder's details and today's figures; nullopt for an unknown card or a wrong
// PIN. A blocked PIN is stored as the text "#*#*#*"; typing that text never
// opens the account. Neither counts nor records wrong PINs: the card dialog
// goes through checkCardTap.
Result<std::optional<AcceptedCard>> checkCard(Database& db, const QString& card, const QString& pin);

// The PIN confirmation of a payment: today's spendable balance of the account
// when the PIN matches it, nullopt when it does not. The services ask
// PinAttempts first and record a wrong PIN themselves.
Result<std::optional<Money>> verifyPin(Database& db, const QString& account, const QString& pin);
