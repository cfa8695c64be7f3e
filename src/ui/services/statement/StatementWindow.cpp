/*
 * Builds the read-only statement list once, when the window opens. setUpList creates the model and
 * table, scales the font from points and the column widths from twips, and fixes the row heights.
 * fill then loads the statement through the database and hands the lines to the model, or adds a
 * note when there are none. The font-size parameter, clamped by listPointSize, sets both the text
 * size and the row height, while column widths come from StatementModel's design table.
 */
#include "ui/services/statement/StatementWindow.h"

#include "core/KioskParts.h"
#include "core/services/statement/StatementService.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskFonts.h"
#include "ui/services/statement/StatementCellDelegate.h"
#include "ui/services/statement/StatementModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>
#include <algorithm>

namespace {
// The size used when the parameter is missing or not a positive number; the next two are the
// bounds a usable parameter is clamped to.
constexpr double kDesignPoints = 12;
constexpr double kSmallestPoints = 8;
constexpr double kLargestPoints = 24;
// The list was designed for a screen about two thirds as wide as the kiosk's;
// columns and text grow alike so the amounts still fit their columns and read
// at arm's length.
constexpr double kPixelsPerTwip = 0.088;
// Turns points into font pixels: 12 points become 24 pixels.
constexpr double kPixelsPerPoint = 2.0;
constexpr int kRowPadding = 10;
constexpr int kCellPadding = 4;
constexpr int kVisibleRows = 11;

} // namespace

StatementWindow::StatementWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiMutasi"), parent), m_parts(parts), m_messages(messages)
{
    setTitle(QStringLiteral("SAVING MUTATION"));
    setSubtitle(QStringLiteral("Form ini untuk melihat mutasi transaksi tabungan"));
    removeProcessButton();
    // Must run before fill, which writes into the model created here.
    setUpList();
    fill();
}

double StatementWindow::listPointSize(const QString& parameter)
{
    bool isNumber = false;
    const double points = parameter.trimmed().toDouble(&isNumber);
    // The negated test also turns away a NaN, which fails every comparison; "abc", "0" and "-3"
    // all give 12.
    if (!isNumber || !(points > 0))
        return kDesignPoints;
    // For example " 14 " gives 14, "30" gives 24 and "6" gives 8.
    return std::clamp(points, kSmallestPoints, kLargestPoints);
}

void StatementWindow::setUpList()
{
    m_model = new StatementModel(m_parts.config().amountFormat, this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    // The delegate belongs to the table and keeps cell text kCellPadding pixels from each edge.
    m_list->setItemDelegate(new StatementCellDelegate(kCellPadding, m_list));

    QFont font = kioskFont(QStringLiteral("Arial Narrow"), kDesignPoints, false);
    // A pixel size rather than a point size, so the text grows by the same factor as the columns:
    // the default 12 points become 24 pixels.
    font.setPixelSize(qRound(listPointSize(m_parts.parameters().statementFontSize) * kPixelsPerPoint));
    m_list->setFont(font);
    QFont headerFont = font;
    headerFont.setBold(true);
    m_list->horizontalHeader()->setFont(headerFont);

    // Shown only, and scrolled with a finger.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A left-button drag on the viewport scrolls the list, as a finger does on the touchscreen.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    // The scroll bar is wide enough to catch with a finger.
    m_list->setStyleSheet(QStringLiteral(
        "QTableView { background-color: white; color: black; border: 2px solid #082c50; }"
        "QHeaderView::section { background-color: #d4d0c8; color: black; padding: 4px 6px; border: 1px solid #808080; }"
        "QScrollBar:vertical { width: 30px; background: #d4d0c8; margin: 0px; }"
        "QScrollBar::handle:vertical { background: #5f7fa0; min-height: 60px; margin: 4px; border-radius: 6px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));

    // Every row one text line high, set once: sizing rows to their contents
    // would measure every line of a long statement.
    QHeaderView* rows = m_list->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(QFontMetrics(font).height() + kRowPadding);

    QHeaderView* columns = m_list->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setMinimumSectionSize(1); // the empty first column is narrower than a header's text
    int shownWidth = 0;
    for (int column = 0; column < StatementModel::ColumnCount; ++column) {
        // Hidden columns keep their values in the model.
        if (StatementModel::isHidden(column)) {
            m_list->setColumnHidden(column, true);
            continue;
        }
        // For example the date column's 2300 twips give round(202.4) = 202 pixels; the shown
        // columns add up to 26+202+114+114+132+660 = 1248.
        const int width = qRound(StatementModel::designWidth(column) * kPixelsPerTwip);
        m_list->setColumnWidth(column, width);
        shownWidth += width;
    }
    const int frame = 2 * m_list->frameWidth();
    // Across, the minimum holds every shown column plus the scroll bar and frame; down, it holds
    // the header plus kVisibleRows rows.
    m_list->setMinimumSize(shownWidth + m_list->verticalScrollBar()->sizeHint().width() + frame,
                           columns->sizeHint().height() + kVisibleRows * rows->defaultSectionSize() + frame);
    addWideWidget(m_list);
}

void StatementWindow::fill()
{
    // The load runs through onDatabase; a failure shows the error and leaves the list empty.
    Result<StatementService::Statement> statement =
        m_parts.onDatabase([this] { return StatementService(m_parts).load(); });
    if (!statement) {
        showErrorMessage(m_messages, statement.error());
        return;
    }
    // With no lines the model keeps its empty rows and the window shows a note instead.
    if (statement->lines.isEmpty()) {
        addNote(QStringLiteral("Belum ada transaksi."))->setObjectName(QStringLiteral("lblKosong"));
        return;
    }
    m_model->setLines(std::move(statement->lines));
}
