/*
 * Serves the statement lines to a view as a flat table. A fixed column table gives each column its
 * header, designed width and alignment. text() picks the field or formatted amount for a cell, and
 * data() adds alignment, banding and black text. setLines replaces all rows at once under a model
 * reset. The static designWidth and isHidden let the window size and hide columns from the same
 * table.
 */
#include "ui/services/statement/StatementModel.h"

#include <array>

namespace {
struct ColumnDesign
{
    const char* header;
    int twips;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Entries follow the order of the Column enum, which is how a column number indexes them; a width
// of 0 is what marks a column hidden.
constexpr std::array<ColumnDesign, StatementModel::ColumnCount> kColumns = {{
    {"V", 300, kLeft},
    {"ID", 0, kCentre},
    {"Tanggal", 2300, kCentre},
    {"Kode", 0, kCentre},
    {"Masuk", 1300, kRight},
    {"Keluar", 1300, kRight},
    {"Saldo", 1500, kRight},
    {"Ket", 7500, kLeft},
    {"User", 0, kLeft},
    {"Reg.", 0, kLeft},
}};

// Guards every lookup in kColumns, since std::array::at throws on a column outside
// 0..ColumnCount-1.
bool isColumn(int column)
{
    return column >= 0 && column < StatementModel::ColumnCount;
}
} // namespace

StatementModel::StatementModel(const AmountFormat& amountFormat, QObject* parent)
    : QAbstractTableModel(parent), m_amountFormat(amountFormat)
{}

void StatementModel::setLines(QList<StatementService::Line> lines)
{
    // The reset brackets the swap so attached views drop their old rows and read the new count.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

// An out-of-range column gives 0, so it also reads as hidden.
int StatementModel::designWidth(int column)
{
    return isColumn(column) ? kColumns.at(column).twips : 0;
}

int StatementModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StatementModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StatementModel::text(const StatementService::Line& line, int column) const
{
    switch (column) {
    case Marker:
        return QString();
    case Id:
        return line.transactionId;
    case RegisteredAt:
    // Both columns show the same registration time.
    case Registration:
        return line.registeredAt;
    case Code:
        return line.code;
    case MoneyIn:
        return m_amountFormat.format(line.moneyIn);
    case MoneyOut:
        return m_amountFormat.format(line.moneyOut);
    case Balance:
        return m_amountFormat.format(line.balance);
    case Description:
        return line.description;
    case UserAlias:
        return line.userAlias;
    default:
        return QString();
    }
}

QVariant StatementModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || !isColumn(index.column()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(m_lines.at(index.row()), index.column());
    case Qt::TextAlignmentRole:
        return int(kColumns.at(index.column()).alignment); // as an int, which every view of Qt 6 reads
    case Qt::BackgroundRole:
        // Row 0 is white, row 1 light blue, row 2 white again, and so on.
        return index.row() % 2 == 0 ? kWhiteBand : kLightBlueBand;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant StatementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and unknown sections fall back to the base class.
    if (orientation != Qt::Horizontal || !isColumn(section))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromLatin1(kColumns.at(section).header);
    case Qt::TextAlignmentRole:
        return int(kColumns.at(section).alignment);
    default:
        return {};
    }
}

Qt::ItemFlags StatementModel::flags(const QModelIndex& index) const
{
    // Shown only: nothing to select or edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
