/*
 * Changes an account's PIN in one transaction. replace() bounds the session's row-lock wait, then
 * begins and commits the transaction. replaceInTransaction() does the locking proof read, the
 * update when the proof holds, and the activity row in every case. Any error rolls the whole
 * transaction back, so a failed activity write also undoes the new PIN.
 */
#include "core/session/PinReplacement.h"

#include "core/data/Database.h"

#include <QSqlQuery>

PinReplacement::PinReplacement(Database& db, int lockWaitSeconds)
    // A wait the client library gives up on first would look like a lost connection.
    : m_db(db), m_lockWaitSeconds(db.boundedWait(lockWaitSeconds))
{}

Result<bool> PinReplacement::replace(const Request& request)
{
    // Checked before anything runs, so a transaction left open by other code is neither committed
    // nor rolled back here.
    if (m_db.inTransaction())
        return Error{QStringLiteral("The PIN was not changed: another transaction is still open on the connection.")};
    // A row held longer than this by someone else ends the attempt with nothing written.
    if (Result<void> set = m_db.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = ?"), {m_lockWaitSeconds});
        !set)
        return set.error();
    if (Result<void> begun = m_db.beginTransaction(); !begun)
        return begun.error();
    const Result<bool> replaced = replaceInTransaction(request);
    if (!replaced) {
        m_db.rollback();
        return replaced.error();
    }
    // After a failed commit the rollback leaves the connection outside any transaction for the
    // next caller.
    if (Result<void> committed = m_db.commit(); !committed) {
        m_db.rollback();
        return committed.error();
    }
    return replaced;
}

Result<bool> PinReplacement::replaceInTransaction(const Request& request)
{
    bool proven = false;
    // An empty account skips the read: proven stays false, and only the refusal remark is logged.
    if (!request.account.isEmpty()) {
        QString sql = QStringLiteral("SELECT tab_rekening FROM `vovizado-dev`.data_tabungan_master "
                                     "WHERE tab_rekening = ? AND tab_pin = ? AND tab_pin <> ?");
        // The third value makes a blocked account fail the proof even when the typed PIN equals
        // the marker.
        QVariantList values = {request.account, request.pin, kBlockedMarker};
        // With a registration, the proof also needs tab_alternatif to match, so either value being
        // wrong fails it.
        if (request.registration) {
            sql += QStringLiteral(" AND tab_alternatif = ?");
            values.append(*request.registration);
        }
        // The locking read sees the latest committed PIN, and keeps it until the commit.
        Result<QSqlQuery> row = m_db.query(sql + QStringLiteral(" FOR UPDATE"), values);
        if (!row)
            return row.error();
        proven = row->next();
    }
    if (proven) {
        if (Result<void> updated =
                m_db.exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = ? "
                                         "WHERE tab_rekening = ?"),
                          {request.newPin, request.account});
            !updated)
            return updated.error();
    }
    ActivityEntry activity = request.activity;
    // The remark tells the two outcomes apart in the log: the replaced remark when the proof held,
    // otherwise the refused one.
    activity.remark = proven ? request.replacedRemark : request.refusedRemark;
    if (Result<void> logged = ActivityLog(m_db).write(activity); !logged)
        return logged.error();
    return proven;
}
