#include "core/posting/PostingService.h"

#include "core/KioskLog.h"
#include "core/data/Database.h"
#include "core/posting/NumberingLock.h"
#include "core/posting/TransactionNumbering.h"
#include "core/session/Clock.h"

#include <QElapsedTimer>

namespace {
// A lost connection reported within this time dropped at once (a stale or
// killed session); a later report means the server stopped answering.
constexpr qint64 kQuickFailureMillis = 1000;

QString nothingPosted(const QString& why)
{
    return QStringLiteral("The transaction failed and nothing was posted: %1").arg(why);
}

Result<void> validate(const PostingRequest& request)
{
    QString problem;
    if (request.amount <= 0)
        problem = QStringLiteral("the amount must be above zero");
    else if (request.payer.account.isEmpty())
        problem = QStringLiteral("no payer account");
    else if (request.receivingAccount.isEmpty())
        problem = QStringLiteral("no receiving account");
    else if (request.receivingAccount == request.payer.account)
        problem = QStringLiteral("the payer and the receiving account are the same");
    else if (request.debitDescription.isEmpty() || request.creditDescription.isEmpty())
        problem = QStringLiteral("a ledger description is missing");
    if (problem.isEmpty())
        return {};
    return Error{nothingPosted(QStringLiteral("the posting request is not valid (%1).").arg(problem)),
                 Error::Kind::InvalidInput};
}
} // namespace

PostingService::PostingService(Database& db, const Clock& clock, int lockWaitSeconds)
    : m_db(db), m_clock(clock), m_lockWaitSeconds(qMax(1, lockWaitSeconds))
{}

QString PostingService::busyMessage()
{
    return QStringLiteral("The database server is busy with another transaction; nothing was posted. "
                          "Please try again in a moment.");
}

int PostingService::lockWaitSeconds() const
{
    return m_db.boundedWait(m_lockWaitSeconds);
}

namespace {
const QString kOutcomeUnknownPrefix =
    QStringLiteral("The connection to the database server was lost while the transaction was being committed");
}

Result<PostingOutcome> PostingService::post(const PostingRequest& request)
{
    m_action.start();
    Result<PostingOutcome> outcome = attempt(request);
    // A transaction the server rolled back for a conflicting one (on a
    // cluster: another node's commit on the numbering row) left nothing
    // behind; it runs again from the start, a few times, within the
    // holder's wait.
    for (int retry = 1; !outcome && outcome.error().kind == Error::Kind::Conflict && retry <= kConflictRetries &&
                        m_action.elapsed() < qint64(m_db.settings().readTimeoutSeconds) * 1000 / 2;
         ++retry) {
        ++m_conflictRetries;
        qCInfo(lcPosting, "A posting was rolled back for a conflicting transaction; running it again (%d of %d).",
               retry, kConflictRetries);
        outcome = attempt(request);
    }
    if (!outcome && outcome.error().kind == Error::Kind::Conflict)
        recordFailure(request, outcome.error());
    logOutcome(request, outcome);
    // Rows an earlier failure could not write go now, outside any transaction,
    // if the server answers (with their own times).
    flushPendingActivity();
    return outcome;
}

namespace {
QString statusName(PostingOutcome::Status status)
{
    switch (status) {
    case PostingOutcome::Status::Posted:
        return QStringLiteral("posted");
    case PostingOutcome::Status::Refused:
        return QStringLiteral("refused: balance too low");
    case PostingOutcome::Status::OverTransferLimit:
        return QStringLiteral("refused: over the transfer limit");
    case PostingOutcome::Status::ReceiverNotAllowed:
        return QStringLiteral("refused: receiving account not a student's");
    case PostingOutcome::Status::OverSpendingQuota:
        return QStringLiteral("refused: over the spending limit");
    case PostingOutcome::Status::NoOrderNumberLeft:
        return QStringLiteral("refused: no order number left today");
    }
    return QStringLiteral("unknown");
}

QString errorName(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Busy:
        return QStringLiteral("not posted, server busy");
    case Error::Kind::ConnectionLost:
        return QStringLiteral("not posted, connection lost");
    case Error::Kind::OutcomeUnknown:
        return QStringLiteral("OUTCOME UNKNOWN");
    case Error::Kind::Conflict:
        return QStringLiteral("not posted, conflicting transactions");
    case Error::Kind::Refused:
    case Error::Kind::InvalidInput:
        return QStringLiteral("not posted, refused");
    case Error::Kind::Failed:
        break;
    }
    return QStringLiteral("not posted, failed");
}
} // namespace

void PostingService::logOutcome(const PostingRequest& request, const Result<PostingOutcome>& outcome)
{
    // The request holds no PIN; the kind is the activity log's (product, TRANSFER, ...).
    const QString what = QStringLiteral("\"%1\" %2 from %3 to %4")
                             .arg(request.activity.kind, QString::number(request.amount), request.payer.account,
                                  request.receivingAccount);
    if (!outcome) {
        qCWarning(lcPosting, "%s: %s: %s", qPrintable(what), qPrintable(errorName(outcome.error().kind)),
                  qPrintable(outcome.error().message));
    } else if (outcome->posted()) {
        const QString order =
            outcome->orderNumber.isEmpty() ? QString() : QStringLiteral(", order ") + outcome->orderNumber;
        qCInfo(lcPosting, "%s/%s %s%s: posted", qPrintable(outcome->firstNumber), qPrintable(outcome->secondNumber),
               qPrintable(what), qPrintable(order));
    } else {
        qCInfo(lcPosting, "%s: %s", qPrintable(what), qPrintable(statusName(outcome->status)));
    }
}

Result<PostingOutcome> PostingService::attempt(const PostingRequest& request)
{
    if (Result<void> valid = validate(request); !valid)
        return valid.error();
    if (m_db.inTransaction())
        return Error{nothingPosted(QStringLiteral("another transaction is still open on the connection."))};

    NumberingLock lock(m_db);
    Result<void> locked = lock.begin(lockWaitSeconds());
    if (!locked && locked.error().kind == Error::Kind::ConnectionLost && m_action.elapsed() < kQuickFailureMillis) {
        // Nothing is written yet: a connection that went stale while the kiosk
        // stood idle fails at once and is reopened once. One that failed
        // slowly (a server that stopped answering) is not tried again, so the
        // holder waits at most one read timeout and one connect timeout.
        locked = lock.begin(lockWaitSeconds());
    }
    if (!locked) {
        if (locked.error().kind == Error::Kind::Busy) {
            recordFailure(request, locked.error());
            return Error{busyMessage(), Error::Kind::Busy};
        }
        return failed(request, locked.error());
    }

    Result<PostingOutcome> outcome = writeRows(request, lock);
    if (!outcome) {
        abandon(lock, outcome.error());
        return failed(request, outcome.error());
    }

    if (!outcome->posted()) {
        m_db.rollback();
        lock.release();
        if (Result<void> logged = logActivity(request, refusalRemark(request, outcome->status)); !logged)
            outcome->activityLogError = logged.error().message;
        return outcome;
    }

    QElapsedTimer committing;
    committing.start();
    if (Result<void> committed = lock.commit(); !committed) {
        if (committed.error().kind == Error::Kind::ConnectionLost) {
            lock.forget();
            // A commit that timed out leaves no time to ask the ledger within
            // the holder's bounded wait.
            if (committing.elapsed() >= kQuickFailureMillis) {
                m_db.close();
                return outcomeUnknown(committed.error());
            }
            return confirmAfterLostCommit(request, *outcome, committed.error());
        }
        abandon(lock, committed.error());
        // Running again a posting that did commit would charge the holder
        // twice, so the ledger is asked first, whatever the cluster answered
        // to the COMMIT.
        if (committed.error().kind == Error::Kind::Conflict && debitStored(request, *outcome) > 0)
            return outcome;
        return failed(request, committed.error());
    }
    return outcome;
}

int PostingService::debitStored(const PostingRequest& request, const PostingOutcome& outcome)
{
    Result<QSqlQuery> found =
        m_db.query(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ? "
                                  "AND trans_kode = '14' AND trans_rekening = ? AND trans_ob_rekening = ? "
                                  "AND trans_jumlah_keluar = ?"),
                   {outcome.firstNumber, request.payer.account, request.receivingAccount, QVariant(request.amount)});
    return found && found->next() ? found->value(0).toInt() : -1;
}

Result<PostingOutcome> PostingService::writeRows(const PostingRequest& request, NumberingLock& lock)
{
    // Runs in the transaction lock.begin() started. Another kiosk holds the
    // payer's row only while it holds the numbering lock too; anything else
    // (the back office) waits no longer than the lock's wait, which begin()
    // made the session's.

    // One round trip locks the payer's row and reads, afresh and with the row
    // locked, everything the posting needs: the day's highest transaction
    // number (read under the numbering lock, so no other kiosk can take the
    // next one), the spendable balance, whether the receiving account exists
    // and is a student's (NULL: no such account), and the transfer limit or
    // spending quota left today where they apply. With the row locked, no
    // other posting of this payer can spend the same money or limit before
    // this one commits. The subqueries lock nothing.
    const QDate day = m_clock.now().date();
    QString checks = QStringLiteral("SELECT (%1), `vovizado-dev`.GetTabSaldoAktif(p.tab_rekening, CURDATE()), "
                                    "(SELECT r.tab_rfid IS NOT NULL FROM `vovizado-dev`.data_tabungan_master r "
                                    "WHERE r.tab_rekening = ?)")
                         .arg(TransactionNumbering::countingQuery());
    if (request.transferToStudent)
        checks += QStringLiteral(", `vovizado-dev`.GetTabTransferLimit(p.tab_rekening, CURDATE())");
    if (request.shopOrder)
        checks += QStringLiteral(", `vovizado-dev`.GetJajanKuotaSisa(p.tab_rekening)");
    checks += QStringLiteral(" FROM `vovizado-dev`.data_tabungan_master p WHERE p.tab_rekening = ? FOR UPDATE");
    QVariantList values = TransactionNumbering::countingValues(day);
    values << request.receivingAccount << request.payer.account;
    Result<StatementRows> read = m_db.queryPrepared(checks, values);
    if (!read)
        return read.error();
    if (!read->next())
        return Error{QStringLiteral("the payer's account %1 does not exist.").arg(request.payer.account)};
    const QVariant highestNumber = read->value(0);
    const Money balance = moneyFromDatabase(read->value(1));
    const QVariant receiverIsStudent = read->value(2);
    const Money limitOrQuota = request.transferToStudent || request.shopOrder ? moneyFromDatabase(read->value(3)) : 0;

    PostingOutcome outcome;
    if (request.transferToStudent) {
        // The destination was looked up when the holder typed it; it must
        // still be a student's account now.
        if (receiverIsStudent.isNull() || !receiverIsStudent.toBool()) {
            outcome.status = PostingOutcome::Status::ReceiverNotAllowed;
            return outcome;
        }
        outcome.transferLimitLeft = limitOrQuota;
        if (request.amount > outcome.transferLimitLeft) {
            outcome.status = PostingOutcome::Status::OverTransferLimit;
            return outcome;
        }
    } else if (receiverIsStudent.isNull()) {
        // Money credited to an account the ledger does not know would be lost.
        return Error{QStringLiteral("the receiving account %1 does not exist.").arg(request.receivingAccount)};
    }

    outcome.balanceBefore = balance;
    outcome.balanceAfter = outcome.balanceBefore - request.amount;
    // A payment that would leave nothing at all is refused too.
    if (outcome.balanceAfter <= 0) {
        outcome.status = PostingOutcome::Status::Refused;
        return outcome;
    }

    if (request.shopOrder) {
        outcome.spendingQuotaLeft = limitOrQuota;
        if (request.amount > outcome.spendingQuotaLeft) {
            outcome.status = PostingOutcome::Status::OverSpendingQuota;
            return outcome;
        }
    }

    // Both numbers are settled before the first row, so a day that has room
    // for only one of them refuses before anything is written.
    Result<QString> first = TransactionNumbering::nextAfter(highestNumber, day);
    if (!first)
        return first.error();
    Result<QString> second = TransactionNumbering::following(*first);
    if (!second)
        return second.error();
    outcome.firstNumber = *first;
    outcome.secondNumber = *second;
    if (Result<void> recorded = lock.recordTaken({outcome.firstNumber, outcome.secondNumber}); !recorded)
        return recorded.error();

    if (request.shopOrder) {
        if (!request.shopOrder->writeOrder)
            return Error{QStringLiteral("the shop order has no rows to write.")};
        Result<std::optional<QString>> order = request.shopOrder->writeOrder(m_db);
        if (!order)
            return order.error();
        if (!order->has_value()) {
            outcome.status = PostingOutcome::Status::NoOrderNumberLeft;
            return outcome;
        }
        outcome.orderNumber = **order;
    }

    const QString kuitansi = request.shopOrder ? QStringLiteral("trans_kuitansi = ?, ") : QString();
    QVariantList debit = {outcome.firstNumber,
                          boundText(request.payer.account),
                          boundText(request.payer.customerNumber),
                          boundText(request.channel),
                          boundText(request.payer.card),
                          QVariant(request.amount),
                          QVariant(outcome.balanceAfter),
                          boundText(request.receivingAccount),
                          boundText(request.debitDescription)};
    if (request.shopOrder)
        debit.append(boundText(outcome.orderNumber));
    debit.append(boundText(request.alias));
    if (Result<void> r = m_db.execPrepared(
            QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = ?, trans_tanggal = NOW(), "
                           "trans_kode = '14', trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, "
                           "trans_channel = ?, trans_rfid = ?, trans_jumlah_keluar = ?, trans_saldo_akhir = ?, "
                           "trans_ob_jenis = 1, trans_ob_rekening = ?, trans_uraian = ?, %1trans_status = 0, "
                           "trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = ?")
                .arg(kuitansi),
            debit);
        !r)
        return r.error();

    if (Result<void> r = m_db.execPrepared(
            QStringLiteral("INSERT INTO data_transaksi SET trans_id = ?, trans_tanggal = NOW(), trans_kode = '14', "
                           "trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, trans_nasabah_nama = ?, "
                           "trans_nasabah_kelas = ?, trans_channel = ?, trans_rfid = ?, trans_jumlah = ?, "
                           "trans_saldo_awal = ?, trans_saldo_akhir = ?, trans_uraian = ?, trans_status = 0, "
                           "trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = '', trans_version = ?"),
            {outcome.firstNumber, boundText(request.payer.account), boundText(request.payer.customerNumber),
             boundText(request.payer.name), boundText(request.payer.className), boundText(request.channel),
             boundText(request.payer.card), QVariant(request.amount), QVariant(outcome.balanceBefore),
             QVariant(outcome.balanceAfter), boundText(request.debitDescription), boundText(request.journalVersion)});
        !r)
        return r.error();

    if (request.shopOrder) {
        if (Result<void> r = m_db.execPrepared(
                QStringLiteral("INSERT INTO `aio-pelnu`.data_transaksi SET trans_id = ?, trans_tanggal = NOW(), "
                               "trans_kode = '14', trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, "
                               "trans_order = ?, trans_nasabah_nama = ?, trans_nasabah_kelas = ?, trans_channel = ?, "
                               "trans_rfid = ?, trans_jumlah = ?, trans_saldo_awal = ?, trans_saldo_akhir = ?, "
                               "trans_uraian = ?, trans_kirim = ?, trans_status = 0, trans_reg_date = NOW(), "
                               "trans_reg_time = NOW(), trans_reg_alias = '', trans_version = ?"),
                {outcome.firstNumber, boundText(request.payer.account), boundText(request.payer.customerNumber),
                 boundText(outcome.orderNumber), boundText(request.payer.name), boundText(request.payer.className),
                 boundText(request.channel), boundText(request.payer.card), QVariant(request.amount),
                 QVariant(outcome.balanceBefore), QVariant(outcome.balanceAfter), boundText(request.debitDescription),
                 boundText(request.shopOrder->delivery), boundText(request.journalVersion)});
            !r)
            return r.error();
    }

    if (Result<void> r = logActivity(request, PostingTexts::successRemark(), outcome.firstNumber); !r)
        return r.error();

    QVariantList credit = {outcome.secondNumber,
                           boundText(request.receivingAccount),
                           boundText(request.payer.customerNumber),
                           boundText(request.channel),
                           boundText(request.payer.card),
                           QVariant(request.amount),
                           boundText(request.payer.account),
                           boundText(request.creditDescription)};
    if (request.shopOrder)
        credit.append(boundText(outcome.orderNumber));
    credit.append(boundText(request.alias));
    if (Result<void> r = m_db.execPrepared(
            QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = ?, trans_tanggal = NOW(), "
                           "trans_kode = '15', trans_kantor = '01', trans_rekening = ?, trans_nasabah = ?, "
                           "trans_channel = ?, trans_rfid = ?, trans_jumlah_masuk = ?, trans_ob_jenis = 1, "
                           "trans_ob_rekening = ?, trans_uraian = ?, %1trans_status = 0, trans_reg_date = NOW(), "
                           "trans_reg_time = NOW(), trans_reg_alias = ?")
                .arg(kuitansi),
            credit);
        !r)
        return r.error();

    const QString recompute = QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah(?)");
    if (Result<void> r = m_db.execPrepared(recompute, {request.payer.account}); !r)
        return r.error();
    if (request.recomputeReceivingAccount) {
        if (Result<void> r = m_db.execPrepared(recompute, {request.receivingAccount}); !r)
            return r.error();
    }

    outcome.status = PostingOutcome::Status::Posted;
    return outcome;
}

Result<PostingOutcome> PostingService::confirmAfterLostCommit(const PostingRequest& request,
                                                              const PostingOutcome& outcome, const Error& commitError)
{
    // The commit may or may not have happened. Closing the connection makes the
    // server end the old session, which drops its numbering lock only after the
    // commit (if any) is complete; once this kiosk holds the lock again, the
    // ledger tells the truth about the debit row.
    m_db.close();
    const Error unknown = outcomeUnknown(commitError);
    NumberingLock lock(m_db);
    if (!lock.begin(lockWaitSeconds()))
        return unknown;
    const int stored = debitStored(request, outcome);
    m_db.rollback();
    lock.release();
    if (stored < 0)
        return unknown;
    if (stored > 0)
        return outcome;
    return failed(request, commitError);
}

void PostingService::abandon(NumberingLock& lock, const Error& error)
{
    if (error.connectionLost()) {
        // The server rolls back and drops the lock when it sees the session end;
        // closing makes sure it does even if the socket is only half dead.
        m_db.close();
        lock.forget();
        return;
    }
    m_db.rollback();
    lock.release();
}

QString PostingService::refusalRemark(const PostingRequest& request, PostingOutcome::Status status)
{
    switch (status) {
    case PostingOutcome::Status::OverTransferLimit:
        return PostingTexts::overTransferLimitRemark();
    case PostingOutcome::Status::ReceiverNotAllowed:
        return PostingTexts::receiverNotAllowedRemark();
    case PostingOutcome::Status::OverSpendingQuota:
        return PostingTexts::overSpendingQuotaRemark();
    case PostingOutcome::Status::NoOrderNumberLeft:
        return PostingTexts::noOrderNumberLeftRemark();
    case PostingOutcome::Status::Posted:
    case PostingOutcome::Status::Refused:
        break;
    }
    return request.refusalRemark;
}

Result<void> PostingService::logActivity(const PostingRequest& request, const QString& remark, const QString& number)
{
    ActivityEntry entry = request.activity;
    entry.remark = remark;
    entry.transactionId = number;
    return ActivityLog(m_db).write(entry);
}

Error PostingService::outcomeUnknown(const Error& commitError)
{
    return Error{kOutcomeUnknownPrefix + QStringLiteral(", and whether it was posted could not be checked (%1). "
                                                        "Check the balance before trying again.")
                                             .arg(commitError.message),
                 Error::Kind::OutcomeUnknown};
}

Error PostingService::failed(const PostingRequest& request, const Error& error)
{
    // A conflict may run again; post() records it if it gives up.
    if (error.kind != Error::Kind::Conflict)
        recordFailure(request, error);
    return Error{nothingPosted(error.message), error.kind};
}

void PostingService::recordFailure(const PostingRequest& request, const Error& error)
{
    // Recorded after the rollback, on its own. Reconnecting for it fits the
    // holder's bounded wait only when the failure came before a read timeout
    // had passed; otherwise the row is kept for later.
    ActivityEntry entry = request.activity;
    entry.remark = PostingTexts::failureRemark();
    entry.at = m_clock.now();
    const bool timeLeft = m_action.elapsed() < qint64(m_db.settings().readTimeoutSeconds) * 1000;
    const bool written = (timeLeft || !error.connectionLost()) && ActivityLog(m_db).write(entry).ok();
    if (!written) {
        m_pendingActivity.append(entry);
        qCWarning(lcPosting,
                  "A failed posting's activity row is kept until the database server answers again (%lld kept).",
                  static_cast<long long>(m_pendingActivity.size()));
    }
}

int PostingService::flushPendingActivity()
{
    while (!m_pendingActivity.isEmpty() && m_db.isOpen() && !m_db.inTransaction()) {
        if (!ActivityLog(m_db).write(m_pendingActivity.first()))
            break;
        m_pendingActivity.removeFirst();
    }
    return int(m_pendingActivity.size());
}
