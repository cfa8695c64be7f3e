#pragma once

#include "core/data/Amount.h"
#include "core/report/TransactionReportRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

// Every text the transaction report shows, in one place, so that the PDF and
// the CSV say the same.
class TransactionReportTexts
{
public:
    static constexpr int kColumnCount = 8;
    using Cells = std::array<QString, kColumnCount>;

    static QString title();
    // "No", "No. Rekening", "Tanggal", "Trans ID", "Nama", "Kelas", "Jumlah Rp", "User".
    static QStringList headings();
    static QString totalCaption();
    static QStringList signatureCaptions();

    static QString date(const QDate& day);
    static QString periodLine(const QDate& firstDay, const QDate& lastDay);
    static QString printedByLine(const QString& printedBy, const QDateTime& printedAt);
    static QString pageLine(int page, int pageCount);

    // One row's fields in the order of the headings, as printed: the name
    // follows one space, the amount is "#,##0".
    static Cells cells(const TransactionReportRow& row, const AmountFormat& amounts);
};
