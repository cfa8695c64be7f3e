#pragma once

#include "core/data/Amount.h"
#include "core/data/Holder.h"
#include "core/data/Result.h"

#include <QDateTime>
#include <QString>

class Database;

// One row of the activity log (`log_transaksi`): every attempt at a service,
// successful or not, leaves one.
struct ActivityEntry
{
    QString account;       // log_rekening
    QString card;          // log_rfid
    QString name;          // log_nama
    QString className;     // log_kelas
    QString kind;          // log_transaksi: the service or product as the holder chose it
    Money amount = 0;      // log_nominal
    QString remark;        // log_keterangan: the outcome as the holder was told
    QString transactionId; // log_transid; empty leaves the column out (NULL)
    QString user;          // log_user; the kiosk has no user of its own
    // When the attempt happened, for a row written later than that (the
    // kiosk's clock); empty: the server's NOW() as the row is written.
    QDateTime at;

    // The attempt of `holder` at a service or product `kind` for `amount`; the
    // remark is filled in once the outcome is known.
    static ActivityEntry of(const Holder& holder, const QString& kind, Money amount);
};

// Writes activity rows on the connection it is given, inside whatever
// transaction that connection is in.
class ActivityLog
{
public:
    explicit ActivityLog(Database& db);

    Result<void> write(const ActivityEntry& entry);

private:
    Database& m_db;
};
