#pragma once

#include "core/data/Result.h"
#include "core/session/PinAttempts.h"

#include <QString>

class KioskParts;

// The PIN block of the session's account: the holder proves the request with
// the student registration number and the PIN, and the stored PIN becomes the
// blocked marker, with its activity row, in one transaction. Between card
// sessions there is no account, so every attempt is refused and recorded.
class PinBlockService
{
public:
    // What the activity log names the attempt and its two outcomes.
    static inline const QString kActivityKind = QStringLiteral("BLOKIR PIN");
    static inline const QString kBlockedRemark = QStringLiteral("BLOKIR PIN SUKSES");
    static inline const QString kRefusedRemark = PinAttempts::kFailedBlockRemark; // counts as a wrong PIN

    // How SIMPAN ended, in the order the checks run.
    enum class Status
    {
        RegistrationMissing,
        PinMissing,
        PinLockedOut, // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        NotValid,     // the registration number and PIN are not both the session account's: its activity row is written
        Blocked,      // the marker and its activity row are stored; the session stays open
    };

    struct Request
    {
        QString registration; // tab_alternatif, as typed
        QString pin;
    };

    explicit PinBlockService(KioskParts& parts);

    // An error means nothing was written.
    Result<Status> process(const Request& request);

private:
    KioskParts& m_parts;
};
