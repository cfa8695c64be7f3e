/*
 * Backs the main screen's product payment. checkChoice screens the chosen product and amount
 * without touching the database. confirm checks the lockout and the PIN, takes the balance the PIN
 * check returns into the session, posts the payment and stores its result in the session.
 */
#include "core/services/quickpayment/QuickPaymentService.h"

#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "core/posting/ActivityLog.h"
#include "core/posting/PostingService.h"
#include "core/posting/PostingTexts.h"
#include "core/session/CardCheck.h"
#include "core/session/PinAttempts.h"

QuickPaymentService::QuickPaymentService(KioskParts& parts) : m_parts(parts) {}

QuickPaymentService::ChoiceProblem QuickPaymentService::checkChoice(const QString& kindText,
                                                                    std::optional<Money> amount)
{
    if (kindText.isEmpty())
        return ChoiceProblem::NoProduct;
    if (!amount || *amount <= 0)
        return ChoiceProblem::InvalidAmount;
    // An empty kindText is checked first, so ("", 0) gives NoProduct, not InvalidAmount.
    return ChoiceProblem::None;
}

Result<QuickPaymentService::Outcome> QuickPaymentService::confirm(const QString& pin, const Choice& choice)
{
    KioskSession& session = m_parts.session();
    const Holder holder = session.holder();
    // The request is built before the PIN check so that a wrong PIN is recorded with this same
    // activity entry.
    PostingRequest request = PostingRequest::of(holder, choice.receivingAccount, choice.amount, choice.kindText);

    const Result<bool> locked = m_parts.pinAttempts().lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return Outcome::PinLockedOut;
    const Result<std::optional<Money>> balance = verifyPin(m_parts.database(), holder.account, pin);
    if (!balance)
        return balance.error();
    if (!balance->has_value()) {
        // A failed write of the wrong-PIN row is only logged, unlike in PaymentService, which
        // returns the error; the holder still sees WrongPin.
        if (const Result<void> logged = m_parts.pinAttempts().recordWrongPin(request.activity); !logged)
            qCWarning(lcPosting, "Activity row of a wrong PIN not written: %s", qPrintable(logged.error().message));
        return Outcome::WrongPin;
    }
    // The stored balance from the PIN check replaces the session's before posting, so the session
    // holds the fresh figure even if the posting is refused.
    session.setBalance(**balance);

    request.debitDescription = PostingTexts::quickPaymentDescription(choice.kindText, holder.account, holder.name);
    request.creditDescription = request.debitDescription;
    request.channel = m_parts.parameters().channel;
    request.recomputeReceivingAccount = true;
    request.refusalRemark = PostingTexts::insufficientBalanceRemark();

    const Result<PostingOutcome> outcome = m_parts.posting().post(request);
    if (!outcome)
        return outcome.error();
    if (!outcome->posted())
        return Outcome::Refused;
    session.setBalance(outcome->balanceAfter);
    // The receipt keeps choice.receivingAccount, the account listed for the holder's choice.
    session.setLastTransaction({outcome->firstNumber, choice.amountText, choice.kindText, choice.receivingAccount});
    return Outcome::Posted;
}
