#pragma once

#include "core/data/Result.h"
#include "core/session/PinAttempts.h"

#include <QString>

class KioskParts;

// The PIN change of the session's account: the checks in their order, then
// the old PIN's proof, the new PIN and the activity row in one transaction.
// Ending the card session after a change is the caller's.
class PinChangeService
{
public:
    // What the activity log names the attempt and its two outcomes.
    static inline const QString kActivityKind = QStringLiteral("GANTI PIN");
    static inline const QString kChangedRemark = QStringLiteral("GANTI PIN SUKSES");
    static inline const QString kWrongOldPinRemark = PinAttempts::kWrongOldPinRemark; // counts as a wrong PIN

    // How SIMPAN ended, in the order the checks run.
    enum class Status
    {
        OldPinMissing,
        NewPinMissing,
        RepeatMissing,
        RepeatDiffers,      // compared exactly, letter case included
        NewPinNotSixDigits, // the card and PIN dialogs ask for six digits: anything else would lock the holder out
        PinLockedOut,       // too many wrong PINs lately (PinAttempts): the old PIN is not compared, nothing is written
        WrongOldPin,        // its activity row is written, the PIN stays
        Changed,            // the new PIN and its activity row are stored
    };

    struct Request
    {
        QString oldPin;
        QString newPin;
        QString repeatedPin;
    };

    explicit PinChangeService(KioskParts& parts);

    // Six characters, each a digit 0-9.
    static bool isAcceptablePin(const QString& pin);

    // An error means nothing was written.
    Result<Status> process(const Request& request);

private:
    KioskParts& m_parts;
};
