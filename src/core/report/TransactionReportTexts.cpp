/*
 * Builds every fixed caption and every formatted value of the transaction report as plain strings.
 * Dates always pass through date(), which periodLine, printedByLine and cells reuse, so changing
 * that one format changes every date the report prints.
 */
#include "core/report/TransactionReportTexts.h"

QString TransactionReportTexts::title()
{
    return QStringLiteral("LAPORAN TRANSAKSI");
}

QStringList TransactionReportTexts::headings()
{
    // cells() fills its array in this same order, so a heading added here needs a matching cell
    // there and a larger kColumnCount.
    return {QStringLiteral("No"),        QStringLiteral("No. Rekening"), QStringLiteral("Tanggal"),
            QStringLiteral("Trans ID"),  QStringLiteral("Nama"),         QStringLiteral("Kelas"),
            QStringLiteral("Jumlah Rp"), QStringLiteral("User")};
}

QString TransactionReportTexts::totalCaption()
{
    return QStringLiteral("Total");
}

QStringList TransactionReportTexts::signatureCaptions()
{
    return {QStringLiteral("Dibuat"), QStringLiteral("Diperiksa"), QStringLiteral("Disahkan")};
}

QString TransactionReportTexts::date(const QDate& day)
{
    // A day 5 of month 3 gives "05-03-" followed by the four year digits; an invalid QDate gives
    // an empty string.
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

QString TransactionReportTexts::periodLine(const QDate& firstDay, const QDate& lastDay)
{
    return QStringLiteral("Periode: ") + date(firstDay) + QStringLiteral(" s/d ") + date(lastDay);
}

QString TransactionReportTexts::printedByLine(const QString& printedBy, const QDateTime& printedAt)
{
    // The time is printed on a 24-hour clock with seconds, after the date of the same moment.
    return QStringLiteral("Dicetak oleh ") + printedBy + QStringLiteral(", Tanggal ") + date(printedAt.date()) +
           QStringLiteral(", Jam ") + printedAt.time().toString(QStringLiteral("HH:mm:ss"));
}

QString TransactionReportTexts::pageLine(int page, int pageCount)
{
    // Page 3 of 12 reads "Halaman 3 dari 12".
    return QStringLiteral("Halaman %1 dari %2").arg(page).arg(pageCount);
}

TransactionReportTexts::Cells TransactionReportTexts::cells(const TransactionReportRow& row,
                                                            const AmountFormat& amounts)
{
    // Only the date part of row.date is shown, and its time is dropped; the number is printed
    // without grouping, unlike the amount.
    return {QString::number(row.number), row.account,   date(row.date.date()),      row.transactionId,
            QLatin1Char(' ') + row.name, row.className, amounts.format(row.amount), row.alias};
}
