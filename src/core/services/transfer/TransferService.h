#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"

#include <QString>
#include <optional>

class KioskParts;

// A transfer from the session's account to another student's account: the
// destination lookup, the checks in their order, the PIN check with the fresh
// balance and the posting of both legs.
class TransferService
{
public:
    // Savings accounts that can receive a transfer have this many characters.
    static constexpr int kAccountLength = 12;
    // What the receipt names a transfer.
    static inline const QString kReceiptKind = QStringLiteral("TARIK KE TABUNGAN");

    struct Destination
    {
        QString name;
        QString className;
    };

    // What the destination lookup showed last while the holder typed.
    enum class LookupState
    {
        None,     // no lookup yet
        Valid,    // the account was found
        NotValid, // the last complete account was not found
    };

    // How PROSES ended, in the order the checks run.
    enum class Status
    {
        PinMissing,
        DestinationMissing,
        DestinationInvalid,  // not twelve characters, the holder's own, no holder name, or no longer a student's
        DestinationNotFound, // the last lookup did not find the account
        InvalidAmount,       // no amount, or not above zero
        OverLimit,           // above the transfer limit (the session's, or the one left today at posting)
        PinLockedOut,        // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        WrongPin,            // its activity row is written
        InsufficientBalance, // the transfer would leave nothing: its activity row is written
        Posted,              // the session holds the new balance and the receipt values
    };

    struct Request
    {
        QString pin;
        QString destination;     // already trimmed
        QString destinationName; // as the lookup left it on screen
        LookupState lookup = LookupState::None;
        std::optional<Money> amount; // nullopt: the box holds no amount
        QString amountText;          // the amount as the holder saw it
        QString kindText;            // what the activity log names the attempt
    };

    explicit TransferService(KioskParts& parts);

    static bool isCompleteAccount(const QString& account) { return account.size() == kAccountLength; }

    // The holder of a complete account number; nullopt when there is none.
    Result<std::optional<Destination>> lookUp(const QString& account);

    // An error means nothing was posted (or, of kind OutcomeUnknown, that the
    // ledger could not be asked whether the commit reached it).
    Result<Status> process(const Request& request);

private:
    KioskParts& m_parts;
};
