#include "ui/services/dues/DuesWindow.h"

#include "core/KioskParts.h"
#include "core/services/dues/DuesService.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskFonts.h"
#include "ui/common/MessageSeam.h"
#include "ui/services/dues/DuesTableModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>

namespace {
// Sizes chosen to be read at arm's length and scrolled with a finger.
constexpr int kRowPixels = 24;
constexpr int kHeaderPixels = 22;
constexpr int kRowHeight = 44;
constexpr int kVisibleRows = 8;
} // namespace

DuesWindow::DuesWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiSpp"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("SCHOOL - MEAL PAYMENT INFORMATION "));
    setSubtitle(QStringLiteral("Form ini untuk melihat informasi pembayaran uang pondok dan uang makan"));

    m_model = new DuesTableModel(parts.config().amountFormat, this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setColumnHidden(DuesTableModel::Marker, true);
    m_list->setFont(kioskPixelFont(kRowPixels, false));
    m_list->horizontalHeader()->setFont(kioskPixelFont(kHeaderPixels, true));
    // Each column as wide as its widest text; what is left goes to the remark.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setWordWrap(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMinimumHeight(m_list->horizontalHeader()->sizeHint().height() + kVisibleRows * kRowHeight +
                             2 * m_list->frameWidth());
    m_list->setStyleSheet(
        QStringLiteral("QTableView { background-color: white; color: black; gridline-color: #a0a0a0; }"
                       "QTableView::item { background-color: white; padding: 0px 14px; }"
                       "QHeaderView::section { background-color: #d4d0c8; color: black; "
                       "padding: 6px 14px; border: 1px solid #a0a0a0; }"
                       "QScrollBar:vertical { width: 36px; }"));
    // A finger drags the list as on a phone; the touchscreen arrives as a mouse.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    addWideWidget(m_list);

    removeProcessButton();
}

void DuesWindow::showEvent(QShowEvent* event)
{
    // Filled once, as the window comes up, and sized to the rows before it is
    // placed over its opener.
    if (!m_filled) {
        m_filled = true;
        fill();
        adjustSize();
    }
    ServiceWindow::showEvent(event);
}

void DuesWindow::fill()
{
    const Result<QList<MonthlyDues>> dues = m_parts.onDatabase([&] { return DuesService(m_parts).monthlyDues(); });
    if (!dues) {
        showErrorMessage(m_messages, dues.error());
        return;
    }
    m_model->setDues(*dues);
    // The window grows rather than cut a month's name or an amount short.
    const QAbstractItemView* view = m_list;
    int width = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
    for (int column = DuesTableModel::Period; column < DuesTableModel::ColumnCount; ++column)
        width += qMax(m_list->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
    m_list->setMinimumWidth(width);
}
