/*
 * Builds activity rows from a holder's details and inserts them with bound values. Only
 * placeholders, never the values themselves, go into the SQL text.
 */
#include "core/posting/ActivityLog.h"

#include "core/data/Database.h"

ActivityEntry ActivityEntry::of(const Holder& holder, const QString& kind, Money amount)
{
    ActivityEntry entry;
    entry.account = holder.account;
    entry.card = holder.card;
    entry.name = holder.name;
    entry.className = holder.className;
    entry.kind = kind;
    entry.amount = amount;
    return entry;
}

ActivityLog::ActivityLog(Database& db) : m_db(db) {}

Result<void> ActivityLog::write(const ActivityEntry& entry)
{
    // Both %1 take the same text. With a time set, log_tanggal and log_time each get a "?" bound
    // to `at`; otherwise both read NOW().
    QString sql = QStringLiteral("INSERT INTO log_transaksi SET log_tanggal = %1, log_time = %1, log_user = ?, "
                                 "log_rekening = ?, log_rfid = ?, log_nama = ?, log_kelas = ?, log_transaksi = ?, "
                                 "log_nominal = ?, log_keterangan = ?")
                      .arg(entry.at.isValid() ? QStringLiteral("?") : QStringLiteral("NOW()"));
    QVariantList values;
    // These two values come first because their placeholders come before log_user in the
    // statement.
    if (entry.at.isValid())
        values = {entry.at, entry.at};
    values += QVariantList{boundText(entry.user),  boundText(entry.account),   boundText(entry.card),
                           boundText(entry.name),  boundText(entry.className), boundText(entry.kind),
                           QVariant(entry.amount), boundText(entry.remark)};
    if (!entry.transactionId.isEmpty()) {
        // Appended last, after log_keterangan, so its placeholder matches the value appended after
        // the others.
        sql += QStringLiteral(", log_transid = ?");
        values.append(entry.transactionId);
    }
    return m_db.execPrepared(sql, values);
}
