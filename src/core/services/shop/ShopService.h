#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"
#include "core/services/shop/ShopCart.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <optional>

class KioskParts;

// The school shop's order: the item list and prices, and the checkout of a
// cart with its checks in their order, the PIN check and the posting of the
// payment together with the order's rows.
class ShopService
{
public:
    // What the activity log, the receipt and the form's title call an order.
    static inline const QString kKind = QStringLiteral("ORDER PELNU");
    // The least an order may come to, delivery fee included.
    static constexpr Money kMinimumOrder = 15000;
    // Orders for a delivery close after these times of the server's clock.
    static inline const QTime kMiddayCutOff{11, 0, 0};
    static inline const QTime kEveningCutOff{16, 30, 0};
    static inline const QString kMidday = QStringLiteral("Siang");
    static inline const QString kEvening = QStringLiteral("Malam");
    // A kiosk clock further than this from the server's is worth a line in the log.
    static constexpr qint64 kClockSkewWarningSeconds = 60;

    // How BAYAR ended, in the order the checks run.
    enum class Status
    {
        TotalZero,
        QuantityZero,
        InsufficientBalance, // the session's balance is below the total
        OverLimit,           // the total is above the limit shown on the form
        BelowMinimum,
        DeliveryMissing, // neither "Siang" nor "Malam"
        MiddayClosed,
        EveningClosed,
        PinMissing,
        PinLockedOut,   // too many wrong PINs lately (PinAttempts): the PIN is not compared, nothing is written
        PinNotAccepted, // not six characters: nothing is said or written
        WrongPin,       // its activity row is written
        NoShopAccount,  // the shop's receiving account is not set
        // Refused by the posting, with its activity row and nothing else written:
        Refused,           // the fresh balance would not stay above zero
        OverSpendingQuota, // the spending quota left today, read afresh, is below the total
        NoOrderNumberLeft, // the day's 999 order numbers are used up
        Posted,            // the session holds the new balance and the receipt values
    };

    struct Request
    {
        ShopCart cart;
        QString totalText; // the total as the holder saw it
        Money limit = 0;   // the spending limit the form showed
        QString delivery;  // "Siang", "Malam" or empty
        QString pin;       // already trimmed
    };

    struct Outcome
    {
        Status status = Status::TotalZero;
        QString orderNumber; // Posted only
    };

    explicit ShopService(KioskParts& parts);

    // "code : name" per shop item, after an empty entry.
    Result<QStringList> itemEntries();
    // The unit price of an item; nullopt when the code has no row.
    Result<std::optional<Money>> priceOf(const QString& code);

    // Whether an order for `delivery` is closed at the server's time `now`.
    static bool isClosed(const QString& delivery, const QTime& now);

    // An error means nothing was stored (or, of kind OutcomeUnknown, that the
    // ledger could not be asked whether the commit reached it).
    Result<Outcome> checkout(const Request& request);

private:
    KioskParts& m_parts;
};
