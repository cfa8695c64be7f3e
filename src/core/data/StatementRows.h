#pragma once

#include <QList>
#include <QVariant>

// What one run of a kept statement returned, read like a forward-only query:
// next() moves to the following row, value() reads a column of it. Integers
// come as numbers and every other value as its text (a DECIMAL as its digits),
// SQL NULL as a null QVariant.
class StatementRows
{
public:
    StatementRows() = default;
    StatementRows(QList<QVariantList> rows, qint64 rowsAffected) : m_rows(std::move(rows)), m_rowsAffected(rowsAffected)
    {}

    bool next() { return ++m_at < m_rows.size(); }
    QVariant value(int column) const
    {
        return m_at >= 0 && m_at < m_rows.size() ? m_rows.at(m_at).value(column) : QVariant();
    }
    // Rows an INSERT, UPDATE or DELETE changed.
    qint64 numRowsAffected() const { return m_rowsAffected; }

private:
    QList<QVariantList> m_rows;
    qint64 m_rowsAffected = 0;
    qsizetype m_at = -1;
};
