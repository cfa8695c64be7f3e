#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <optional>

// Money is whole rupiah.
using Money = qint64;

// Formats and reads amounts in the "#,##0" style: whole units with a grouping
// character every three digits. Formatting and reading always use the same
// grouping character, so whatever the kiosk shows it can read back.
class AmountFormat
{
public:
    explicit AmountFormat(QChar groupSeparator = QLatin1Char(','));

    // The grouping character of the system's locale.
    static AmountFormat fromSystemLocale();
    // "locale" (or empty), "," or "." (also "comma", "dot"/"point"); nullopt for anything else.
    static std::optional<AmountFormat> fromSetting(const QString& setting);

    QChar groupSeparator() const { return m_group; }
    // The decimal mark is whichever of "," and "." is not the grouping character.
    QChar decimalSeparator() const;

    QString format(Money amount) const;

    // Reads a typed or shown amount: optional sign, digits with or without
    // grouping, optionally a decimal part (rounded to whole rupiah). nullopt for
    // empty or non-numeric text.
    std::optional<Money> parse(const QString& text) const;

    // The live formatting of an amount field: a number becomes "#,##0" text,
    // anything else is returned unchanged. Formatting is idempotent.
    QString reformat(const QString& text) const;

private:
    QChar m_group;
};

// A money value as the server returns it (DECIMAL text, integer or null: 0),
// rounded to whole rupiah.
Money moneyFromDatabase(const QVariant& value);
