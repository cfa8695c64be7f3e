/*
 * Checks the block form's two boxes and the lockout, then has PinReplacement prove the
 * registration number and PIN and swap the stored PIN for the blocked marker, turning its true or
 * false into Blocked or NotValid.
 */
#include "core/services/pinblock/PinBlockService.h"

#include "core/KioskParts.h"
#include "core/session/PinReplacement.h"

PinBlockService::PinBlockService(KioskParts& parts) : m_parts(parts) {}

Result<PinBlockService::Status> PinBlockService::process(const Request& request)
{
    if (request.registration.isEmpty())
        return Status::RegistrationMissing;
    if (request.pin.isEmpty())
        return Status::PinMissing;

    // Between sessions the holder is empty: the attempt is recorded without a name.
    const Holder holder = m_parts.session().holder();
    // Between sessions the lockout is asked about the empty account.
    const Result<bool> locked = m_parts.pinAttempts().lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return Status::PinLockedOut;
    PinReplacement::Request replacement;
    replacement.account = holder.account;
    replacement.pin = request.pin;
    replacement.registration = request.registration;
    replacement.newPin = PinReplacement::kBlockedMarker;
    replacement.activity = ActivityEntry::of(holder, kActivityKind, 0);
    replacement.replacedRemark = kBlockedRemark;
    replacement.refusedRemark = kRefusedRemark;
    // This uses the posting's default lock wait; false means the proof failed and the refusal row,
    // which counts as a wrong PIN, was written.
    const Result<bool> replaced =
        PinReplacement(m_parts.database(), PostingService::kDefaultLockWaitSeconds).replace(replacement);
    if (!replaced)
        return replaced.error();
    return *replaced ? Status::Blocked : Status::NotValid;
}
