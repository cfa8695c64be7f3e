#pragma once

#include "core/print/ReceiptDetails.h"
#include "core/print/ReceiptSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The receipt's fixed 26-line layout: four centred header lines, the centred
// title between separators, the posting's details and a print stamp. A copy
// has one line more: the copy mark, centred under the header.
namespace ReceiptLayout {

inline const QString title = QStringLiteral("TRANSAKSI LUMORA CASHLESS");
inline const QString copyMark = QStringLiteral("SALINAN");
// The copy mark's line comes after this many lines: the four header lines.
inline constexpr int copyMarkLine = 4;

enum class Print
{
    Original,
    Copy, // the same receipt printed again, marked as a copy
};

// Leading spaces that centre `text` on a line of `width` characters: half the
// room left, rounded down; none when the text fills or overflows the line (it
// is then printed whole, never cut).
int centringSpaces(int width, const QString& text);

// width - 1 minus signs, so the line never wraps on the printer.
QString separator(int width);

// The 26 lines (27 for a copy), each already starting with the left margin,
// without line ends.
QStringList lines(const ReceiptSettings& settings, const ReceiptDetails& details, const QDateTime& printedAt,
                  Print print = Print::Original);

// The whole receipt text: every line ends with CR LF.
QString text(const ReceiptSettings& settings, const ReceiptDetails& details, const QDateTime& printedAt,
             Print print = Print::Original);

} // namespace ReceiptLayout
