/*
 * Confirms the main screen's quick payment. The PIN is checked against the session's account
 * first, and only a match leads to a posting request built from the session's holder and the
 * chosen product. The session's balance is set twice: from the PIN check, then from the posting's
 * outcome. The last transaction is recorded for the receipt only once the posting stands.
 */
#include "app/QuickPayment.h"

#include "posting/ActivityLog.h"
#include "posting/CardCheck.h"
#include "posting/PostingService.h"
#include "posting/PostingTexts.h"

QuickPayment::QuickPayment(KioskContext& context) : m_context(context) {}

Result<QuickPayment::Step> QuickPayment::confirm(const QString& pin, const Choice& choice)
{
    KioskSession& session = m_context.session;
    const HolderInfo holder = session.holder();
    ActivityEntry activity;
    activity.account = holder.noRekening;
    activity.card = holder.rfid;
    activity.name = holder.nama;
    activity.className = holder.kelas;
    activity.kind = choice.kindText;
    activity.amount = choice.amount;

    // An error means the check itself failed; an empty optional is a wrong PIN; a value is the
    // stored balance of a matching PIN.
    const Result<std::optional<Money>> balance = verifyPin(m_context.db, holder.noRekening, pin);
    if (!balance)
        return balance.error();
    if (!balance->has_value()) {
        activity.remark = kWrongPinText;
        // A failed log write is only warned about; the holder still gets WrongPin.
        if (const Result<void> logged = ActivityLog(m_context.db).write(activity); !logged)
            qWarning("Activity row of a wrong PIN not written: %s", qPrintable(logged.error().message));
        return Step::WrongPin;
    }
    session.setSaldo(**balance);

    PostingRequest request;
    request.payerAccount = holder.noRekening;
    request.payerCustomer = holder.noCif;
    request.payerCard = holder.rfid;
    request.payerName = holder.nama;
    request.payerClass = holder.kelas;
    request.receivingAccount = choice.receivingAccount;
    request.amount = choice.amount;
    request.debitDescription = PostingTexts::quickPaymentDescription(choice.kindText, holder.noRekening, holder.nama);
    request.creditDescription = request.debitDescription;
    request.channel = m_context.parameters.channel;
    request.recomputeReceivingAccount = true;
    // The posting service receives this remark for a refused payment; the activity entry is passed
    // without one.
    request.refusalRemark = PostingTexts::insufficientBalanceRemark();
    request.activity = activity;

    const Result<PostingOutcome> outcome = m_context.posting.post(request);
    if (!outcome)
        return outcome.error();
    if (!outcome->posted())
        return Step::Refused;
    session.setSaldo(outcome->balanceAfter);
    // The receipt later prints amountText, the amount as the holder saw it, not a reformatted
    // amount.
    session.setLastTransaction({outcome->firstNumber, choice.amountText, choice.kindText, choice.receivingAccount});
    return Step::Posted;
}
