/*
 * Counts an account's wrong-PIN rows in the activity log within a sliding window of the server's
 * clock and compares the count with the configured attempts. recordWrongPin() writes the rows that
 * later counts see.
 */
#include "core/session/PinAttempts.h"

#include "core/data/Database.h"
#include "core/posting/PostingTexts.h"

#include <QSqlQuery>

PinAttempts::PinAttempts(Database& db, const PinLockoutSettings& settings) : m_db(db), m_settings(settings) {}

QString PinAttempts::countingQuery()
{
    // The server's clock, not the kiosk's: every kiosk must see the same window.
    return QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_rekening = ? "
                          "AND log_keterangan IN (?, ?, ?) AND log_time >= NOW() - INTERVAL ? MINUTE");
}

QVariantList PinAttempts::countingValues(const QString& account) const
{
    // The order follows the placeholders: the account, the three remarks for the IN list, then the
    // window length in minutes.
    return {account, PostingTexts::wrongPinRemark(), kWrongOldPinRemark, kFailedBlockRemark, m_settings.minutes};
}

Result<bool> PinAttempts::lockedOut(const QString& account)
{
    if (account.isEmpty())
        return false;
    Result<QSqlQuery> row = m_db.query(countingQuery(), countingValues(account));
    if (!row)
        return row.error();
    // COUNT(*) always yields one row, so a missing row is treated as an error rather than as zero.
    if (!row->next())
        return Error{QStringLiteral("The wrong PINs of account %1 could not be counted.").arg(account)};
    // For example, with attempts 3, a count of 3 or more locks the account, while 2 lets the check
    // go on.
    return row->value(0).toInt() >= m_settings.attempts;
}

Result<void> PinAttempts::recordWrongPin(ActivityEntry attempt)
{
    attempt.remark = PostingTexts::wrongPinRemark();
    return ActivityLog(m_db).write(attempt);
}
