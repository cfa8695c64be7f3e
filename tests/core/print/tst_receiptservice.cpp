/*
 * Tests ReceiptSettings and ReceiptService on a reset test database, with a FixedClock so printed
 * times are known and a RecordingPrinter that keeps each job's bytes and document name.
 * ReceiptSettings::load turns set_cetakan's key and text rows into headers, width and left margin,
 * and the table-driven case alters one row to see what load makes of it. print lays out and sends
 * a receipt in one call, reading the settings again each time, while layOut returns a Receipt that
 * can be printed later as the original or as a Copy, which differs only by an inserted mark line.
 */
#include "FixedClock.h"
#include "RecordingPrinter.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/print/FileReceiptPrinter.h"
#include "core/print/Receipt.h"
#include "core/print/ReceiptService.h"
#include "core/print/ReceiptSettings.h"

#include <QTemporaryDir>
#include <QTest>

class TestReceiptService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsTheSettings();
    void settingRows_data();
    void settingRows();
    void printsOneJobNamedStruk();
    void settingsAreReadForEveryReceipt();
    void unreadableSettingsPrintNothing();
    void printerOutcomeComesBack();
    void copyIsTheOriginalWithTheMark_data();
    void copyIsTheOriginalWithTheMark();

private:
    ReceiptSettings load();
    std::unique_ptr<Database> m_db;
    // Fixed at the time the expected receipt lines show; as a member it outlives each test
    // function and data row.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 7), QTime(14, 30, 5))};
};

namespace {
ReceiptDetails someDetails()
{
    // The name has an accented letter, which printsOneJobNamedStruk checks is encoded in the given
    // code page.
    return {"0110000001", "José O'Neil", "7A", "SPP", "9000000001", "150,000", "LMR2403070001", "KIOSK01"};
}

QList<QByteArray> jobLines(const QByteArray& job)
{
    // Splitting on LF leaves each line's CR on its end, which is why expected lines end in a CR;
    // the job's leading CR LF gives a first piece holding just a CR.
    return job.split('\n');
}
} // namespace

void TestReceiptService::init()
{
    // Every test starts from the seeded set_cetakan rows: width 32, margin 0 and the four headers
    // readsTheSettings checks.
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

ReceiptSettings TestReceiptService::load()
{
    Result<ReceiptSettings> settings = ReceiptSettings::load(*m_db);
    // Any load failure stops the run, so callers always get settings to compare.
    if (!settings)
        qFatal("ReceiptSettings::load: %s", qPrintable(settings.error().message));
    return settings.value();
}

void TestReceiptService::readsTheSettings()
{
    const ReceiptSettings settings = load();
    QCOMPARE(settings.width, 32);
    QCOMPARE(settings.leftMargin, 0);
    QCOMPARE(settings.headers[0], "SEKOLAH UJI");
    QCOMPARE(settings.headers[1], "KOPERASI");
    QCOMPARE(settings.headers[2], "Jl. Uji No. 1");
    QCOMPARE(settings.headers[3], "Kota");
}

// The expected values show keys matched exactly, text kept as stored, a missing row read as empty
// or 0, and numbers taken from their leading digits, with a negative margin read as 0: "42 kolom"
// gives 42 and "2.5" gives 2.
void TestReceiptService::settingRows_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("header1");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::newRow("duplicate key: the last row wins")
        << "INSERT INTO set_cetakan (cetakan_case, cetakan_text) VALUES ('StrukHeader1', 'SEKOLAH BARU')"
        << "SEKOLAH BARU" << 32 << 0;
    QTest::newRow("key in other letter case is not recognised")
        << "UPDATE set_cetakan SET cetakan_case = 'strukheader1' WHERE cetakan_case = 'StrukHeader1'"
        << "" << 32 << 0;
    QTest::newRow("key with a trailing blank is not recognised")
        << "UPDATE set_cetakan SET cetakan_case = 'StrukHeader1 ' WHERE cetakan_case = 'StrukHeader1'"
        << "" << 32 << 0;
    QTest::newRow("header stored untrimmed")
        << "UPDATE set_cetakan SET cetakan_text = '  SEKOLAH  ' WHERE cetakan_case = 'StrukHeader1'"
        << "  SEKOLAH  " << 32 << 0;
    QTest::newRow("NULL text counts as empty")
        << "UPDATE set_cetakan SET cetakan_text = NULL WHERE cetakan_case = 'StrukHeader1'"
        << "" << 32 << 0;
    QTest::newRow("no width row") << "DELETE FROM set_cetakan WHERE cetakan_case = 'StrukPanjangKertas'"
                                  << "SEKOLAH UJI" << 0 << 0;
    QTest::newRow("width with words after it")
        << "UPDATE set_cetakan SET cetakan_text = '42 kolom' WHERE cetakan_case = 'StrukPanjangKertas'"
        << "SEKOLAH UJI" << 42 << 0;
    QTest::newRow("margin not a whole number")
        << "UPDATE set_cetakan SET cetakan_text = '2.5' WHERE cetakan_case = 'StrukTabKiri'"
        << "SEKOLAH UJI" << 32 << 2;
    QTest::newRow("negative margin") << "UPDATE set_cetakan SET cetakan_text = '-3' WHERE cetakan_case = 'StrukTabKiri'"
                                     << "SEKOLAH UJI" << 32 << 0;
    QTest::newRow("empty table") << "DELETE FROM set_cetakan"
                                 << "" << 0 << 0;
}

void TestReceiptService::settingRows()
{
    QFETCH(QString, statement);
    QFETCH(QString, header1);
    QFETCH(int, width);
    QFETCH(int, margin);
    // The change goes in before load, so each row sees the table exactly as altered.
    TestDatabase::exec(statement);
    const ReceiptSettings settings = load();
    QCOMPARE(settings.headers[0], header1);
    QCOMPARE(settings.width, width);
    QCOMPARE(settings.leftMargin, margin);
}

void TestReceiptService::printsOneJobNamedStruk()
{
    // Renaming the first header's key leaves that header empty, so its line below is centring
    // spaces only: 32 / 2 = 16.
    TestDatabase::exec("UPDATE set_cetakan SET cetakan_case = 'strukheader1' WHERE cetakan_case = 'StrukHeader1'");
    RecordingPrinter printer;
    ReceiptService service(*m_db, printer, m_clock, CodePage("CP850"));
    const Result<PrintOutcome> outcome = service.print(someDetails());
    QVERIFY2(outcome.ok(), outcome.ok() ? "" : qPrintable(outcome.error().message));
    QVERIFY(outcome->ok());
    QCOMPARE(printer.documents, QStringList{"Struk"});
    QCOMPARE(printer.jobs.size(), 1);

    const QByteArray& job = printer.jobs.first();
    QVERIFY(job.startsWith("\r\n"));
    // After the last text line the job ends with a line holding a dot, a blank line and a fixed
    // byte sequence with no line end after it.
    QVERIFY(job.endsWith("\r\n.\r\n\r\n\x1d\x56\x30"));
    const QList<QByteArray> lines = jobLines(job);
    QCOMPARE(lines.size(), 1 + 26 + 2);
    QCOMPARE(lines.at(1), QByteArray(16, ' ') + '\r');         // the unrecognised header: only its centring
    QCOMPARE(lines.at(2), QByteArray(12, ' ') + "KOPERASI\r"); // (32 - 8) / 2
    QCOMPARE(lines.at(11), "Jam       : 14:30:05\r");
    QCOMPARE(lines.at(13), "Nama      : Jos\x82 O'Neil\r"); // é in CP850
    QCOMPARE(lines.at(22), "Printed : 07/03/2024 14:30:05 \r");
}

void TestReceiptService::settingsAreReadForEveryReceipt()
{
    RecordingPrinter printer;
    ReceiptService service(*m_db, printer, m_clock);
    QVERIFY(service.print(someDetails()).ok());
    TestDatabase::exec("UPDATE set_cetakan SET cetakan_text = 'KANTIN' WHERE cetakan_case = 'StrukHeader2'");
    QVERIFY(service.print(someDetails()).ok());
    QCOMPARE(printer.jobs.size(), 2);
    QCOMPARE(jobLines(printer.jobs.at(0)).at(2), QByteArray(12, ' ') + "KOPERASI\r");
    // KANTIN has 6 letters, so it is centred with (32 - 6) / 2 = 13 spaces, while the first job
    // kept the old header.
    QCOMPARE(jobLines(printer.jobs.at(1)).at(2), QByteArray(13, ' ') + "KANTIN\r");
}

// A failing statement comes back as the server's error and nothing is printed.
void TestReceiptService::unreadableSettingsPrintNothing()
{
    RecordingPrinter printer;
    ReceiptService service(*m_db, printer, m_clock);
    // The table is renamed back before any check, so a failing check cannot leave it missing for
    // later tests.
    TestDatabase::exec("RENAME TABLE set_cetakan TO set_cetakan_away");
    const Result<PrintOutcome> outcome = service.print(someDetails());
    TestDatabase::exec("RENAME TABLE set_cetakan_away TO set_cetakan");
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error().message.contains("set_cetakan"), qPrintable(outcome.error().message));
    QVERIFY(printer.jobs.isEmpty());
}

void TestReceiptService::printerOutcomeComesBack()
{
    QTemporaryDir dir;
    // The folder does not exist, so the file printer cannot write; the service still returns an ok
    // Result and the failure travels inside it as a NotRecognised outcome.
    FileReceiptPrinter missing(dir.filePath("no-such-folder/struk.bin"));
    ReceiptService service(*m_db, missing, m_clock);
    const Result<PrintOutcome> outcome = service.print(someDetails());
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, PrintOutcome::Status::NotRecognised);
}

void TestReceiptService::copyIsTheOriginalWithTheMark_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QByteArray>("mark");
    // The mark line is the margin, then (32 - 7) / 2 = 12 centring spaces, then SALINAN and CR LF.
    QTest::newRow("Latin-1, no margin") << "ISO-8859-1" << 0 << QByteArray(12, ' ') + "SALINAN\r\n";
    QTest::newRow("CP850, margin 3") << "CP850" << 3 << QByteArray(3 + 12, ' ') + "SALINAN\r\n";
}

// The copy printed later is byte for byte the original with the mark's line
// inserted under the header: the settings and the time it was laid out with
// are kept, whatever changed since.
void TestReceiptService::copyIsTheOriginalWithTheMark()
{
    QFETCH(QString, codePage);
    QFETCH(int, margin);
    QFETCH(QByteArray, mark);
    // The previous data row advanced the clock by 90 seconds, so it is set back before laying out.
    m_clock.set(QDateTime(QDate(2024, 3, 7), QTime(14, 30, 5)));
    TestDatabase::exec("UPDATE set_cetakan SET cetakan_text = ? WHERE cetakan_case = 'StrukTabKiri'", {margin});
    RecordingPrinter printer;
    ReceiptService service(*m_db, printer, m_clock, CodePage(codePage));
    // One Receipt is laid out once and printed twice, first as the original and then as a Copy.
    const Result<Receipt> receipt = service.layOut(someDetails());
    QVERIFY(receipt.ok());
    QVERIFY(service.print(*receipt).ok());

    m_clock.advance(90);
    // The time and a header change after layout, yet the copy must show neither.
    TestDatabase::exec("UPDATE set_cetakan SET cetakan_text = 'KANTIN' WHERE cetakan_case = 'StrukHeader2'");
    QVERIFY(service.print(*receipt, ReceiptLayout::Print::Copy).ok());
    QCOMPARE(printer.jobs.size(), 2);
    QCOMPARE(printer.documents, QStringList({"Struk", "Struk"}));

    const QByteArray& original = printer.jobs.at(0);
    const QByteArray& copy = printer.jobs.at(1);
    // The job's leading CR LF and the four header lines come first.
    qsizetype underHeader = 0;
    for (int lineEnd = 0; lineEnd < 5; ++lineEnd)
        underHeader = original.indexOf("\r\n", underHeader) + 2;
    QVERIFY(original.mid(underHeader).startsWith(QByteArray(margin, ' ') + " \r\n")); // the blank line after it
    // The copy is exactly the mark longer, and equal to the original before and after the
    // insertion point.
    QCOMPARE(copy.size(), original.size() + mark.size());
    QCOMPARE(copy.left(underHeader), original.left(underHeader));
    QCOMPARE(copy.mid(underHeader, mark.size()), mark);
    QCOMPARE(copy.mid(underHeader + mark.size()), original.mid(underHeader));
    QVERIFY(copy.contains("Nama      : Jos") && copy.contains("14:30:05")); // still the original's time
}

QTEST_GUILESS_MAIN(TestReceiptService)
#include "tst_receiptservice.moc"
