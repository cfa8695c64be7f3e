#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"
#include "core/report/TransactionReportRow.h"

#include <QList>

// Reads the journal rows of a filter in a stable order (date, then transaction
// number), a bounded chunk at a time, so that memory does not grow with the
// period. The count and every chunk come from one read-only snapshot: the
// number of rows announced is the number of rows read, whatever the kiosks
// post meanwhile.
class JournalReader
{
public:
    JournalReader(Database& db, JournalFilter filter, int chunkSize = 1000);
    ~JournalReader();
    JournalReader(const JournalReader&) = delete;
    JournalReader& operator=(const JournalReader&) = delete;

    // Starts the snapshot and counts the rows.
    Result<void> open();
    qint64 rowCount() const { return m_rowCount; }

    // The next row, numbered from 1; false after the last one.
    Result<bool> next(TransactionReportRow& row);

    // Ends the snapshot (also done by the destructor).
    void close();

private:
    enum class KeyCondition
    {
        None,  // from the period's start
        After, // after the last key handed out
        Equal, // exactly one key
    };
    QString selectText(KeyCondition key, bool withLimit) const;
    // The period and alias condition, and its values in order.
    QString filterCondition() const;
    QVariantList filterValues() const;
    Result<void> fetchChunk();
    Result<void> readRows(const QString& sql, const QVariantList& values);

    Database& m_db;
    JournalFilter m_filter;
    int m_chunkSize;
    bool m_open = false;
    qint64 m_rowCount = 0;
    qint64 m_numbered = 0;
    QList<TransactionReportRow> m_chunk;
    qsizetype m_position = 0;
    bool m_exhausted = false;
    bool m_hasKey = false;
    QDateTime m_lastDate; // the key of the last row handed out
    QString m_lastId;
};
