#pragma once

#include "core/data/Amount.h"
#include "core/data/Result.h"
#include "core/report/TransactionReportPagination.h"
#include "core/report/TransactionReportRow.h"

#include <QFont>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <memory>

class QPdfWriter;

// What the report header and footer say besides the rows.
struct TransactionReportCaptions
{
    QString institutionName;
    QString institutionAddress;
    QString periodLine;
    QString printedByLine;
};

// Lays the report out on A4 pages, drawing each row as it comes: only the
// page being drawn is held, never the whole report. Positions are in twips
// (the writer runs at 1,440 dots an inch); the detail line is 10,346 twips
// wide. The file appears only once it is complete.
class TransactionReportPdfWriter
{
public:
    TransactionReportPdfWriter(TransactionReportCaptions captions, AmountFormat amounts);
    ~TransactionReportPdfWriter();
    TransactionReportPdfWriter(const TransactionReportPdfWriter&) = delete;
    TransactionReportPdfWriter& operator=(const TransactionReportPdfWriter&) = delete;

    static TransactionReportPagination pagination();

    // Starts the file; `rowCount` rows are to follow.
    Result<void> begin(const QString& path, qint64 rowCount);
    void addRow(const TransactionReportRow& row);
    // Draws the total, the signatures and the printed-by line; returns the number of pages.
    Result<int> finish(Money total);
    void cancel();

private:
    void startPage();
    void drawReportHeader(int& y);
    void drawPageHeader(int y);
    void drawPageFooter();
    void drawColumnRules();
    void drawReportFooter(int y, Money total);
    void drawCell(int column, int y, int height, const QString& text);

    TransactionReportCaptions m_captions;
    AmountFormat m_amounts;
    TransactionReportPagination m_pagination;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QFont m_detailFont;
    QFont m_boldFont;
    int m_pageCount = 0;
    int m_page = 0;
    int m_rowsOnPage = 0;
};
