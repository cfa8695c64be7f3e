#pragma once

#include "core/data/Result.h"
#include "core/posting/PostingOutcome.h"
#include "core/posting/PostingRequest.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

class Clock;
class Database;
class NumberingLock;

// Posts one money movement from a savings account: the debit ledger row, the
// journal row(s), the activity row, the credit ledger row and the server's
// balance recomputation, as one database transaction under the numbering lock.
// Either every row is committed or none is. The balance check uses the
// spendable balance read afresh inside the transaction, with the payer's
// account row locked, so two kiosks cannot both spend the same money.
//
// The service only writes rows and returns what happened; refreshing the
// screen, printing the receipt and telling the holder are the caller's.
class PostingService
{
public:
    static constexpr int kDefaultLockWaitSeconds = 5;
    // Runs again of a posting the server rolled back for a conflicting one.
    static constexpr int kConflictRetries = 3;

    // `lockWaitSeconds` bounds every wait for another kiosk: the numbering lock
    // and the payer's account row. It is kept below the connection's read timeout.
    PostingService(Database& db, const Clock& clock, int lockWaitSeconds = kDefaultLockWaitSeconds);

    // Posted or Refused; an Error whenever anything went wrong, in which case
    // nothing of the posting is stored (the message says so) and, when the
    // server still answers, an activity row with PostingTexts::failureRemark()
    // records the attempt. The error's kind is Busy when another kiosk kept
    // the numbering lock, and OutcomeUnknown when the connection dropped during
    // the commit and the ledger could not be asked afterwards: the posting may
    // or may not stand then.
    Result<PostingOutcome> post(const PostingRequest& request);

    // The error text when another kiosk held the numbering lock for longer than the wait.
    static QString busyMessage();

    // Activity rows of failed postings that could not be written when the
    // server stopped answering: kept, and written (with the time of the
    // attempt) once the server answers again, at the next posting or flush.
    int pendingActivityRows() const { return int(m_pendingActivity.size()); }
    // Writes the kept rows, oldest first, on an open connection only: a
    // flush never waits for a reconnect. Returns how many are still kept.
    int flushPendingActivity();

    // Postings run again after a conflict, since this service was made.
    int conflictRetries() const { return m_conflictRetries; }

private:
    int lockWaitSeconds() const;
    Result<PostingOutcome> attempt(const PostingRequest& request);
    static void logOutcome(const PostingRequest& request, const Result<PostingOutcome>& outcome);
    Result<PostingOutcome> writeRows(const PostingRequest& request, NumberingLock& lock);
    Result<PostingOutcome> confirmAfterLostCommit(const PostingRequest& request, const PostingOutcome& outcome,
                                                  const Error& commitError);
    void abandon(NumberingLock& lock, const Error& error);
    // How many debit rows of this posting the ledger holds; -1 when it could not be asked.
    int debitStored(const PostingRequest& request, const PostingOutcome& outcome);
    static QString refusalRemark(const PostingRequest& request, PostingOutcome::Status status);
    Result<void> logActivity(const PostingRequest& request, const QString& remark, const QString& number = {});
    Error failed(const PostingRequest& request, const Error& error);
    // The failure's activity row: written now when that fits the holder's
    // wait and the server answers, else kept for later.
    void recordFailure(const PostingRequest& request, const Error& error);
    static Error outcomeUnknown(const Error& commitError);

    Database& m_db;
    const Clock& m_clock;
    int m_lockWaitSeconds;
    QList<ActivityEntry> m_pendingActivity;
    QElapsedTimer m_action; // since the holder's posting began
    int m_conflictRetries = 0;
};
