#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"

#include <QString>
#include <optional>

class KioskParts;

// The payment of the product chosen on the main screen, confirmed with the
// holder's PIN: checks the choice, checks the PIN against the session's
// account, posts the payment and updates the session. The window shows the
// outcome and prints the receipt.
class QuickPaymentService
{
public:
    // What PAY finds wrong with the choice, in the order it checks.
    enum class ChoiceProblem
    {
        None,
        NoProduct,     // the empty entry is chosen
        InvalidAmount, // no amount, or not above zero
    };

    enum class Outcome
    {
        PinLockedOut, // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        WrongPin,     // one activity row
        Refused,      // the balance does not cover the amount: one activity row
        Posted,       // the ledger, journal and activity rows; the session holds the new balance and receipt values
    };

    struct Choice
    {
        QString kindText;         // the product entry as listed ("03 : BUKU TULIS")
        QString receivingAccount; // the product's account
        Money amount = 0;
        QString amountText; // the amount as the holder saw it
    };

    explicit QuickPaymentService(KioskParts& parts);

    static ChoiceProblem checkChoice(const QString& kindText, std::optional<Money> amount);

    // An error means nothing was posted (or, of kind OutcomeUnknown, that the
    // ledger could not be asked whether the commit reached it).
    Result<Outcome> confirm(const QString& pin, const Choice& choice);

private:
    KioskParts& m_parts;
};
