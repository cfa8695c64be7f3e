/*
 * Serves a list of monthly dues to Qt views as a flat table. setDues swaps in the rows under a
 * model reset, and data and headerData route display text through text() and alignment through
 * alignment(), so each column's cells and header line up alike. Amounts are formatted with the
 * amount format copied at construction.
 */
#include "ui/services/dues/DuesTableModel.h"

DuesTableModel::DuesTableModel(const AmountFormat& amountFormat, QObject* parent)
    : QAbstractTableModel(parent), m_amountFormat(amountFormat)
{}

void DuesTableModel::setDues(const QList<MonthlyDues>& dues)
{
    // The reset tells attached views to drop their cached rows and re-query, so none reads an
    // index past the new list's end.
    beginResetModel();
    m_dues = dues;
    endResetModel();
}

int DuesTableModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: any valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_dues.size());
}

int DuesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::Alignment DuesTableModel::alignment(int column)
{
    switch (column) {
    case Period:
    case Remark:
        return Qt::AlignCenter;
    case SchoolFee:
    case MealFee:
    case Total:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString DuesTableModel::text(const MonthlyDues& dues, int column) const
{
    switch (column) {
    case Period:
        return dues.period;
    case MonthName:
        return dues.monthName;
    case SchoolFee:
        return m_amountFormat.format(dues.schoolFee);
    case MealFee:
        return m_amountFormat.format(dues.mealFee);
    case Total:
        return m_amountFormat.format(dues.total);
    case Remark:
        return dues.remark;
    default:
        return {};
    }
}

QVariant DuesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_dues.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(m_dues.at(index.row()), index.column());
    case Qt::TextAlignmentRole:
        // Marker falls to the default case, left-aligned like the month name.
        return int(alignment(index.column()));
    default:
        return {};
    }
}

QVariant DuesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no headers; only column titles are given.
    if (orientation != Qt::Horizontal)
        return {};
    static const QStringList headers = {QStringLiteral("V"),      QStringLiteral("Periode"), QStringLiteral("Bulan"),
                                        QStringLiteral("Pondok"), QStringLiteral("Makan"),   QStringLiteral("Jumlah"),
                                        QStringLiteral("Ket")};
    switch (role) {
    case Qt::DisplayRole:
        // value() yields an empty string for a section outside the seven titles.
        return headers.value(section);
    case Qt::TextAlignmentRole:
        return int(alignment(section));
    default:
        return {};
    }
}
