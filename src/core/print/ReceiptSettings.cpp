/*
 * Reads the receipt layout from set_cetakan rows. load() fetches the key and text columns into
 * pairs, and fromRows() picks out the known keys. leadingNumber() and columns() then turn the
 * width and margin text into a column count between 0 and maximumColumns.
 */
#include "core/print/ReceiptSettings.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace {
const QString kWidthKey = QStringLiteral("StrukPanjangKertas");
const QString kMarginKey = QStringLiteral("StrukTabKiri");
const std::array<QString, 4> kHeaderKeys = {QStringLiteral("StrukHeader1"), QStringLiteral("StrukHeader2"),
                                            QStringLiteral("StrukHeader3"), QStringLiteral("StrukHeader4")};

// A negative width or margin means nothing on paper, so it counts as none.
int columns(const QString& text)
{
    // Example: "-5" gives 0, "32 kolom" gives 32 and "2000" gives 1000.
    return std::clamp(ReceiptSettings::leadingNumber(text), 0, ReceiptSettings::maximumColumns);
}
} // namespace

int ReceiptSettings::leadingNumber(const QString& text)
{
    qsizetype i = 0;
    // Only spaces and tabs count as leading blanks.
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Capping at one past the int maximum keeps the sum from overflowing on a long run of
        // digits, while "-2147483648" still reaches the int minimum exactly.
        value = std::min<qint64>(value, qint64(std::numeric_limits<int>::max()) + 1);
    }
    if (negative)
        value = -value;
    // Example: "  +12x" is 12, "-" alone is 0 and "99999999999" is the int maximum.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ReceiptSettings ReceiptSettings::fromRows(const QList<std::pair<QString, QString>>& rows)
{
    QString width;
    QString margin;
    ReceiptSettings settings;
    for (const auto& [key, text] : rows) {
        if (key == kWidthKey)
            width = text;
        else if (key == kMarginKey)
            margin = text;
        // Checked for every row, whatever matched above; the header keys differ from the width and
        // margin keys, so no row sets two fields.
        for (std::size_t i = 0; i < kHeaderKeys.size(); ++i) {
            if (key == kHeaderKeys[i])
                settings.headers[i] = text;
        }
    }
    settings.width = columns(width);
    settings.leftMargin = columns(margin);
    return settings;
}

Result<ReceiptSettings> ReceiptSettings::load(Database& database)
{
    Result<QSqlQuery> query = database.query(QStringLiteral("SELECT * FROM set_cetakan"));
    if (!query)
        return query.error();
    const QSqlRecord record = query->record();
    const int keyColumn = record.indexOf(QStringLiteral("cetakan_case"));
    const int textColumn = record.indexOf(QStringLiteral("cetakan_text"));
    // A missing column is reported as an error rather than read as empty settings.
    if (keyColumn < 0 || textColumn < 0)
        return Error{QStringLiteral("set_cetakan has no cetakan_case or cetakan_text column.")};
    QList<std::pair<QString, QString>> rows;
    while (query->next())
        rows.append({query->value(keyColumn).toString(), query->value(textColumn).toString()});
    // Checked after the loop, so a read that fails partway is reported instead of giving settings
    // from only the rows read so far.
    if (query->lastError().isValid())
        return Error{QStringLiteral("Reading set_cetakan: %1").arg(query->lastError().text())};
    return fromRows(rows);
}
