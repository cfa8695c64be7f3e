/*
 * Derives page breaks and the page count from fixed heights alone, so that the count is known
 * before any row is drawn.
 */
#include "core/report/TransactionReportPagination.h"

TransactionReportPagination::TransactionReportPagination(Heights heights) : m_heights(heights)
{
    m_heights.row = qMax(1, m_heights.row);
}

int TransactionReportPagination::rowsTop(int page) const
{
    // Only page 1 carries the report header above the column headings.
    return (page == 1 ? m_heights.reportHeader : 0) + m_heights.pageHeader;
}

int TransactionReportPagination::rowCapacity(int page) const
{
    // At least one row a page, so that a report always ends.
    return qMax(1, (m_heights.body - rowsTop(page)) / m_heights.row);
}

bool TransactionReportPagination::footerFits(int page, int rowsOnPage) const
{
    return rowsTop(page) + rowsOnPage * m_heights.row + m_heights.reportFooter <= m_heights.body;
}

int TransactionReportPagination::pageCount(qint64 rows) const
{
    int page = 1;
    qint64 left = rows;
    while (left > rowCapacity(page)) {
        left -= rowCapacity(page);
        ++page;
    }
    // When the footer does not fit below the last rows, it goes on a page of its own with no rows.
    return footerFits(page, int(left)) ? page : page + 1;
}
