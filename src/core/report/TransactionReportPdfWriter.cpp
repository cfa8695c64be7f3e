/*
 * Draws the report as an A4 PDF in twips through a QSaveFile, so the file appears only on commit.
 * begin() computes the page count from the row count and starts page 1. addRow() draws one row and
 * starts a new page when the current one is full. finish() places the report footer, checks that
 * the pages drawn equal the pages announced, and commits. Each page is finished by drawing its
 * column rules just before the next page starts or the footer is drawn. The pagination object
 * holds the same height constants this file draws with, so the page count and the drawing agree.
 */
#include "core/report/TransactionReportPdfWriter.h"

#include "core/report/TransactionReportTexts.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {
constexpr int kTwipsPerInch = 1440;
constexpr int kLineWidth = 10346;
// A4 is 11,906 by 16,838 twips; the side margins centre the detail line.
constexpr int kSideMargin = (11906 - kLineWidth) / 2;
constexpr int kTopMargin = 720;
constexpr int kBottomMargin = 720;
// Equals 15398 twips, between the top and bottom margins.
constexpr int kContentHeight = 16838 - kTopMargin - kBottomMargin;
constexpr int kPageFooterHeight = 360;
constexpr int kCellPadding = 30;

constexpr int kReportHeaderHeight = 1780;
constexpr int kPageHeaderHeight = 320;
constexpr int kRowHeight = 255;
constexpr int kTotalHeight = 360;
constexpr int kSignatureGap = 420;
constexpr int kSignatureHeight = 1400;
constexpr int kPrintedByGap = 300;
constexpr int kPrintedByHeight = 260;
// Adds up to 2740 twips: the total, the signature boxes and the printed-by line with their gaps.
constexpr int kReportFooterHeight = kTotalHeight + kSignatureGap + kSignatureHeight + kPrintedByGap + kPrintedByHeight;

struct Column
{
    int left;
    int width;
    Qt::Alignment alignment;
};

// The detail fields, left to right, in the order of the headings.
constexpr Column kColumns[TransactionReportTexts::kColumnCount] = {
    {0, 425, Qt::AlignRight},    {425, 1134, Qt::AlignLeft}, {1559, 850, Qt::AlignLeft},   {2409, 1560, Qt::AlignLeft},
    {3969, 3401, Qt::AlignLeft}, {7370, 709, Qt::AlignLeft}, {8079, 1275, Qt::AlignRight}, {9354, 992, Qt::AlignLeft},
};
constexpr int kNameColumn = 4;
constexpr int kAmountColumn = 6;

QFont reportFont(qreal points, bool bold = false, bool italic = false)
{
    // The SansSerif style hint picks another sans-serif face when this family is not installed.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QPen rulePen(int width, const QColor& colour = Qt::black)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}
} // namespace

TransactionReportPdfWriter::TransactionReportPdfWriter(TransactionReportCaptions captions, AmountFormat amounts)
    : m_captions(std::move(captions)), m_amounts(amounts), m_pagination(pagination()), m_detailFont(reportFont(7.5)),
      m_boldFont(reportFont(7.5, true))
{}

TransactionReportPdfWriter::~TransactionReportPdfWriter()
{
    cancel();
}

TransactionReportPagination TransactionReportPdfWriter::pagination()
{
    // The body is 15038 twips. This gives page 1 room for 50 rows, since (15038 - 2100) / 255 =
    // 50, and later pages 57. With 100 rows, 50 fall on page 1 and 50 on page 2. The footer does
    // not fit below those 50 (320 + 12750 + 2740 > 15038), so the report has 3 pages.
    return TransactionReportPagination(
        {kContentHeight - kPageFooterHeight, kReportHeaderHeight, kPageHeaderHeight, kRowHeight, kReportFooterHeight});
}

Result<void> TransactionReportPdfWriter::begin(const QString& path, qint64 rowCount)
{
    // A repeated begin() first drops any unfinished file.
    cancel();
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        return Error{QStringLiteral("Cannot write %1: %2").arg(path, reason), Error::Kind::Failed};
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    // At 1440 dots per inch one painter unit is one twip, so every constant here is in twips. The
    // margins are divided by 20 because a point is 20 twips.
    m_writer->setResolution(kTwipsPerInch);
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(kSideMargin, kTopMargin, kSideMargin, kBottomMargin) / 20.0,
                                        QPageLayout::Point));
    m_writer->setTitle(TransactionReportTexts::title() + QLatin1Char(' ') + m_captions.periodLine);
    m_writer->setCreator(QStringLiteral("lumora-report"));
    if (!m_painter.begin(m_writer.get())) {
        cancel();
        return Error{QStringLiteral("Cannot start the PDF %1").arg(path), Error::Kind::Failed};
    }
    // Computed before page 1 is drawn, because every page footer prints this count.
    m_pageCount = m_pagination.pageCount(rowCount);
    m_page = 0;
    startPage();
    return {};
}

// Light rules between the columns, from the headings down to the page's last
// row, drawn once a page is full rather than once a row.
void TransactionReportPdfWriter::drawColumnRules()
{
    // Starts at the headings' upper rule and ends under the page's last row.
    const int top = m_pagination.rowsTop(m_page) - kPageHeaderHeight + 20;
    const int bottom = m_pagination.rowsTop(m_page) + m_rowsOnPage * kRowHeight;
    m_painter.setPen(rulePen(5, QColor(190, 190, 190)));
    for (int column = 0; column < TransactionReportTexts::kColumnCount; ++column)
        m_painter.drawLine(kColumns[column].left, top, kColumns[column].left, bottom);
    // Closes the table on the right edge of the line.
    m_painter.drawLine(kLineWidth, top, kLineWidth, bottom);
}

void TransactionReportPdfWriter::startPage()
{
    // The finished page gets its column rules before the writer moves on to a new page.
    if (m_page > 0) {
        drawColumnRules();
        m_writer->newPage();
    }
    ++m_page;
    m_rowsOnPage = 0;
    int y = 0;
    // This y is where the rows' region begins; rowsTop() gives the same place.
    if (m_page == 1)
        drawReportHeader(y);
    drawPageHeader(y);
    // The footer can be drawn first because m_page and m_pageCount are already known.
    drawPageFooter();
}

void TransactionReportPdfWriter::drawReportHeader(int& y)
{
    m_painter.setPen(Qt::black);
    m_painter.setFont(reportFont(13, true));
    m_painter.drawText(QRect(0, y, kLineWidth, 360), Qt::AlignLeft | Qt::AlignVCenter, m_captions.institutionName);
    y += 360;
    m_painter.setFont(reportFont(9));
    m_painter.drawText(QRect(0, y, kLineWidth, 280), Qt::AlignLeft | Qt::AlignVCenter, m_captions.institutionAddress);
    y += 360;
    // The two rules under the letterhead: a heavy one and a fine one.
    m_painter.setPen(rulePen(30));
    m_painter.drawLine(0, y, kLineWidth, y);
    m_painter.setPen(rulePen(8));
    m_painter.drawLine(0, y + 60, kLineWidth, y + 60);
    y += 240;
    m_painter.setPen(Qt::black);
    m_painter.setFont(reportFont(13, true));
    m_painter.drawText(QRect(0, y, kLineWidth, 380), Qt::AlignHCenter | Qt::AlignVCenter,
                       TransactionReportTexts::title());
    y += 380;
    m_painter.setFont(reportFont(9));
    m_painter.drawText(QRect(0, y, kLineWidth, 280), Qt::AlignHCenter | Qt::AlignVCenter, m_captions.periodLine);
    // The letterhead draws to 1620, and y is then set to the fixed header height that the
    // pagination assumes.
    y = kReportHeaderHeight;
}

void TransactionReportPdfWriter::drawPageHeader(int y)
{
    // The grey band and its two rules are inset 20 twips from the top and bottom of the heading
    // height.
    m_painter.fillRect(QRect(0, y + 20, kLineWidth, kPageHeaderHeight - 40), QColor(235, 235, 235));
    m_painter.setPen(rulePen(15));
    m_painter.drawLine(0, y + 20, kLineWidth, y + 20);
    m_painter.drawLine(0, y + kPageHeaderHeight - 20, kLineWidth, y + kPageHeaderHeight - 20);
    m_painter.setPen(Qt::black);
    m_painter.setFont(m_boldFont);
    const QStringList headings = TransactionReportTexts::headings();
    for (int column = 0; column < TransactionReportTexts::kColumnCount; ++column)
        drawCell(column, y + 20, kPageHeaderHeight - 40, headings.at(column));
}

void TransactionReportPdfWriter::drawPageFooter()
{
    // Equals 15138, which is 100 twips below the 15038 of the rows' region.
    const int top = kContentHeight - kPageFooterHeight + 100;
    m_painter.setPen(rulePen(8, Qt::gray));
    m_painter.drawLine(0, top, kLineWidth, top);
    m_painter.setPen(Qt::black);
    m_painter.setFont(reportFont(7));
    const QRect line(0, top + 20, kLineWidth, kPageFooterHeight - 120);
    m_painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       TransactionReportTexts::title() + QStringLiteral(" \u2014 ") + m_captions.periodLine);
    // Both texts share one rectangle, one aligned left and one aligned right.
    m_painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, TransactionReportTexts::pageLine(m_page, m_pageCount));
}

void TransactionReportPdfWriter::drawCell(int column, int y, int height, const QString& text)
{
    const Column& c = kColumns[column];
    const QRect box(c.left + kCellPadding, y, c.width - 2 * kCellPadding, height);
    // TextDontClip lets text run past its box, so overflowing text is shortened before it is
    // drawn.
    m_painter.drawText(box, int(c.alignment | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine), text);
}

void TransactionReportPdfWriter::addRow(const TransactionReportRow& row)
{
    // The page break comes before drawing, so a page never holds more rows than its capacity.
    if (m_rowsOnPage >= m_pagination.rowCapacity(m_page))
        startPage();
    const int y = m_pagination.rowsTop(m_page) + m_rowsOnPage * kRowHeight;
    TransactionReportTexts::Cells cells = TransactionReportTexts::cells(row, m_amounts);
    m_painter.setFont(m_detailFont);
    // Only the name can be longer than its column; it ends in an ellipsis
    // rather than running into the class.
    const QFontMetrics metrics(m_detailFont, m_writer.get());
    cells[kNameColumn] =
        metrics.elidedText(cells[kNameColumn], Qt::ElideRight, kColumns[kNameColumn].width - 2 * kCellPadding);
    m_painter.setPen(Qt::black);
    for (int column = 0; column < TransactionReportTexts::kColumnCount; ++column)
        drawCell(column, y, kRowHeight, cells[column]);
    m_painter.setPen(rulePen(5, QColor(190, 190, 190)));
    m_painter.drawLine(0, y + kRowHeight, kLineWidth, y + kRowHeight);
    ++m_rowsOnPage;
}

void TransactionReportPdfWriter::drawReportFooter(int y, Money total)
{
    // The total under the amounts, between a rule and a double rule.
    const Column& amount = kColumns[kAmountColumn];
    m_painter.setPen(rulePen(15));
    m_painter.drawLine(0, y, kLineWidth, y);
    m_painter.setPen(Qt::black);
    m_painter.setFont(reportFont(8, true));
    const int totalTextHeight = kTotalHeight - 80;
    m_painter.drawText(QRect(kColumns[kNameColumn].left, y + 20,
                             amount.left - kColumns[kNameColumn].left - kCellPadding, totalTextHeight),
                       Qt::AlignRight | Qt::AlignVCenter, TransactionReportTexts::totalCaption());
    m_painter.drawText(QRect(amount.left + kCellPadding, y + 20, amount.width - 2 * kCellPadding, totalTextHeight),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, m_amounts.format(total));
    m_painter.setPen(rulePen(8));
    const int under = y + totalTextHeight + 40;
    m_painter.drawLine(amount.left, under, amount.left + amount.width, under);
    m_painter.drawLine(amount.left, under + 40, amount.left + amount.width, under + 40);
    y += kTotalHeight + kSignatureGap;

    // Three framed boxes to sign in, each with its caption and a line for the name.
    const QStringList captions = TransactionReportTexts::signatureCaptions();
    const int boxWidth = 2800;
    // Gives 973 twips: the boxes start at 0, 3773 and 7546, and with three captions the last one
    // ends exactly at the line's right edge.
    const int gap = (kLineWidth - 3 * boxWidth) / 2;
    for (int i = 0; i < captions.size(); ++i) {
        const int left = i * (boxWidth + gap);
        m_painter.setPen(rulePen(10));
        m_painter.drawRect(QRect(left, y, boxWidth, kSignatureHeight));
        m_painter.drawLine(left, y + 300, left + boxWidth, y + 300);
        m_painter.setFont(reportFont(8, true));
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRect(left, y, boxWidth, 300), Qt::AlignCenter, captions.at(i));
        m_painter.setPen(rulePen(8));
        m_painter.drawLine(left + 300, y + kSignatureHeight - 220, left + boxWidth - 300, y + kSignatureHeight - 220);
    }
    y += kSignatureHeight + kPrintedByGap;
    m_painter.setPen(Qt::black);
    m_painter.setFont(reportFont(7.5, false, true));
    m_painter.drawText(QRect(0, y, kLineWidth, kPrintedByHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       m_captions.printedByLine);
}

Result<int> TransactionReportPdfWriter::finish(Money total)
{
    if (!m_painter.isActive())
        return Error{QStringLiteral("The PDF was not started."), Error::Kind::InvalidInput};
    // The same test pageCount() used, so a footer that did not fit there goes on a page of its own
    // here too.
    if (!m_pagination.footerFits(m_page, m_rowsOnPage))
        startPage();
    drawColumnRules();
    // The footer starts directly under the last row drawn.
    drawReportFooter(m_pagination.rowsTop(m_page) + m_rowsOnPage * kRowHeight, total);
    const int pages = m_page;
    const bool ended = m_painter.end();
    // The writer must finish its output into the file before the commit.
    m_writer.reset();
    const QString path = m_file->fileName();
    // A row count different from the one announced yields a different page count. Every page
    // footer would then be wrong, so the file is discarded.
    if (pages != m_pageCount) {
        cancel();
        return Error{
            QStringLiteral("%1: %2 pages drawn where %3 were announced; the rows changed while they were read.")
                .arg(path)
                .arg(pages)
                .arg(m_pageCount)};
    }
    // A failed painter end skips the commit, and destroying the uncommitted QSaveFile leaves the
    // target as it was.
    if (!ended || !m_file->commit()) {
        const QString reason = m_file->errorString();
        m_file.reset();
        return Error{QStringLiteral("Cannot write %1: %2").arg(path, reason)};
    }
    m_file.reset();
    return pages;
}

void TransactionReportPdfWriter::cancel()
{
    // The painter ends before its writer is destroyed; cancelWriting then keeps the partial PDF
    // from replacing the target.
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
