/*
 * Runs the payment form's PROSES: it checks the amount box, the PIN box, the PIN-attempt lockout,
 * the PIN and the session balance, picks the charge's receiving product from the start-up
 * parameters and posts the payment. A posting that goes through then leaves the new balance and
 * the receipt values in the session. code() and title() map each charge to fixed text, and title()
 * also names the activity row and the posting.
 */
#include "core/services/payment/PaymentService.h"

#include "core/KioskParts.h"
#include "core/posting/ActivityLog.h"
#include "core/posting/PostingRequest.h"
#include "core/posting/PostingTexts.h"
#include "core/session/CardCheck.h"
#include "core/session/PinAttempts.h"

namespace {
// A PIN of any other length is never compared and adds no wrong-PIN row, so it cannot count toward
// the lockout; it still ends as PinNotAccepted.
constexpr int kPinLength = 6;
}

PaymentService::PaymentService(KioskParts& parts) : m_parts(parts) {}

QString PaymentService::code(SchoolCharge charge)
{
    switch (charge) {
    case SchoolCharge::Infaq:
        return QStringLiteral("INFAQ");
    case SchoolCharge::Meal:
        return QStringLiteral("MAKAN");
    case SchoolCharge::SchoolFee:
        return QStringLiteral("SPP");
    case SchoolCharge::Waqf:
        return QStringLiteral("WAKAF");
    }
    return {};
}

QString PaymentService::title(SchoolCharge charge)
{
    switch (charge) {
    case SchoolCharge::Infaq:
        return QStringLiteral("INFAQ");
    case SchoolCharge::Meal:
        return QStringLiteral("MEAL PAYMENT");
    case SchoolCharge::SchoolFee:
        return QStringLiteral("SCHOOL PAYMENT");
    case SchoolCharge::Waqf:
        return QStringLiteral("WAKAF");
    }
    return {};
}

ProductAccount PaymentService::receivingProduct(SchoolCharge charge) const
{
    const AppParameters& parameters = m_parts.parameters();
    switch (charge) {
    case SchoolCharge::Infaq:
        return parameters.infaqProduct;
    case SchoolCharge::Meal:
        return parameters.mealProduct;
    case SchoolCharge::SchoolFee:
        return parameters.schoolFeeProduct;
    case SchoolCharge::Waqf:
        return parameters.waqfProduct;
    }
    // An empty ProductAccount makes process() end with NoReceivingAccount before anything is
    // posted.
    return {};
}

Result<PaymentService::Outcome> PaymentService::process(const Request& request)
{
    Outcome outcome;
    if (!request.amount || *request.amount <= 0)
        return Outcome{Status::InvalidAmount};
    const Money amount = *request.amount;
    if (request.pin.isEmpty())
        return Outcome{Status::PinMissing};

    KioskSession& session = m_parts.session();
    const Holder holder = session.holder();
    const Result<bool> locked = m_parts.pinAttempts().lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return Outcome{Status::PinLockedOut};
    const QString kind = title(request.charge);
    bool pinAccepted = false;
    if (request.pin.size() == kPinLength) {
        const Result<std::optional<Money>> balance = verifyPin(m_parts.database(), holder.account, request.pin);
        if (!balance)
            return balance.error();
        // verifyPin holds a value only when the PIN matches; here only the match counts, and the
        // balance it carries is not used.
        pinAccepted = balance->has_value();
        if (!pinAccepted) {
            outcome.pinRejected = true;
            if (const Result<void> logged =
                    m_parts.pinAttempts().recordWrongPin(ActivityEntry::of(holder, kind, amount));
                !logged)
                return logged.error();
        }
    }

    // The balance the holder sees on the main screen, refreshed when the form opened.
    if (session.balance() - amount < 0) {
        // The balance check runs before the PIN verdict is acted on, so a short balance reports
        // InsufficientBalance even with a wrong PIN, while pinRejected still calls for the PIN
        // message. For example, a balance of 50,000 and an amount of 60,000 give -10,000.
        outcome.status = Status::InsufficientBalance;
        return outcome;
    }
    if (!pinAccepted) {
        outcome.status = Status::PinNotAccepted;
        return outcome;
    }
    const ProductAccount product = receivingProduct(request.charge);
    if (product.account.isEmpty()) {
        outcome.status = Status::NoReceivingAccount;
        return outcome;
    }

    PostingRequest posting = PostingRequest::of(holder, product.account, amount, kind);
    posting.debitDescription = PostingTexts::productPaymentDescription(product.name, holder.account, holder.name);
    // Debit and credit carry the same description, naming the product and the holder.
    posting.creditDescription = posting.debitDescription;
    posting.channel = m_parts.parameters().channel;
    posting.refusalRemark = PostingTexts::insufficientBalanceRemarkUpper();
    // The posting checks the ledger's fresh balance again; a shortfall found there ends as
    // Refused, not InsufficientBalance, with the refusal remark in its row.
    const Result<PostingOutcome> posted = m_parts.posting().post(posting);
    if (!posted)
        return posted.error();
    if (!posted->posted()) {
        outcome.status = Status::Refused;
        return outcome;
    }
    // The session changes only after a posting that went through, and the receipt keeps the
    // ledger's first number together with the amount text as typed.
    session.setBalance(posted->balanceAfter);
    session.setLastTransaction({posted->firstNumber, request.amountText, kind, product.account});
    outcome.status = Status::Posted;
    return outcome;
}
