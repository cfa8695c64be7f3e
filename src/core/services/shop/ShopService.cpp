/*
 * Pays for a school shop cart and records the order. checkout stops at the first failing check, in
 * the order Status lists them: first the cart and session figures, then the server's time against
 * the delivery's cut-off, then the PIN. Only then is a PostingRequest built. writeOrder is its
 * shopOrder callback, so the order's rows go in with the payment, and postingStatus turns a
 * refusal into checkout's status.
 */
#include "core/services/shop/ShopService.h"

#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "core/data/Database.h"
#include "core/data/ListSources.h"
#include "core/data/ProductQueries.h"
#include "core/posting/ActivityLog.h"
#include "core/posting/PostingRequest.h"
#include "core/posting/PostingTexts.h"
#include "core/services/shop/OrderNumbering.h"
#include "core/session/CardCheck.h"
#include "core/session/Clock.h"
#include "core/session/PinAttempts.h"

#include <QtGlobal>

namespace {
// Any PIN of another length ends as PinNotAccepted, with no query and no wrong-PIN record.
constexpr int kPinLength = 6;

// The order's header, one line per cart row and the delivery-fee line, under a
// fresh order number. Runs inside the posting's transaction.
Result<std::optional<QString>> writeOrder(Database& db, const Clock& clock, const Holder& holder, const ShopCart& cart,
                                          const QString& delivery)
{
    // An error or an empty number is returned as it came, before any row is written.
    Result<std::optional<QString>> number = OrderNumbering(db, clock).next();
    if (!number || !number->has_value())
        return number;
    const QString order = **number;

    // order_harga takes cart.total(), the same figure checkout posts as the payment.
    if (Result<void> r = db.exec(QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_order SET order_kode = ?, "
                                                "order_tanggal = NOW(), order_rekening = ?, order_nama = ?, "
                                                "order_kelas = ?, order_harga = ?, order_kirim = ?, order_status = 1, "
                                                "order_reg_date = NOW(), order_reg_alias = ''"),
                                 {order, boundText(holder.account), boundText(holder.name), boundText(holder.className),
                                  QVariant(cart.total()), boundText(delivery)});
        !r)
        return r.error();

    // One statement serves every cart line and the fee line, and each row is tied to the header by
    // list_order.
    const QString line = QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_order_list SET list_order = ?, "
                                        "list_barang = ?, list_barang_nama = ?, list_harga = ?, list_qty = ?, "
                                        "list_jumlah = ?, list_status = 1, list_reg_date = NOW(), "
                                        "list_reg_alias = ''");
    // The first failing line returns its error, and the lines after it are not written.
    for (const CartLine& item : cart.lines()) {
        if (Result<void> r = db.exec(line, {order, boundText(item.code), boundText(item.name), QVariant(item.unitPrice),
                                            QVariant(item.quantity), QVariant(item.amount())});
            !r)
            return r.error();
    }
    // The fee's amount is its price times its quantity, so that an order's
    // lines add up to its order_harga.
    if (Result<void> r =
            db.exec(line, {order, QStringLiteral("000"), QStringLiteral("Jasa Kirim"), QVariant(ShopCart::kDeliveryFee),
                           QVariant(1), QVariant(ShopCart::kDeliveryFee)});
        !r)
        return r.error();
    return number;
}

// Every end but Posted returns one of these, with no order number.
ShopService::Outcome ended(ShopService::Status status)
{
    ShopService::Outcome outcome;
    outcome.status = status;
    return outcome;
}

// Refused, OverTransferLimit and ReceiverNotAllowed all come out as Refused. checkout calls this
// only for a posting that did not post.
ShopService::Status postingStatus(PostingOutcome::Status status)
{
    switch (status) {
    case PostingOutcome::Status::Posted:
        return ShopService::Status::Posted;
    case PostingOutcome::Status::OverSpendingQuota:
        return ShopService::Status::OverSpendingQuota;
    case PostingOutcome::Status::NoOrderNumberLeft:
        return ShopService::Status::NoOrderNumberLeft;
    case PostingOutcome::Status::Refused:
    case PostingOutcome::Status::OverTransferLimit:
    case PostingOutcome::Status::ReceiverNotAllowed:
        break;
    }
    return ShopService::Status::Refused;
}
} // namespace

ShopService::ShopService(KioskParts& parts) : m_parts(parts) {}

Result<QStringList> ShopService::itemEntries()
{
    return ::itemEntries(m_parts.database());
}

Result<std::optional<Money>> ShopService::priceOf(const QString& code)
{
    return itemPrice(m_parts.database(), code);
}

// Example: Malam at 16:30:00.900 is cut to 16:30:00, which is not after kEveningCutOff, so it is
// still open; 16:30:01 is closed.
bool ShopService::isClosed(const QString& delivery, const QTime& now)
{
    // Whole seconds, as the server tells the time: 11:00:00 itself is still open.
    const QTime second(now.hour(), now.minute(), now.second());
    if (delivery == kMidday)
        return second > kMiddayCutOff;
    if (delivery == kEvening)
        return second > kEveningCutOff;
    return false;
}

Result<ShopService::Outcome> ShopService::checkout(const Request& request)
{
    const ShopCart& cart = request.cart;
    const Money total = cart.total();
    KioskSession& session = m_parts.session();
    if (total == 0)
        return ended(Status::TotalZero);
    if (cart.totalQuantity() == 0)
        return ended(Status::QuantityZero);
    // This is the session's stored balance; the posting checks the balance afresh.
    if (session.balance() < total)
        return ended(Status::InsufficientBalance);
    if (request.limit < total)
        return ended(Status::OverLimit);
    // Example: a total of 14999 ends here and 15000 passes, because the comparison is strict.
    if (total < kMinimumOrder)
        return ended(Status::BelowMinimum);
    // Only the two delivery times have a cut-off; anything else is no choice.
    if (request.delivery != kMidday && request.delivery != kEvening)
        return ended(Status::DeliveryMissing);

    Database& db = m_parts.database();
    const Result<QDateTime> now = serverNow(db);
    if (!now)
        return now.error();
    // Example: server 10:59:00 and kiosk 11:00:30 give a skew of 90 s, above 60, so a warning is
    // logged, yet the order is still judged at 10:59:00.
    const qint64 skew = qAbs(now->secsTo(m_parts.clock().now()));
    if (skew > kClockSkewWarningSeconds)
        qCWarning(lcKiosk,
                  "The kiosk's clock is %lld s away from the database server's; shop orders close by the server's.",
                  static_cast<long long>(skew));
    if (isClosed(request.delivery, now->time()))
        return ended(request.delivery == kMidday ? Status::MiddayClosed : Status::EveningClosed);

    if (request.pin.isEmpty())
        return ended(Status::PinMissing);
    const Holder holder = session.holder();
    // Lockout is asked before the length check, so a locked account ends as PinLockedOut whatever
    // PIN was typed.
    const Result<bool> locked = m_parts.pinAttempts().lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return ended(Status::PinLockedOut);
    if (request.pin.size() != kPinLength)
        return ended(Status::PinNotAccepted);
    // Only whether a balance came back matters here: nullopt means the PIN did not match.
    const Result<std::optional<Money>> pinBalance = verifyPin(db, holder.account, request.pin);
    if (!pinBalance)
        return pinBalance.error();
    if (!pinBalance->has_value()) {
        // The wrong PIN is recorded with the order total as its amount. A failed write returns its
        // error instead of WrongPin.
        if (const Result<void> logged = m_parts.pinAttempts().recordWrongPin(ActivityEntry::of(holder, kKind, total));
            !logged)
            return logged.error();
        return ended(Status::WrongPin);
    }

    const QString shopAccount = m_parts.parameters().shopAccount;
    if (shopAccount.isEmpty())
        return ended(Status::NoShopAccount);

    PostingRequest posting = PostingRequest::of(holder, shopAccount, total, kKind);
    posting.debitDescription = PostingTexts::shopOrderDescription(request.delivery, holder.account, holder.name);
    posting.creditDescription = posting.debitDescription;
    posting.channel = m_parts.parameters().channel;
    posting.journalVersion = m_parts.parameters().versionReal;
    posting.refusalRemark = PostingTexts::insufficientBalanceRemarkUpper();
    const Clock& clock = m_parts.clock();
    // The lambda holds clock, cart and request by reference and holder by copy, so post must call
    // it before checkout returns.
    posting.shopOrder = ShopOrderPart{request.delivery, [&clock, holder, &cart, &request](Database& on) {
                                          return writeOrder(on, clock, holder, cart, request.delivery);
                                      }};
    const Result<PostingOutcome> posted = m_parts.posting().post(posting);
    if (!posted)
        return posted.error();
    // A refusal ends here with the session left as it was.
    if (!posted->posted())
        return ended(postingStatus(posted->status));

    session.setBalance(posted->balanceAfter);
    // Example: 50000 of quota left at posting and a 20000 order leave 30000 in the session.
    session.setSpendingQuota(posted->spendingQuotaLeft - total);
    // The receipt shows totalText as the holder saw it.
    session.setLastTransaction({posted->firstNumber, request.totalText, kKind, shopAccount});
    Outcome outcome = ended(Status::Posted);
    outcome.orderNumber = posted->orderNumber;
    return outcome;
}
