/*
 * Checks how settings rows become receipt lines and bytes. ReceiptSettings::fromRows reads the
 * width, the left margin and the header rows. ReceiptLayout::lines and ReceiptLayout::text lay out
 * one fixed set of details at one fixed print time, and ReceiptJob::bytes frames that text and
 * encodes it with a CodePage. A centred line gets the margin plus (width − length) / 2 blanks,
 * using integer division and clamped at zero. One test pins a whole job byte for byte, and the
 * others check centring, separators, number reading, the copy mark and the choice of code page.
 */
#include "core/print/CodePage.h"
#include "core/print/ReceiptJob.h"
#include "core/print/ReceiptLayout.h"
#include "core/print/ReceiptSettings.h"

#include <QTest>

using Rows = QList<std::pair<QString, QString>>;

class TestReceiptLayout : public QObject
{
    Q_OBJECT

private slots:
    void centredHeader_data();
    void centredHeader();
    void centredTitle();
    void separator_data();
    void separator();
    void withoutWidthNothingIsCentred();
    void widthAndMargin_data();
    void widthAndMargin();
    void exactJobBytes();
    void copyMarkUnderTheHeader_data();
    void copyMarkUnderTheHeader();
    void codePage_data();
    void codePage();
    void unusableCodePageFallsBackToLatin1_data();
    void unusableCodePageFallsBackToLatin1();
};

namespace {
// A fixed print time keeps the date and time lines the same on every run, so whole lines and whole
// jobs can be compared.
const QDateTime kPrintedAt(QDate(2024, 3, 7), QTime(21, 5, 9));

// The fields go in the order the receipt prints them: account, name, class, type, target, amount,
// transaction id and channel, as exactJobBytes shows.
ReceiptDetails someDetails()
{
    return {QStringLiteral("0110000001"),    QStringLiteral("Siti O'Neil"), QStringLiteral("7A"),
            QStringLiteral("Infaq"),         QStringLiteral("9000000010"),  QStringLiteral("15,000"),
            QStringLiteral("LMR2403070042"), QStringLiteral("KIOSK01")};
}

// Each call builds new settings from the rows. A width or margin row that is left out acts as 0,
// which is why centredTitle has no margin.
QStringList receiptLines(const Rows& rows)
{
    return ReceiptLayout::lines(ReceiptSettings::fromRows(rows), someDetails(), kPrintedAt);
}

QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}
} // namespace

void TestReceiptLayout::centredHeader_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("leading");
    // The leading blanks are (32 − 3) / 2 = 14 in integer division, so the spare column ends up to
    // the right of the text.
    QTest::newRow("3 of 32: 14.5 loses its half") << "32"
                                                  << "ABC" << 14;
    QTest::newRow("4 of 32") << "32"
                             << "ABCD" << 14;
    QTest::newRow("5 of 32") << "32"
                             << "ABCDE" << 13;
    QTest::newRow("7 of 32") << "32"
                             << "ABCDEFG" << 12;
    QTest::newRow("exactly the width") << "32" << QString(32, QLatin1Char('X')) << 0;
    // At or past the width the difference is 0 or negative and clamps to 0, and the header is
    // printed whole.
    QTest::newRow("longer than the width, printed whole") << "32" << QString(40, QLatin1Char('X')) << 0;
    // An empty header still gets (32 − 0) / 2 = 16 blanks after the margin.
    QTest::newRow("empty header: half the width") << "32"
                                                  << "" << 16;
    // Stored blanks count toward the length: (32 − 6) / 2 = 13.
    QTest::newRow("blanks are kept as stored") << "32"
                                               << "  AB  " << 13;
    QTest::newRow("width 0") << "0"
                             << "ABC" << 0;
}

void TestReceiptLayout::centredHeader()
{
    QFETCH(QString, width);
    QFETCH(QString, header);
    QFETCH(int, leading);
    const QStringList lines =
        receiptLines({{"StrukPanjangKertas", width}, {"StrukTabKiri", "2"}, {"StrukHeader3", header}});
    // Every row of the table gives 26 lines. Index 2 holds the third header row.
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines.at(2), spaces(2 + leading) + header);
}

void TestReceiptLayout::centredTitle()
{
    const QStringList lines = receiptLines({{"StrukPanjangKertas", "32"}});
    // The title has 25 characters, so it gets (32 − 25) / 2 = 3 blanks; with no margin row the
    // margin is 0.
    QCOMPARE(lines.at(6), spaces(3) + "TRANSAKSI LUMORA CASHLESS");
}

void TestReceiptLayout::separator_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("expected");
    // A separator is the margin followed by width − 1 dashes, so width 32 gives 31.
    QTest::newRow("32, margin 2") << "32"
                                  << "  " + QString(31, QLatin1Char('-'));
    QTest::newRow("2") << "2"
                       << "  -";
    // Width 1 leaves no dashes, and width 0 draws none, so only the margin is left.
    QTest::newRow("1: none") << "1"
                             << "  ";
    QTest::newRow("0: none") << "0"
                             << "  ";
}

void TestReceiptLayout::separator()
{
    QFETCH(QString, width);
    QFETCH(QString, expected);
    const QStringList lines = receiptLines({{"StrukPanjangKertas", width}, {"StrukTabKiri", "2"}});
    // These are the 1-based positions of the four separators, two around the title and two around
    // the printed-at line.
    for (const int line : {6, 8, 21, 23})
        QCOMPARE(lines.at(line - 1), expected);
}

void TestReceiptLayout::withoutWidthNothingIsCentred()
{
    // Without a width, the header, the title and the separators all start right after the margin.
    // A header row that is missing prints as the margin alone.
    const QStringList lines = receiptLines({{"StrukTabKiri", "2"}, {"StrukHeader1", "SEKOLAH"}});
    QCOMPARE(lines.at(0), "  SEKOLAH");
    QCOMPARE(lines.at(1), "  ");
    QCOMPARE(lines.at(6), "  TRANSAKSI LUMORA CASHLESS");
    for (const int line : {6, 8, 21, 23})
        QCOMPARE(lines.at(line - 1), "  ");
}

void TestReceiptLayout::widthAndMargin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::newRow("plain") << "32" << 32;
    // The number comes from the leading digits after any blanks. Whatever follows them, words or a
    // decimal part, is ignored.
    QTest::newRow("leading blanks") << "  32" << 32;
    QTest::newRow("trailing words") << "32 kolom" << 32;
    QTest::newRow("fraction dropped") << "2.7" << 2;
    QTest::newRow("empty") << "" << 0;
    // Text with no digits, and negative numbers, both read as 0.
    QTest::newRow("not a number") << "lebar" << 0;
    QTest::newRow("negative counts as none") << "-4" << 0;
    // Values too large are capped at ReceiptSettings::maximumColumns.
    QTest::newRow("absurd value capped") << "99999999999999" << ReceiptSettings::maximumColumns;
}

// The same reading for the width and for the margin.
void TestReceiptLayout::widthAndMargin()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    // Both keys get the same text, so one expected value checks both readings.
    const ReceiptSettings settings = ReceiptSettings::fromRows({{"StrukPanjangKertas", text}, {"StrukTabKiri", text}});
    QCOMPARE(settings.width, columns);
    QCOMPARE(settings.leftMargin, columns);
}

void TestReceiptLayout::exactJobBytes()
{
    // With margin 1 and width 32, each centred line gets 1 + (32 − length) / 2 blanks; the first
    // header gets 1 + (32 − 11) / 2 = 11.
    const ReceiptSettings settings = ReceiptSettings::fromRows({{"StrukPanjangKertas", "32"},
                                                                {"StrukTabKiri", "1"},
                                                                {"StrukHeader1", "SEKOLAH UJI"},
                                                                {"StrukHeader2", "KOPERASI"},
                                                                {"StrukHeader3", "Jl. Uji No. 1"},
                                                                {"StrukHeader4", "Kota"},
                                                                {"StrukFooterText", "Terima kasih"}});
    // ReceiptJob::bytes puts a CRLF before the text, and a CRLF and the cut command after it. The
    // text already ends in CRLF, which leaves an empty line before the cut.
    const QByteArray job = ReceiptJob::bytes(ReceiptLayout::text(settings, someDetails(), kPrintedAt), CodePage());
    const QByteArray expected = "\r\n"
                                "           SEKOLAH UJI\r\n"
                                "             KOPERASI\r\n"
                                "          Jl. Uji No. 1\r\n"
                                "               Kota\r\n"
                                "  \r\n"
                                " -------------------------------\r\n"
                                "    TRANSAKSI LUMORA CASHLESS\r\n"
                                " -------------------------------\r\n"
                                "  \r\n"
                                " Tanggal   : 07-03-2024\r\n"
                                " Jam       : 21:05:09\r\n"
                                " Rekening  : 0110000001\r\n"
                                " Nama      : Siti O'Neil\r\n"
                                " Kelas     : 7A\r\n"
                                " Jenis     : Infaq\r\n"
                                " Tujuan    : 9000000010\r\n"
                                " Nominal   : Rp. 15,000\r\n"
                                " TransID   : LMR2403070042\r\n"
                                " Channel   : KIOSK01\r\n"
                                "  \r\n"
                                " -------------------------------\r\n"
                                " Printed : 07/03/2024 21:05:09 \r\n"
                                " -------------------------------\r\n"
                                "  \r\n"
                                "  \r\n"
                                " .\r\n"
                                "\r\n"
                                "\x1d\x56\x30";
    QCOMPARE(job, expected);
}

void TestReceiptLayout::copyMarkUnderTheHeader_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("margin");
    QTest::addColumn<QString>("markLine");
    // SALINAN has 7 characters, so it gets the margin 1 plus (32 − 7) / 2 = 12 blanks.
    QTest::newRow("32, margin 1: (32 - 7) / 2") << "32"
                                                << "1" << spaces(1 + 12) + "SALINAN";
    QTest::newRow("40, no margin") << "40"
                                   << "0" << spaces(16) + "SALINAN";
    // With no width, or a width narrower than the mark, the mark gets only the margin.
    QTest::newRow("no width: not centred") << "0"
                                           << "2" << spaces(2) + "SALINAN";
    QTest::newRow("narrower than the mark: printed whole") << "5"
                                                           << "2" << spaces(2) + "SALINAN";
}

// A copy is the original with one line more: the mark, centred like the
// header, right under it.
void TestReceiptLayout::copyMarkUnderTheHeader()
{
    QFETCH(QString, width);
    QFETCH(QString, margin);
    QFETCH(QString, markLine);
    const ReceiptSettings settings =
        ReceiptSettings::fromRows({{"StrukPanjangKertas", width}, {"StrukTabKiri", margin}, {"StrukHeader4", "Kota"}});
    const QStringList original = ReceiptLayout::lines(settings, someDetails(), kPrintedAt);
    QStringList copy = ReceiptLayout::lines(settings, someDetails(), kPrintedAt, ReceiptLayout::Print::Copy);
    // The copy is the original's 26 lines plus the mark at index 4, just after the fourth header
    // row at index 3.
    QCOMPARE(copy.size(), 27);
    QVERIFY(copy.at(3).endsWith("Kota"));
    QCOMPARE(copy.at(4), markLine);
    copy.removeAt(4);
    QCOMPARE(copy, original);
    // text joins the same lines with CRLF and adds a final CRLF, so the mark must appear at the
    // same place there too.
    QCOMPARE(ReceiptLayout::text(settings, someDetails(), kPrintedAt, ReceiptLayout::Print::Copy),
             original.mid(0, 4).join("\r\n") + "\r\n" + markLine + "\r\n" + original.mid(4).join("\r\n") + "\r\n");
}

void TestReceiptLayout::codePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // A null name gives the default code page, which is Latin-1.
    QTest::newRow("Latin-1 by default") << QString() << QStringLiteral("José") << QByteArray("Jos\xe9");
    QTest::newRow("Latin-1 lacks the euro") << "ISO-8859-1" << QStringLiteral("€ 5") << QByteArray("? 5");
    // A character outside the Basic Multilingual Plane takes two UTF-16 units but still gives a
    // single '?'.
    QTest::newRow("one ? per character, even outside BMP")
        << "ISO-8859-1" << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("CP437") << "CP437" << QStringLiteral("é ½ Ω") << QByteArray("\x82 \xab \xea");
    QTest::newRow("CP437 lacks the euro") << "CP437" << QStringLiteral("€") << QByteArray("?");
    // The euro has no byte in CP437, but CP858 gives it one.
    QTest::newRow("CP858 has the euro") << "CP858" << QStringLiteral("€") << QByteArray("\xd5");
    QTest::newRow("CP1252") << "CP1252" << QStringLiteral("€ é") << QByteArray("\x80 \xe9");
    QTest::newRow("ASCII") << "ASCII" << QStringLiteral("é\r\n") << QByteArray("?\r\n");
}

void TestReceiptLayout::codePage()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const CodePage codePage = name.isNull() ? CodePage() : CodePage(name);
    // Each name in this table must be usable and must not be quietly replaced by the fallback.
    QVERIFY(!codePage.isFallback());
    QCOMPARE(codePage.encode(text), bytes);
    // The frame around the text is the same in every code page.
    const QByteArray job = ReceiptJob::bytes(text, codePage);
    QCOMPARE(job, "\r\n" + bytes + "\r\n\x1d\x56\x30");
}

void TestReceiptLayout::unusableCodePageFallsBackToLatin1_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "CP-NONE";
    QTest::newRow("empty") << "";
    QTest::newRow("UTF-8 is not single-byte") << "UTF-8";
    QTest::newRow("UTF-16") << "UTF-16";
    QTest::newRow("EBCDIC changes ASCII") << "EBCDIC-US";
}

void TestReceiptLayout::unusableCodePageFallsBackToLatin1()
{
    QFETCH(QString, name);
    // A refused name is not an error. The CodePage is still built, marks itself as the fallback
    // and encodes as Latin-1, so é keeps its byte and € becomes '?'.
    QVERIFY(!CodePage::isSupported(name));
    const CodePage codePage(name);
    QVERIFY(codePage.isFallback());
    QCOMPARE(codePage.name(), "ISO-8859-1");
    QCOMPARE(codePage.encode(QStringLiteral("é€")), QByteArray("\xe9?"));
}

QTEST_GUILESS_MAIN(TestReceiptLayout)
#include "tst_receiptlayout.moc"
