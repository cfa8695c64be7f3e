/*
 * Reads a filtered period of the journal in chunks, inside one read-only repeatable-read
 * transaction that open() starts and close() rolls back. open() counts the matching rows in that
 * snapshot. next() hands out rows from the current chunk and calls fetchChunk when the chunk runs
 * out. fetchChunk resumes strictly after the (date, transaction number) key of the last row handed
 * out, and it trims a full chunk so that no key's rows are ever split between chunks. open() must
 * succeed before next(), and every query's placeholders are filled in the order filterValues then
 * key values then limit.
 */
#include "core/report/JournalReader.h"

namespace {
const QString kDateText = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

// Chunk sizes below 2 are raised to 2: a request for 0 reads 2 rows at a time.
JournalReader::JournalReader(Database& db, JournalFilter filter, int chunkSize)
    : m_db(db), m_filter(std::move(filter)), m_chunkSize(qMax(2, chunkSize))
{}

JournalReader::~JournalReader()
{
    close();
}

// Transaction numbers are compared and sorted byte by byte, so that the server
// and this reader agree on which rows share a key, whatever the column's collation.
QString JournalReader::selectText(KeyCondition key, bool withLimit) const
{
    // The column order here fixes the indexes 0 to 6 that readRows reads.
    QString sql = QStringLiteral("SELECT trans_id, trans_tanggal, trans_nasabah_nama, trans_nasabah_kelas, "
                                 "trans_jumlah, trans_reg_alias, trans_rekening FROM data_transaksi ") +
                  filterCondition();
    if (key == KeyCondition::After) {
        // Takes four values, date, date, date and number, and matches the rows strictly after that
        // key: those with a later date, or with the same date and a greater number.
        sql += QStringLiteral(" AND trans_tanggal >= ? AND (trans_tanggal > ? OR "
                              "(trans_tanggal = ? AND BINARY trans_id > ?))");
    } else if (key == KeyCondition::Equal) {
        sql += QStringLiteral(" AND trans_tanggal = ? AND BINARY trans_id = ?");
    }
    sql += QStringLiteral(" ORDER BY trans_tanggal, BINARY trans_id");
    if (withLimit)
        sql += QStringLiteral(" LIMIT ?");
    return sql;
}

QString JournalReader::filterCondition() const
{
    // The placeholders here must stay in step with the values filterValues appends, in the same
    // order.
    QString condition = QStringLiteral("WHERE trans_tanggal >= ? AND trans_tanggal < ?");
    if (!m_filter.alias.isEmpty())
        condition += QStringLiteral(" AND trans_reg_alias = ?");
    return condition;
}

QVariantList JournalReader::filterValues() const
{
    // The last day counts whole: every row before midnight of the day after.
    QVariantList values = {m_filter.firstDay.startOfDay().toString(kDateText),
                           m_filter.lastDay.addDays(1).startOfDay().toString(kDateText)};
    if (!m_filter.alias.isEmpty())
        values.append(m_filter.alias);
    return values;
}

Result<void> JournalReader::open()
{
    // Closing first rolls back any earlier snapshot, so the reader can be opened again. The
    // isolation level is set before the transaction begins because SET TRANSACTION governs the
    // next transaction.
    close();
    if (Result<void> set = m_db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        !set)
        return set.error();
    if (Result<void> begun = m_db.beginTransaction(); !begun)
        return begun.error();
    // Set before the count so that the close() on failure rolls the begun transaction back.
    m_open = true;

    Result<QSqlQuery> counted =
        m_db.query(QStringLiteral("SELECT COUNT(*) FROM data_transaksi ") + filterCondition(), filterValues());
    if (!counted) {
        close();
        return counted.error();
    }
    // A result with no row counts as 0.
    m_rowCount = counted->next() ? counted->value(0).toLongLong() : 0;
    // Resets every cursor field so that a reopened reader starts again at the period's first row.
    m_numbered = 0;
    m_chunk.clear();
    m_position = 0;
    m_exhausted = false;
    m_hasKey = false;
    return {};
}

void JournalReader::close()
{
    if (m_open)
        m_db.rollback(); // nothing was written: the snapshot is simply let go
    m_open = false;
}

Result<void> JournalReader::readRows(const QString& sql, const QVariantList& values)
{
    Result<QSqlQuery> result = m_db.query(sql, values);
    if (!result)
        return result.error();
    QSqlQuery& query = result.value();
    // Appends to m_chunk rather than replacing it, so callers clear the chunk first.
    while (query.next()) {
        TransactionReportRow row;
        row.transactionId = query.value(0).toString();
        row.date = query.value(1).toDateTime();
        row.name = query.value(2).toString();
        row.className = query.value(3).toString();
        row.amount = moneyFromDatabase(query.value(4));
        row.alias = query.value(5).toString();
        row.account = query.value(6).toString();
        m_chunk.append(std::move(row));
    }
    return {};
}

Result<void> JournalReader::fetchChunk()
{
    m_chunk.clear();
    m_position = 0;
    QVariantList values = filterValues();
    if (m_hasKey) {
        const QString lastDate = m_lastDate.toString(kDateText);
        // Fills the four key placeholders of KeyCondition::After after the filter values; the
        // limit comes last.
        values << lastDate << lastDate << lastDate << m_lastId;
    }
    values << m_chunkSize;
    if (Result<void> read = readRows(selectText(m_hasKey ? KeyCondition::After : KeyCondition::None, true), values);
        !read)
        return read;
    // A short chunk means the query ran out of rows, so no further query is made once these rows
    // are handed out.
    if (m_chunk.size() < m_chunkSize) {
        m_exhausted = true;
        return {};
    }
    // A full chunk may cut through rows that share the last key; they are read
    // again with the next chunk, which starts after the last key handed out.
    const TransactionReportRow& last = m_chunk.constLast();
    auto sameKey = [&](const TransactionReportRow& row) {
        return row.date == last.date && row.transactionId == last.transactionId;
    };
    // Trimming this chunk would empty it and next() could never move past the key. Instead every
    // row of that key is read with no limit, which may exceed the chunk size; the next fetch
    // starts after the key.
    if (sameKey(m_chunk.constFirst())) {
        // The whole chunk is one key: read that key whole (rare, and bounded by its duplicates).
        const QDateTime date = last.date;
        const QString id = last.transactionId;
        m_chunk.clear();
        return readRows(selectText(KeyCondition::Equal, false), filterValues() << date.toString(kDateText) << id);
    }
    // With a chunk of 1000 whose last 3 rows share a key, 997 rows remain. Those 3 rows open the
    // next chunk because it starts after row 997's different key. The loop stops because the first
    // row's key differs from the last.
    while (sameKey(m_chunk.constLast()))
        m_chunk.removeLast();
    return {};
}

Result<bool> JournalReader::next(TransactionReportRow& row)
{
    if (!m_open)
        return Error{QStringLiteral("The journal reader is not open."), Error::Kind::InvalidInput};
    if (m_position >= m_chunk.size()) {
        if (m_exhausted)
            return false;
        if (Result<void> fetched = fetchChunk(); !fetched)
            return fetched.error();
        // A fetch that finds nothing ends the reading at once.
        if (m_chunk.isEmpty())
            return false;
    }
    row = std::move(m_chunk[m_position++]);
    // The numbering runs on across chunks, so rows are numbered 1 to rowCount.
    row.number = ++m_numbered;
    // Records the key of the row just handed out; fetchChunk resumes after it.
    m_hasKey = true;
    m_lastDate = row.date;
    m_lastId = row.transactionId;
    return true;
}
