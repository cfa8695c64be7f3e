/*
 * Lays out the receipt as lines of text. centringSpaces() and separator() size each line to the
 * configured width, lines() assembles the fixed body and puts the left margin before every line,
 * and text() joins the lines with CR LF for the job.
 */
#include "core/print/ReceiptLayout.h"

namespace {
// Characters as the printer counts them: one per code point, since each one
// becomes one byte of the job (a character outside BMP is still one "?").
int printedLength(const QString& text)
{
    // A surrogate pair counts once: "Café" is 4, and an emoji stored as two UTF-16 units is 1.
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++length;
    }
    return length;
}
} // namespace

namespace ReceiptLayout {

int centringSpaces(int width, const QString& text)
{
    const int room = width - printedLength(text);
    // Example: width 32 and the 25-character title leave 7, so 3 spaces; a negative room, as with
    // width 0, gives none.
    return room > 0 ? room / 2 : 0;
}

QString separator(int width)
{
    // Width 32 gives 31 minus signs; a width of 0 or 1 gives an empty rule.
    return width > 1 ? QString(width - 1, QLatin1Char('-')) : QString();
}

QStringList lines(const ReceiptSettings& settings, const ReceiptDetails& details, const QDateTime& printedAt,
                  Print print)
{
    // Centring counts only settings.width; the left margin is added to every line afterwards, so
    // it shifts the centred text without changing its spaces.
    const auto centred = [&](const QString& text) {
        return QString(centringSpaces(settings.width, text), QLatin1Char(' ')) + text;
    };
    const QString blank = QStringLiteral(" ");
    const QString rule = separator(settings.width);
    // No operation of the kiosk names the printing user, so the stamp is
    // followed by a space and nothing else.
    const QString userName;

    const QStringList body = {
        centred(settings.headers[0]),
        centred(settings.headers[1]),
        centred(settings.headers[2]),
        centred(settings.headers[3]),
        blank,
        rule,
        centred(title),
        rule,
        blank,
        QStringLiteral("Tanggal   : ") + printedAt.toString(QStringLiteral("dd-MM-yyyy")),
        QStringLiteral("Jam       : ") + printedAt.toString(QStringLiteral("HH:mm:ss")),
        QStringLiteral("Rekening  : ") + details.account,
        QStringLiteral("Nama      : ") + details.name,
        QStringLiteral("Kelas     : ") + details.className,
        QStringLiteral("Jenis     : ") + details.kind,
        QStringLiteral("Tujuan    : ") + details.destination,
        QStringLiteral("Nominal   : Rp. ") + details.amount,
        QStringLiteral("TransID   : ") + details.transId,
        QStringLiteral("Channel   : ") + details.channel,
        blank,
        rule,
        QStringLiteral("Printed : ") + printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + blank + userName,
        rule,
        blank,
        blank,
        QStringLiteral("."),
    };
    const QString margin(settings.leftMargin, QLatin1Char(' '));
    QStringList result;
    // One slot more than the body, for the copy mark.
    result.reserve(body.size() + 1);
    for (const QString& line : body)
        result.append(margin + line);
    if (print == Print::Copy)
        result.insert(copyMarkLine, margin + centred(copyMark));
    return result;
}

QString text(const ReceiptSettings& settings, const ReceiptDetails& details, const QDateTime& printedAt, Print print)
{
    QString result;
    for (const QString& line : lines(settings, details, printedAt, print))
        result += line + QStringLiteral("\r\n");
    return result;
}

} // namespace ReceiptLayout
