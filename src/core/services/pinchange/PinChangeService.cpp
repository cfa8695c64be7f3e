/*
 * Checks the three PIN boxes in a fixed order, and each check ends the call with its own status
 * before any database read. It then asks the lockout and has PinReplacement prove the old PIN and
 * store the new one. Only six ASCII digits pass as a new PIN.
 */
#include "core/services/pinchange/PinChangeService.h"

#include "core/KioskParts.h"
#include "core/session/PinReplacement.h"

#include <algorithm>

namespace {
constexpr int kPinLength = 6;
}

PinChangeService::PinChangeService(KioskParts& parts) : m_parts(parts) {}

bool PinChangeService::isAcceptablePin(const QString& pin)
{
    // QChar::isDigit() would let other scripts' digits through, which no PIN pad types.
    return pin.size() == kPinLength &&
           std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Result<PinChangeService::Status> PinChangeService::process(const Request& request)
{
    if (request.oldPin.isEmpty())
        return Status::OldPinMissing;
    if (request.newPin.isEmpty())
        return Status::NewPinMissing;
    if (request.repeatedPin.isEmpty())
        return Status::RepeatMissing;
    // This runs before the form check, so "12345" against "12345x" reports RepeatDiffers even
    // though neither is acceptable.
    if (request.repeatedPin != request.newPin)
        return Status::RepeatDiffers;
    // Only newPin needs checking, because repeatedPin equals it by now.
    if (!isAcceptablePin(request.newPin))
        return Status::NewPinNotSixDigits;

    const Holder holder = m_parts.session().holder();
    const Result<bool> locked = m_parts.pinAttempts().lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return Status::PinLockedOut;
    PinReplacement::Request replacement;
    replacement.account = holder.account;
    // The old PIN serves only as proof inside the replacement; its format is not checked, so a
    // wrong one still reaches the database and is recorded.
    replacement.pin = request.oldPin;
    replacement.newPin = request.newPin;
    replacement.activity = ActivityEntry::of(holder, kActivityKind, 0);
    replacement.replacedRemark = kChangedRemark;
    replacement.refusedRemark = kWrongOldPinRemark;
    const Result<bool> replaced =
        PinReplacement(m_parts.database(), PostingService::kDefaultLockWaitSeconds).replace(replacement);
    if (!replaced)
        return replaced.error();
    // false means the old PIN did not match; the wrong-old-PIN row written then counts toward the
    // lockout.
    return *replaced ? Status::Changed : Status::WrongOldPin;
}
