/*
 * Moves money from the session holder's account to another student's account. lookUp serves the
 * screen while the holder types. process trusts the screen's last lookup and runs its checks in
 * the order Status lists them, then the lockout and PIN check. It then hands a PostingRequest with
 * both legs' texts to the posting. The session's balance is set twice: first from the PIN check's
 * fresh read, then from the posting's result.
 */
#include "core/services/transfer/TransferService.h"

#include "core/KioskParts.h"
#include "core/posting/PostingRequest.h"
#include "core/posting/PostingTexts.h"
#include "core/session/CardCheck.h"
#include "core/session/PinAttempts.h"

#include <QSqlQuery>

TransferService::TransferService(KioskParts& parts) : m_parts(parts) {}

Result<std::optional<TransferService::Destination>> TransferService::lookUp(const QString& account)
{
    // An incomplete number never reaches the database and comes back empty, as an unknown account
    // does.
    if (!isCompleteAccount(account))
        return std::optional<Destination>();
    Result<QSqlQuery> row =
        m_parts.database().query(QStringLiteral("SELECT `vovizado-dev`.GetNasabahNama(tab_nasabah) as Nama, "
                                                "`vovizado-dev`.GetNasabahKelas(tab_nasabah) as Kelas "
                                                "FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?"),
                                 {account});
    if (!row)
        return row.error();
    // No row gives an empty result; of several rows, only the first is read.
    if (!row->next())
        return std::optional<Destination>();
    return std::optional<Destination>(
        Destination{row->value(QStringLiteral("Nama")).toString(), row->value(QStringLiteral("Kelas")).toString()});
}

Result<TransferService::Status> TransferService::process(const Request& request)
{
    KioskSession& session = m_parts.session();
    const Holder holder = session.holder();
    if (request.pin.isEmpty())
        return Status::PinMissing;
    if (request.destination.isEmpty())
        return Status::DestinationMissing;
    // The session holds one account number, so the holder's own account is
    // refused here under the same words.
    if (!isCompleteAccount(request.destination) || request.destination == holder.account ||
        request.destinationName.trimmed().isEmpty())
        return Status::DestinationInvalid;
    // process does not query the account again; the screen's last lookup state decides.
    if (request.lookup != LookupState::Valid)
        return Status::DestinationNotFound;
    // Example: an amount of 0 or -500 ends here, as does an empty box.
    if (!request.amount || *request.amount <= 0)
        return Status::InvalidAmount;
    const Money amount = *request.amount;
    // The limit read when the session opened; the posting checks the one left now.
    if (amount > session.transferLimit())
        return Status::OverLimit;

    PinAttempts attempts = m_parts.pinAttempts();
    const Result<bool> locked = attempts.lockedOut(holder.account);
    if (!locked)
        return locked.error();
    if (*locked)
        return Status::PinLockedOut;
    const Result<std::optional<Money>> balance = verifyPin(m_parts.database(), holder.account, request.pin);
    if (!balance)
        return balance.error();
    if (!balance->has_value()) {
        // The wrong PIN is logged with the amount asked for.
        if (const Result<void> logged = attempts.recordWrongPin(ActivityEntry::of(holder, request.kindText, amount));
            !logged)
            return logged.error();
        return Status::WrongPin;
    }
    // This is set before posting, so even a refused posting leaves the session with the balance
    // the PIN check just read.
    session.setBalance(**balance);

    PostingRequest posting = PostingRequest::of(holder, request.destination, amount, request.kindText);
    posting.debitDescription = PostingTexts::transferDebitDescription(request.destination, request.destinationName);
    posting.creditDescription = PostingTexts::transferCreditDescription(holder.account, holder.name);
    posting.channel = m_parts.parameters().channel;
    posting.recomputeReceivingAccount = true;
    posting.transferToStudent = true;
    posting.refusalRemark = PostingTexts::insufficientBalanceRemark();
    const Result<PostingOutcome> posted = m_parts.posting().post(posting);
    if (!posted)
        return posted.error();
    // Refusals map to the screen's words: the transfer limit left today becomes OverLimit, and a
    // refused receiver becomes DestinationInvalid.
    switch (posted->status) {
    case PostingOutcome::Status::Refused:
    // A transfer posts with neither a shop order nor its quota check.
    case PostingOutcome::Status::OverSpendingQuota:
    case PostingOutcome::Status::NoOrderNumberLeft:
        return Status::InsufficientBalance;
    case PostingOutcome::Status::OverTransferLimit:
        return Status::OverLimit;
    case PostingOutcome::Status::ReceiverNotAllowed:
        return Status::DestinationInvalid;
    case PostingOutcome::Status::Posted:
        break;
    }
    session.setBalance(posted->balanceAfter);
    // The receipt names kReceiptKind rather than the attempt's kindText, and shows the amount as
    // typed.
    session.setLastTransaction({posted->firstNumber, request.amountText, kReceiptKind, request.destination});
    return Status::Posted;
}
