#pragma once

#include "core/data/Amount.h"
#include "core/data/Parameters.h"
#include "core/data/Result.h"

#include <QString>
#include <optional>

class KioskParts;

// The four school charges a holder pays from the payment form.
enum class SchoolCharge
{
    Infaq,
    Meal,
    SchoolFee,
    Waqf,
};

// The payment form's rules: its checks in their order, the PIN check, the
// choice of the school's receiving product and the posting. Every call checks
// the PIN that is typed at that moment; nothing of an earlier call counts.
class PaymentService
{
public:
    // How PROSES ended, in the order the checks run.
    enum class Status
    {
        InvalidAmount,       // no amount, or not above zero
        PinMissing,          // the PIN box is empty
        PinLockedOut,        // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        InsufficientBalance, // the session's balance is below the amount
        PinNotAccepted,      // the PIN is not six characters, or does not match: nothing more is said
        NoReceivingAccount,  // the charge's product has no account
        Refused,             // the posting found the fresh balance short: its activity row is written
        Posted,              // the session holds the new balance and the receipt values
    };

    struct Outcome
    {
        Status status = Status::InvalidAmount;
        // A six-character PIN did not match: its activity row is written and
        // "PIN TIDAK SESUAI!" is due before whatever the status says.
        bool pinRejected = false;
    };

    struct Request
    {
        SchoolCharge charge = SchoolCharge::Infaq;
        std::optional<Money> amount; // nullopt: the box holds no amount
        QString amountText;          // the amount as the holder saw it
        QString pin;                 // already trimmed
    };

    explicit PaymentService(KioskParts& parts);

    // The charge's code ("INFAQ", "MAKAN", "SPP", "WAKAF") and title, which
    // names it in the activity log and on the receipt.
    static QString code(SchoolCharge charge);
    static QString title(SchoolCharge charge);
    // The school's product that receives the charge, as start-up read it.
    ProductAccount receivingProduct(SchoolCharge charge) const;

    // An error means nothing was posted (or, of kind OutcomeUnknown, that the
    // ledger could not be asked whether the commit reached it).
    Result<Outcome> process(const Request& request);

private:
    KioskParts& m_parts;
};
