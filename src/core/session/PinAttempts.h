#pragma once

#include "core/data/KioskConfig.h"
#include "core/data/Result.h"
#include "core/posting/ActivityLog.h"

#include <QString>
#include <QVariantList>

class Database;

// Wrong PINs of one account, counted over every kiosk from the activity log, so
// that nobody can try PINs at one kiosk after another. Every PIN check asks
// lockedOut() before it compares the PIN; a refused check writes no row, so the
// account opens again `minutes` after its last wrong PIN.
class PinAttempts
{
public:
    // Besides PostingTexts::wrongPinRemark() (the card dialog, the payments, the
    // transfer, the shop), these remarks record a wrong PIN: the PIN change's
    // wrong old PIN and the PIN block's failed proof, where the registration
    // number and the PIN are not told apart.
    static inline const QString kWrongOldPinRemark = QStringLiteral("PIN LAMA TIDAK VALID, GANTI PIN GAGAL");
    static inline const QString kFailedBlockRemark = QStringLiteral("BLOKIR GAGAL, REG/PIN tidak valid");

    PinAttempts(Database& db, const PinLockoutSettings& settings);

    // True when the account has `attempts` wrong PINs within the last `minutes`
    // minutes of the server's clock. An empty account (no session) is never
    // locked out: no check can succeed for it anyway.
    Result<bool> lockedOut(const QString& account);

    // Writes `attempt` as the activity row of a wrong PIN, with
    // PostingTexts::wrongPinRemark().
    Result<void> recordWrongPin(ActivityEntry attempt);

    // The counting statement and its values (for checking its plan).
    static QString countingQuery();
    QVariantList countingValues(const QString& account) const;

private:
    Database& m_db;
    PinLockoutSettings m_settings;
};
