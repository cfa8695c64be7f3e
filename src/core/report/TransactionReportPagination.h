#pragma once

#include <QtGlobal>

// Where the report's pages break. Every row is one line of the same height, so
// the number of pages follows from the number of rows alone, and "page n of m"
// can be printed on the first page without reading the rows twice. Heights are
// in any one unit.
class TransactionReportPagination
{
public:
    struct Heights
    {
        int body = 0;         // a page's height between the top margin and the page footer
        int reportHeader = 0; // first page only
        int pageHeader = 0;   // the column headings, on every page
        int row = 1;
        int reportFooter = 0; // the total, the signatures and the printed-by line, once at the end
    };

    explicit TransactionReportPagination(Heights heights);

    const Heights& heights() const { return m_heights; }
    // How many rows page `page` (from 1) holds.
    int rowCapacity(int page) const;
    // Whether the report footer fits below `rowsOnPage` rows of page `page`.
    bool footerFits(int page, int rowsOnPage) const;
    // Where the rows of page `page` start.
    int rowsTop(int page) const;
    int pageCount(qint64 rows) const;

private:
    Heights m_heights;
};
