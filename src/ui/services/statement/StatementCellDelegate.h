#pragma once

#include <QStyledItemDelegate>

// Draws a statement cell with its text kept `padding` pixels off both edges,
// so a right-aligned amount never runs into the text of the next column. The
// row's band still fills the whole cell.
class StatementCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatementCellDelegate)

public:
    explicit StatementCellDelegate(int padding, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_padding;
};
