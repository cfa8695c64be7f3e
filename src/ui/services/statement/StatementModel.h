#pragma once

#include "core/data/Amount.h"
#include "core/services/statement/StatementService.h"

#include <QAbstractTableModel>
#include <QColor>

// The statement's lines as the list shows them: ten columns, amounts in the
// kiosk's "#,##0" style, rows banded white and light blue.
class StatementModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementModel)

public:
    enum Column
    {
        Marker, // "V": always empty
        Id,     // hidden
        RegisteredAt,
        Code, // hidden
        MoneyIn,
        MoneyOut,
        Balance,
        Description,
        UserAlias,    // hidden
        Registration, // hidden: the registration time again
        ColumnCount
    };

    static inline const QColor kWhiteBand{0xFF, 0xFF, 0xFF};
    static inline const QColor kLightBlueBand{0xC0, 0xC0, 0xFF};

    explicit StatementModel(const AmountFormat& amountFormat, QObject* parent = nullptr);

    void setLines(QList<StatementService::Line> lines);

    // The designed width of a column in twips; 0 for a hidden column.
    static int designWidth(int column);
    static bool isHidden(int column) { return designWidth(column) == 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString text(const StatementService::Line& line, int column) const;

    AmountFormat m_amountFormat;
    QList<StatementService::Line> m_lines;
};
