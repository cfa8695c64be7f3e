#pragma once

#include "core/data/Amount.h"
#include "core/data/BackOfficeRoutines.h"

#include <QAbstractTableModel>
#include <QList>

// The dues list, one row per month in the order it is given: a hidden first
// column, the period, the month's name, the school fee, the meal money, their
// total and the remark. Amounts are shown "#,##0" and right-aligned.
class DuesTableModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DuesTableModel)

public:
    enum Column
    {
        Marker, // "V": always empty, hidden
        Period,
        MonthName,
        SchoolFee,
        MealFee,
        Total,
        Remark,
        ColumnCount
    };

    explicit DuesTableModel(const AmountFormat& amountFormat, QObject* parent = nullptr);

    void setDues(const QList<MonthlyDues>& dues);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static Qt::Alignment alignment(int column);
    QString text(const MonthlyDues& dues, int column) const;

    AmountFormat m_amountFormat;
    QList<MonthlyDues> m_dues;
};
