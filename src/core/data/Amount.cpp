/*
 * Converts between whole-rupiah Money and the text the kiosk shows, with one grouping character
 * taken from the locale or a setting; format and parse share that character and derive the decimal
 * mark from it, so formatted text parses back to the same value.
 */
#include "core/data/Amount.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr Money kLargestAmount = 999'999'999'999'999LL; // 15 digits, beyond any balance
}

AmountFormat::AmountFormat(QChar groupSeparator) : m_group(groupSeparator) {}

AmountFormat AmountFormat::fromSystemLocale()
{
    const QString group = QLocale::system().groupSeparator();
    // Only the first character of the locale's separator is used; an empty one falls back to a
    // comma.
    return AmountFormat(group.isEmpty() ? QLatin1Char(',') : group.at(0));
}

std::optional<AmountFormat> AmountFormat::fromSetting(const QString& setting)
{
    const QString value = setting.trimmed().toLower();
    if (value.isEmpty() || value == QLatin1String("locale") || value == QLatin1String("system"))
        return fromSystemLocale();
    if (value == QLatin1String(",") || value == QLatin1String("comma"))
        return AmountFormat(QLatin1Char(','));
    if (value == QLatin1String(".") || value == QLatin1String("dot") || value == QLatin1String("point"))
        return AmountFormat(QLatin1Char('.'));
    return std::nullopt;
}

QChar AmountFormat::decimalSeparator() const
{
    return m_group == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
}

QString AmountFormat::format(Money amount) const
{
    const bool negative = amount < 0;
    const QString digits = QString::number(negative ? -amount : amount);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // for "1234567" that is at i = 1 and i = 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(m_group);
        grouped.append(digits.at(i));
    }
    return negative ? QLatin1Char('-') + grouped : grouped;
}

std::optional<Money> AmountFormat::parse(const QString& text) const
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s = s.mid(1).trimmed();
    } else if (s.startsWith(QLatin1Char('+'))) {
        s = s.mid(1).trimmed();
    }
    QString whole;
    QString fraction;
    bool inFraction = false;
    for (QChar c : s) {
        // Only ASCII digits count; a grouping character is skipped only before the decimal mark
        // and after a digit, so ",100" and a second decimal mark are rejected.
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fraction : whole).append(c);
        } else if (c == m_group && !inFraction && !whole.isEmpty()) {
            continue;
        } else if (c == decimalSeparator() && !inFraction) {
            inFraction = true;
        } else {
            return std::nullopt;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (whole.size() > 15)
        return std::nullopt;
    Money value = whole.isEmpty() ? 0 : whole.toLongLong();
    // Only the first fractional digit decides: "12.49" gives 12, "12.5" gives 13, and the sign is
    // applied after rounding, so "-12.5" gives -13.
    if (!fraction.isEmpty() && fraction.at(0) >= QLatin1Char('5'))
        ++value; // half a rupiah or more rounds up
    // Rounding can pass the limit: fifteen nines followed by ".5" becomes 10^15 and is refused.
    if (value > kLargestAmount)
        return std::nullopt;
    return negative ? -value : value;
}

QString AmountFormat::reformat(const QString& text) const
{
    const std::optional<Money> value = parse(text);
    return value ? format(*value) : text;
}

Money moneyFromDatabase(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    bool ok = false;
    // The value goes through its text, so DECIMAL "12345.50" becomes 12345.5 and llround gives
    // 12346; text that is no number gives 0.
    const double number = value.toString().toDouble(&ok);
    return ok ? Money(std::llround(number)) : 0;
}
