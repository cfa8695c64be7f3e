#pragma once

#include "core/data/Database.h"
#include "core/data/Result.h"

#include <QList>
#include <QString>
#include <array>
#include <utility>

// The receipt's layout settings, kept by the back office in set_cetakan as
// key/text rows. Read afresh for every receipt so a change shows on the next
// one without restarting the kiosk.
struct ReceiptSettings
{
    // Widths and margins beyond this are typing mistakes; capping them keeps
    // such a value from building a huge receipt.
    static constexpr int maximumColumns = 1000;

    int width = 0;                  // StrukPanjangKertas: characters per line
    int leftMargin = 0;             // StrukTabKiri: spaces that begin every line
    std::array<QString, 4> headers; // StrukHeader1..4, as stored

    // Keys are matched exactly, letter case included; a key given twice takes
    // the text of the later row; a missing key counts as empty. Width and
    // margin are the leading whole number of their text; a negative one counts
    // as 0 and one above maximumColumns as maximumColumns.
    static ReceiptSettings fromRows(const QList<std::pair<QString, QString>>& rows);

    // SELECT * FROM set_cetakan, on the caller's connection.
    static Result<ReceiptSettings> load(Database& database);

    // The whole number a setting text starts with: leading blanks and a sign
    // are allowed, anything after the digits is ignored ("32 kolom" is 32,
    // "2.5" is 2), and a text without one counts as 0. Out-of-range values
    // are clamped to the int range.
    static int leadingNumber(const QString& text);
};
