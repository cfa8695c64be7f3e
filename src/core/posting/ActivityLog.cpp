#include "core/posting/ActivityLog.h"

#include "core/data/Database.h"

namespace {
// The driver sends a null QString as SQL NULL, which NOT NULL text columns refuse.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}
} // namespace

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
    QString sql = QStringLiteral("INSERT INTO log_transaksi SET log_tanggal = NOW(), log_time = NOW(), log_user = ?, "
                                 "log_rekening = ?, log_rfid = ?, log_nama = ?, log_kelas = ?, log_transaksi = ?, "
                                 "log_nominal = ?, log_keterangan = ?");
    QVariantList values = {text(entry.user),      text(entry.account), text(entry.card),       text(entry.name),
                           text(entry.className), text(entry.kind),    QVariant(entry.amount), text(entry.remark)};
    if (!entry.transactionId.isEmpty()) {
        sql += QStringLiteral(", log_transid = ?");
        values.append(entry.transactionId);
    }
    return m_db.exec(sql, values);
}
