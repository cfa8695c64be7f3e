/*
 * Paints a statement cell in two passes: the band over the whole cell, then the style's usual item
 * drawing inside a rect narrowed by the padding.
 */
#include "ui/services/statement/StatementCellDelegate.h"

#include <QApplication>
#include <QPainter>

StatementCellDelegate::StatementCellDelegate(int padding, QObject* parent)
    : QStyledItemDelegate(parent), m_padding(padding)
{}

void StatementCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    painter->fillRect(cell.rect, cell.backgroundBrush);
    // Cleared so the style does not paint the band again inside the narrowed rect.
    cell.backgroundBrush = QBrush();
    cell.rect.adjust(m_padding, 0, -m_padding, 0);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}
