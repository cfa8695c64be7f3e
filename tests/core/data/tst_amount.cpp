/*
 * Tests AmountFormat, which formats whole amounts in groups of three using a chosen group
 * separator and parses such text back into Money. Table rows feed format and parse. reformat is
 * checked by applying it to its own output. A round trip of format then parse must give back the
 * amount for each separator. Two further tests cover how the separator is read from a setting and
 * how moneyFromDatabase turns database values into whole amounts. No state is shared between
 * tests, so QTEST_APPLESS_MAIN runs them without an application object.
 */
#include "core/data/Amount.h"

#include <QTest>

class TestAmount : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void parse_data();
    void parse();
    void reformatIsIdempotent_data();
    void reformatIsIdempotent();
    void formatAndParseAgree();
    void settings();
    void fromDatabase();
};

void TestAmount::format_data()
{
    QTest::addColumn<QChar>("group");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("text");
    // Every row is added once per separator: g swaps the commas in a template for the current
    // separator, so "1,234,567" becomes "1.234.567" in the dot run.
    for (const QChar group : {QChar(u','), QChar(u'.')}) {
        const auto g = [group](const char* s) {
            return QString::fromLatin1(s).replace(QLatin1Char(','), group);
        };
        // The separator is put in front of each row name (", zero", ". zero") so rows from the two
        // runs have different names.
        const QByteArray tag(1, group.toLatin1());
        QTest::newRow(tag + " zero") << group << qint64(0) << g("0");
        QTest::newRow(tag + " three digits") << group << qint64(999) << g("999");
        QTest::newRow(tag + " thousands") << group << qint64(1500) << g("1,500");
        QTest::newRow(tag + " millions") << group << qint64(1234567) << g("1,234,567");
        QTest::newRow(tag + " negative") << group << qint64(-5000) << g("-5,000");
    }
}

void TestAmount::format()
{
    QFETCH(QChar, group);
    QFETCH(qint64, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountFormat(group).format(amount), text);
}

void TestAmount::parse_data()
{
    QTest::addColumn<QChar>("group");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("amount");
    const QChar comma = QLatin1Char(','), dot = QLatin1Char('.');
    QTest::newRow("grouped comma") << comma << "15,000" << true << qint64(15000);
    QTest::newRow("grouped dot") << dot << "15.000" << true << qint64(15000);
    QTest::newRow("plain digits") << comma << "15000" << true << qint64(15000);
    QTest::newRow("negative") << comma << "-5,000" << true << qint64(-5000);
    QTest::newRow("blanks around") << comma << " 1,500 " << true << qint64(1500);
    // The separator that is not the grouping one acts as the decimal mark, and the result is
    // rounded to a whole amount: ".50" rounds 1500 up to 1501, while ",49" under dot grouping
    // stays at 1500.
    QTest::newRow("decimal rounds up") << comma << "1,500.50" << true << qint64(1501);
    QTest::newRow("decimal with dot grouping") << dot << "1.500,49" << true << qint64(1500);
    // In rows that are refused, the amount column is only a filler, because parse() then checks
    // nothing but has_value().
    QTest::newRow("empty") << comma << "" << false << qint64(0);
    QTest::newRow("letters") << comma << "12a" << false << qint64(0);
    QTest::newRow("lone minus") << comma << "-" << false << qint64(0);
    QTest::newRow("leading separator") << comma << ",500" << false << qint64(0);
    // Seventeen digits are refused, even though the value would fit in a qint64.
    QTest::newRow("too many digits") << comma << "12345678901234567" << false << qint64(0);
}

void TestAmount::parse()
{
    QFETCH(QChar, group);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, amount);
    const std::optional<Money> parsed = AmountFormat(group).parse(text);
    QCOMPARE(parsed.has_value(), valid);
    // The value is compared only for valid rows, because dereferencing an empty optional is
    // undefined.
    if (valid)
        QCOMPARE(*parsed, amount);
}

void TestAmount::reformatIsIdempotent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits") << "1500"
                            << "1,500";
    QTest::newRow("already formatted") << "1,500"
                                       << "1,500";
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("text left alone") << "abc"
                                     << "abc";
    // Separators typed in the wrong place are dropped and the digits are regrouped, so "1,5000"
    // shows as "15,000".
    QTest::newRow("regrouped") << "1,5000"
                               << "15,000";
}

void TestAmount::reformatIsIdempotent()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const AmountFormat format(QLatin1Char(','));
    QCOMPARE(format.reformat(typed), shown);
    // The second call on the already shown text proves idempotence: reformatting formatted text,
    // empty text or non-numeric text changes nothing.
    QCOMPARE(format.reformat(shown), shown);
}

void TestAmount::formatAndParseAgree()
{
    // The no-break space (U+00A0) is included so that parse is shown to accept every separator
    // that format can emit.
    for (const QChar group : {QChar(u','), QChar(u'.'), QChar(0x00A0)}) {
        const AmountFormat format(group);
        for (Money amount :
             {Money(0), Money(1), Money(999), Money(1000), Money(10001), Money(-25000), Money(987654321012LL)})
            QCOMPARE(format.parse(format.format(amount)), std::optional<Money>(amount));
    }
}

void TestAmount::settings()
{
    QCOMPARE(AmountFormat::fromSetting(QStringLiteral(","))->groupSeparator(), QLatin1Char(','));
    QCOMPARE(AmountFormat::fromSetting(QStringLiteral("dot"))->groupSeparator(), QLatin1Char('.'));
    // An empty setting falls back to the system locale's separator, while an unknown value such as
    // "x" gives no format at all.
    QCOMPARE(AmountFormat::fromSetting(QString())->groupSeparator(), AmountFormat::fromSystemLocale().groupSeparator());
    QVERIFY(!AmountFormat::fromSetting(QStringLiteral("x")).has_value());
}

void TestAmount::fromDatabase()
{
    // Decimal text is rounded to a whole amount: "-10.50" becomes -11, so a half rounds away from
    // zero. An integer passes through unchanged, and an invalid QVariant gives 0.
    QCOMPARE(moneyFromDatabase(QVariant(QStringLiteral("1668000.00"))), Money(1668000));
    QCOMPARE(moneyFromDatabase(QVariant(QStringLiteral("-10.50"))), Money(-11));
    QCOMPARE(moneyFromDatabase(QVariant(qlonglong(42))), Money(42));
    QCOMPARE(moneyFromDatabase(QVariant()), Money(0));
}

QTEST_APPLESS_MAIN(TestAmount)
#include "tst_amount.moc"
