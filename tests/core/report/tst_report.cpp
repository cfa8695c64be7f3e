/*
 * Tests TransactionReport, which selects data_transaksi rows for a date period and optional alias
 * and writes them as a paged PDF and a CSV, together with JournalReader, the cell and line texts
 * and the CSV field quoting tested beside it. Each test starts from a reset database, inserts rows
 * with insertRow or insertMany, then calls write, which runs the report into a temporary folder
 * and reads both files back: the PDF through pdftotext, split into pages on form feeds, and the
 * CSV after its byte order mark, split on CR LF. Checks go by what a reader sees: header lines,
 * detail lines picked out by pattern, page numbers, totals and CSV fields.
 */
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/report/JournalReader.h"
#include "core/report/TransactionReport.h"
#include "core/report/TransactionReportCsvWriter.h"
#include "core/report/TransactionReportPdfWriter.h"
#include "core/report/TransactionReportTexts.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The report is read back as a person would read it: the PDF turned into text
// by pdftotext (poppler-utils), the CSV as written.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyPeriodHasHeaderAndFooterOnly();
    void rowsAreNumberedAndTotalled();
    void cellsAreFormattedAsPrinted();
    void periodBounds_data();
    void periodBounds();
    void aliasFilter_data();
    void aliasFilter();
    void everyPageHasHeadingsAndItsNumber_data();
    void everyPageHasHeadingsAndItsNumber();
    void readerHandsOutEveryRowOnceAcrossChunks_data();
    void readerHandsOutEveryRowOnceAcrossChunks();
    void csvFieldsAreQuoted_data();
    void csvFieldsAreQuoted();
    void unwritableFileLeavesNothing();

private:
    struct Written
    {
        TransactionReportSummary summary;
        QStringList pages;    // the PDF's text, one entry a page
        QStringList csvLines; // without the byte order mark and the line ends
    };
    Written write(const JournalFilter& filter);
    // PDF amounts are compared through the configured amount format, so the tests hold whatever
    // separator the test configuration uses.
    QString amount(Money value) const { return m_config.amountFormat.format(value); }

    KioskConfig m_config;
    std::unique_ptr<Database> m_db;
    // Shared by all tests of the object; every write uses the same two file names in it.
    QTemporaryDir m_dir;
};

using namespace Qt::StringLiterals;

namespace {
// The report period used by most tests, and the printed-at moment shown in the footer line.
const QDate kFirstDay(2026, 12, 1);
const QDate kLastDay(2026, 12, 31);
const QDateTime kPrintedAt(QDate(2027, 1, 15), QTime(9, 30, 5));

void insertRow(const QString& transactionId, const QString& date, const QString& name, Money amount,
               const QString& alias = QString(), const QString& account = QStringLiteral("0110000001"),
               const QString& className = QStringLiteral("7A"))
{
    // The type code and office are fixed; a null alias is stored as an empty string.
    TestDatabase::exec(QStringLiteral("INSERT INTO data_transaksi (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                                      "trans_rekening, trans_nasabah_nama, trans_nasabah_kelas, trans_jumlah, "
                                      "trans_reg_alias) VALUES (?, ?, '14', '01', ?, ?, ?, ?, ?)"),
                       {transactionId, date, account, name, className, amount, alias.isNull() ? u""_s : alias});
}

// `count` rows on the period's days, one amount each of 1,000 + n.
void insertMany(int count, const QString& alias = QString())
{
    // Rows come from the seq_1_to_N sequence table: row n gets an id of LMR and n padded to eight
    // digits, a time of 08:00 on the period's first day plus n mod 30 days and n seconds, and
    // amount 1,000 + n; for n = 31 that is the second day at 08:00:31 with 1,031.
    TestDatabase::exec(
        QStringLiteral("INSERT INTO data_transaksi (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah_nama, trans_nasabah_kelas, trans_jumlah, "
                       "trans_reg_alias) SELECT CONCAT('LMR', LPAD(seq, 8, '0')), "
                       "TIMESTAMP '2026-12-01 08:00:00' + INTERVAL (seq MOD 30) DAY + INTERVAL seq SECOND, "
                       "'14', '01', '0110000001', CONCAT('Siswa ', seq), '7A', 1000 + seq, ? "
                       "FROM seq_1_to_%1")
            .arg(count),
        {alias.isNull() ? u""_s : alias});
}

QString pdfText(const QString& path)
{
    QProcess process;
    // -layout keeps each table row on one text line, and "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout or nonzero exit stops the whole run, with the tool's error text in the message.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("pdftotext failed on %s (install poppler-utils): %s", qPrintable(path),
               qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The detail lines of a page's text: those starting with a running number and an account.
QStringList detailLines(const QString& page)
{
    // The pattern needs a number, an account and a date in dd-mm-yyyy form followed by a space, so
    // header, heading and total lines do not match.
    static const QRegularExpression detail(QStringLiteral("^\\s*\\d+\\s+\\S+\\s+\\d\\d-\\d\\d-\\d{4}\\s"));
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        // simplified collapses the layout's column padding to single spaces, so tests can compare
        // whole lines and take fields by space.
        if (detail.match(line).hasMatch())
            lines.append(line.simplified());
    }
    return lines;
}

QString headingsLine()
{
    // Joined with single spaces, it matches a simplified heading line.
    return TransactionReportTexts::headings().join(QLatin1Char(' '));
}
} // namespace

void TestReport::init()
{
    TestDatabase::reset();
    m_config = TestDatabase::config();
    m_db = std::make_unique<Database>(m_config.database);
    QVERIFY(m_db->open().ok());
    QVERIFY(m_dir.isValid());
}

TestReport::Written TestReport::write(const JournalFilter& filter)
{
    TransactionReportRequest request;
    request.filter = filter;
    request.printedBy = QStringLiteral("Bu Sari");
    request.printedAt = kPrintedAt;
    request.pdfPath = m_dir.filePath(QStringLiteral("report.pdf"));
    request.csvPath = m_dir.filePath(QStringLiteral("report.csv"));
    TransactionReport report(*m_db, m_config.amountFormat);
    const Result<TransactionReportSummary> summary = report.write(request);
    if (!summary)
        qFatal("TransactionReport::write: %s", qPrintable(summary.error().message));

    Written written;
    written.summary = summary.value();
    // The text after the last form feed is dropped when blank, leaving one entry per page.
    written.pages = pdfText(request.pdfPath).split(QLatin1Char('\f'));
    if (!written.pages.isEmpty() && written.pages.constLast().trimmed().isEmpty())
        written.pages.removeLast();
    QFile csv(request.csvPath);
    if (!csv.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(request.csvPath));
    QByteArray bytes = csv.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        qFatal("the CSV does not start with a UTF-8 byte order mark");
    // The three bytes of the byte order mark are skipped; the final CR LF leaves an empty last
    // piece, removed below.
    written.csvLines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    if (written.csvLines.constLast().isEmpty())
        written.csvLines.removeLast();
    return written;
}

void TestReport::emptyPeriodHasHeaderAndFooterOnly()
{
    // The only row lies the day before the period, so the report must be empty yet still carry its
    // header, headings, zero total and footer.
    insertRow(QStringLiteral("LMR202611300001"), QStringLiteral("2026-11-30 10:00:00"), QStringLiteral("Di Luar"),
              5000);
    const Written written = write({kFirstDay, kLastDay, {}});
    QCOMPARE(written.summary.rows, 0);
    QCOMPARE(written.pages.size(), 1);
    const QString page = written.pages.constFirst();
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n')))
        lines.append(line.simplified());
    for (const QString& expected :
         {QStringLiteral("SEKOLAH UJI"), QStringLiteral("Jl. Uji No. 1"), QStringLiteral("LAPORAN TRANSAKSI"),
          QStringLiteral("Periode: 01-12-2026 s/d 31-12-2026"), headingsLine(), QStringLiteral("Total ") + amount(0),
          QStringLiteral("Dibuat Diperiksa Disahkan"),
          QStringLiteral("Dicetak oleh Bu Sari, Tanggal 15-01-2027, Jam 09:30:05")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + page));
    QVERIFY(page.contains(QStringLiteral("Halaman 1 dari 1")));
    QVERIFY(detailLines(page).isEmpty());
    // The CSV then holds only the heading row and a total row, its amount written as a bare 0.
    QCOMPARE(written.csvLines,
             QStringList({QStringLiteral("No,No. Rekening,Tanggal,Trans ID,Nama,Kelas,Jumlah Rp,User"),
                          QStringLiteral("Total,,,,,,0,")}));
}

void TestReport::rowsAreNumberedAndTotalled()
{
    // Inserted out of order: the report sorts by date, then transaction number.
    insertRow(QStringLiteral("LMR202612050002"), QStringLiteral("2026-12-05 09:00:00"), QStringLiteral("Siti O'Neil"),
              2500, QStringLiteral("LMR|"), QStringLiteral("0110000002"), QStringLiteral("8B"));
    insertRow(QStringLiteral("LMR202612100001"), QStringLiteral("2026-12-10 07:15:00"), QStringLiteral("Budi Santoso"),
              1000, QStringLiteral("LMR|"), QStringLiteral("0110000003"), QStringLiteral("7B"));
    // Same time as the row above: the lower transaction number comes first and gets running number
    // 1.
    insertRow(QStringLiteral("LMR202612050001"), QStringLiteral("2026-12-05 09:00:00"), QStringLiteral("Ahmad Pratama"),
              15000, QStringLiteral("LMR|"));
    const Written written = write({kFirstDay, kLastDay, {}});
    QCOMPARE(written.summary.rows, 3);
    QCOMPARE(written.summary.total, Money(18500));
    QCOMPARE(written.pages.size(), 1);
    QCOMPARE(
        detailLines(written.pages.constFirst()),
        QStringList(
            {QStringLiteral("1 0110000001 05-12-2026 LMR202612050001 Ahmad Pratama 7A %1 LMR|").arg(amount(15000)),
             QStringLiteral("2 0110000002 05-12-2026 LMR202612050002 Siti O'Neil 8B %1 LMR|").arg(amount(2500)),
             QStringLiteral("3 0110000003 10-12-2026 LMR202612100001 Budi Santoso 7B %1 LMR|").arg(amount(1000))}));
    QVERIFY(written.pages.constFirst().contains(
        QRegularExpression(QStringLiteral("Total\\s+") + QRegularExpression::escape(amount(18500)))));
    QCOMPARE(written.csvLines.mid(1),
             QStringList({QStringLiteral("1,0110000001,05-12-2026,LMR202612050001,Ahmad Pratama,7A,15000,LMR|"),
                          QStringLiteral("2,0110000002,05-12-2026,LMR202612050002,Siti O'Neil,8B,2500,LMR|"),
                          QStringLiteral("3,0110000003,10-12-2026,LMR202612100001,Budi Santoso,7B,1000,LMR|"),
                          QStringLiteral("Total,,,,,,18500,")}));
}

void TestReport::cellsAreFormattedAsPrinted()
{
    TransactionReportRow row;
    row.number = 7;
    row.account = QStringLiteral("011000000015");
    row.date = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    row.transactionId = QStringLiteral("LMR202612310001");
    row.name = QStringLiteral("Eko Prasetyo");
    row.className = QStringLiteral("9A");
    row.amount = 1234567;
    row.alias = QStringLiteral("LMR|");
    // The expected cells show the name with one leading space, the date without its time, and the
    // amount grouped by the given separator: 1234567 becomes 1,234,567, or 1.234.567 with a dot.
    const TransactionReportTexts::Cells cells = TransactionReportTexts::cells(row, AmountFormat(QLatin1Char(',')));
    QCOMPARE(QStringList(cells.begin(), cells.end()), QStringList({"7", "011000000015", "31-12-2026", "LMR202612310001",
                                                                   " Eko Prasetyo", "9A", "1,234,567", "LMR|"}));
    QCOMPARE(TransactionReportTexts::cells(row, AmountFormat(QLatin1Char('.')))[6], QStringLiteral("1.234.567"));
    QCOMPARE(TransactionReportTexts::periodLine(QDate(2026, 1, 2), QDate(2026, 3, 4)),
             QStringLiteral("Periode: 02-01-2026 s/d 04-03-2026"));
    QCOMPARE(
        TransactionReportTexts::printedByLine(QStringLiteral("Pak Budi"), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6))),
        QStringLiteral("Dicetak oleh Pak Budi, Tanggal 03-02-2026, Jam 04:05:06"));
    QCOMPARE(TransactionReportTexts::pageLine(2, 9), QStringLiteral("Halaman 2 dari 9"));
}

void TestReport::periodBounds_data()
{
    // The period covers its first day from midnight through the last day's final second; the next
    // midnight falls outside.
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("included");
    QTest::newRow("day before the first, 23:59:59") << "2026-11-30 23:59:59" << false;
    QTest::newRow("first day, midnight") << "2026-12-01 00:00:00" << true;
    QTest::newRow("last day, midnight") << "2026-12-31 00:00:00" << true;
    QTest::newRow("last day, 23:59") << "2026-12-31 23:59:00" << true;
    QTest::newRow("last day, 23:59:59") << "2026-12-31 23:59:59" << true;
    QTest::newRow("day after the last, midnight") << "2027-01-01 00:00:00" << false;
}

void TestReport::periodBounds()
{
    QFETCH(QString, date);
    QFETCH(bool, included);
    insertRow(QStringLiteral("LMR000000000001"), date, QStringLiteral("Batas"), 7000);
    const Written written = write({kFirstDay, kLastDay, {}});
    QCOMPARE(written.summary.rows, included ? 1 : 0);
    QCOMPARE(detailLines(written.pages.constFirst()).size(), included ? 1 : 0);
    QCOMPARE(written.summary.total, included ? Money(7000) : Money(0));
    // Heading and total rows always appear, so a single included row makes three CSV lines.
    QCOMPARE(written.csvLines.size(), included ? 3 : 2);
}

void TestReport::aliasFilter_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("transactionIds");
    const QStringList all = {"LMR000000000001", "LMR000000000002", "LMR000000000003", "LMR000000000004"};
    // A null alias applies no filter and lists all four rows.
    QTest::newRow("empty: every row") << QString() << all;
    QTest::newRow("one alias") << "LMR|" << QStringList({"LMR000000000001", "LMR000000000003"});
    QTest::newRow("another alias") << "KIOSK2" << QStringList({"LMR000000000002"});
    QTest::newRow("unknown alias") << "NOBODY" << QStringList();
    // The alias is compared as plain text, so this quoted text matches no row and selects nothing.
    QTest::newRow("a quote is a value, not SQL") << "x' OR '1'='1" << QStringList();
    QTest::newRow("an alias with a quote") << "O'Neil" << QStringList({"LMR000000000004"});
}

void TestReport::aliasFilter()
{
    QFETCH(QString, alias);
    QFETCH(QStringList, transactionIds);
    insertRow(QStringLiteral("LMR000000000001"), QStringLiteral("2026-12-02 10:00:00"), QStringLiteral("A"), 1000,
              QStringLiteral("LMR|"));
    insertRow(QStringLiteral("LMR000000000002"), QStringLiteral("2026-12-03 10:00:00"), QStringLiteral("B"), 2000,
              QStringLiteral("KIOSK2"));
    insertRow(QStringLiteral("LMR000000000003"), QStringLiteral("2026-12-04 10:00:00"), QStringLiteral("C"), 3000,
              QStringLiteral("LMR|"));
    insertRow(QStringLiteral("LMR000000000004"), QStringLiteral("2026-12-05 10:00:00"), QStringLiteral("D"), 4000,
              QStringLiteral("O'Neil"));
    const Written written = write({kFirstDay, kLastDay, alias});
    QStringList printed;
    for (const QString& line : detailLines(written.pages.constFirst()))
        printed.append(line.section(QLatin1Char(' '), 3, 3));
    QCOMPARE(printed, transactionIds);
    QStringList inCsv;
    // Skipping the heading and total lines leaves the detail rows; their field 3 is the
    // transaction number too.
    for (const QString& line : written.csvLines.mid(1, written.csvLines.size() - 2))
        inCsv.append(line.section(QLatin1Char(','), 3, 3));
    QCOMPARE(inCsv, transactionIds);
}

void TestReport::everyPageHasHeadingsAndItsNumber_data()
{
    // Capacities come from the writer's own pagination, so the expected page counts follow its
    // layout.
    const TransactionReportPagination pagination = TransactionReportPdfWriter::pagination();
    const int first = pagination.rowCapacity(1);
    const int other = pagination.rowCapacity(2);
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("a full first page: the footer goes on its own page") << first << 2;
    // The first page holds first rows and each later page other, so first + 2 × other + 5 fills
    // three pages and puts 5 rows on a fourth.
    QTest::newRow("three pages and a bit") << first + 2 * other + 5 << 4;
    QTest::newRow("several pages") << 400 << pagination.pageCount(400);
}

void TestReport::everyPageHasHeadingsAndItsNumber()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    // The third case's page count is computed, so this guards that every case really spans several
    // pages.
    QVERIFY(pages > 1);
    insertMany(rows);
    const Written written = write({kFirstDay, kLastDay, {}});
    QCOMPARE(written.summary.pages, pages);
    QCOMPARE(written.pages.size(), pages);

    const QRegularExpression headings(QStringLiteral("No\\s+No\\. Rekening\\s+Tanggal\\s+Trans ID\\s+Nama\\s+"
                                                     "Kelas\\s+Jumlah Rp\\s+User"));
    // The running number carries across pages, so it is checked against one counter for the whole
    // report and must end at rows.
    qint64 expectedNumber = 1;
    for (int page = 1; page <= pages; ++page) {
        const QString text = written.pages.at(page - 1);
        QVERIFY2(text.contains(headings), qPrintable(QStringLiteral("page %1 has no headings").arg(page)));
        QVERIFY2(text.contains(TransactionReportTexts::pageLine(page, pages)),
                 qPrintable(QStringLiteral("page %1 lacks its number").arg(page)));
        QCOMPARE(text.contains(QStringLiteral("SEKOLAH UJI")), page == 1); // the report header, first page only
        for (const QString& line : detailLines(text))
            QCOMPARE(line.section(QLatin1Char(' '), 0, 0).toLongLong(), expectedNumber++);
    }
    QCOMPARE(expectedNumber - 1, qint64(rows));
    QVERIFY(written.pages.constLast().contains(QStringLiteral("Disahkan")));
    // 1,000 + n for n = 1..rows.
    const Money total = Money(rows) * 1000 + Money(rows) * (rows + 1) / 2;
    QCOMPARE(written.summary.total, total);
    QVERIFY(written.pages.constLast().contains(
        QRegularExpression(QStringLiteral("Total\\s+") + QRegularExpression::escape(amount(total)))));
    // One CSV line per row plus the heading and total lines; the total is written unformatted.
    QCOMPARE(written.csvLines.size(), rows + 2);
    QCOMPARE(written.csvLines.constLast(), QStringLiteral("Total,,,,,,%1,").arg(total));
    Money csvSum = 0;
    // mid(1, rows) skips the heading and stops before the total; field 6 is the amount.
    for (const QString& line : written.csvLines.mid(1, rows))
        csvSum += line.section(QLatin1Char(','), 6, 6).toLongLong();
    QCOMPARE(csvSum, total);
}

void TestReport::readerHandsOutEveryRowOnceAcrossChunks_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
    // A chunk larger than all ten rows reads the whole period in one go.
    QTest::newRow("larger than the period") << 100;
}

void TestReport::readerHandsOutEveryRowOnceAcrossChunks()
{
    QFETCH(int, chunkSize);
    // Duplicated keys (same time, same number) straddle the chunk boundaries;
    // numbers differing only in letter case are distinct keys.
    const QString at = QStringLiteral("2026-12-07 10:00:00");
    // Six rows share one key, LMR3 and lmr3 differ only in letter case, and LMR0 comes last
    // because its date is later, although its number is lowest.
    const QList<QPair<QString, QString>> rows = {
        {"LMR1", at},
        {"LMR2", at},
        {"LMR2", at},
        {"LMR2", at},
        {"LMR2", at},
        {"LMR2", at},
        {"LMR3", at},
        {"lmr3", at},
        {"LMR3", QStringLiteral("2026-12-07 10:00:01")},
        {"LMR0", QStringLiteral("2026-12-08 00:00:00")},
    };
    // Amounts 1 to 10 are all distinct, so the sorted amounts prove each stored row came out
    // exactly once, whatever order the equal keys took.
    Money amount = 1;
    for (const auto& [id, date] : rows)
        insertRow(id, date, QStringLiteral("Siswa"), amount++);

    JournalReader reader(*m_db, {kFirstDay, kLastDay, {}}, chunkSize);
    // rowCount is known after open, before any row is read.
    QVERIFY(reader.open().ok());
    QCOMPARE(reader.rowCount(), rows.size());
    // Rows inserted meanwhile are not seen: the count and the rows agree.
    insertRow(QStringLiteral("LMR9"), at, QStringLiteral("Nanti"), 999);
    QStringList keys;
    QList<Money> amounts;
    TransactionReportRow row;
    for (;;) {
        const Result<bool> read = reader.next(row);
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error().message));
        if (!read.value())
            break;
        // row.number is the running number from 1, continuing across chunk boundaries.
        QCOMPARE(row.number, qint64(keys.size() + 1));
        keys.append(row.date.toString(QStringLiteral("HH:mm:ss ")) + row.transactionId);
        amounts.append(row.amount);
    }
    // The expected order puts LMR3 before lmr3 and the later-timed LMR3 after both.
    QCOMPARE(keys, QStringList({"10:00:00 LMR1", "10:00:00 LMR2", "10:00:00 LMR2", "10:00:00 LMR2", "10:00:00 LMR2",
                                "10:00:00 LMR2", "10:00:00 LMR3", "10:00:00 lmr3", "10:00:01 LMR3", "00:00:00 LMR0"}));
    std::sort(amounts.begin(), amounts.end());
    QCOMPARE(amounts, QList<Money>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

void TestReport::csvFieldsAreQuoted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // The expected fields show the rules: a comma or quote makes the field quoted, inner quotes
    // are doubled, a leading equals sign gets an apostrophe prefix that goes inside any quoting,
    // and an apostrophe elsewhere changes nothing.
    QTest::newRow("plain") << "Siti O'Neil"
                           << "Siti O'Neil";
    QTest::newRow("comma") << "Pratama, Budi"
                           << "\"Pratama, Budi\"";
    QTest::newRow("quote") << "Budi \"Ucok\""
                           << "\"Budi \"\"Ucok\"\"\"";
    QTest::newRow("formula") << "=HYPERLINK(1)"
                             << "'=HYPERLINK(1)";
    QTest::newRow("formula with a comma") << "=SUM(1,2)"
                                          << "\"'=SUM(1,2)\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestReport::csvFieldsAreQuoted()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(TransactionReportCsvWriter::field(text), field);
}

void TestReport::unwritableFileLeavesNothing()
{
    insertRow(QStringLiteral("LMR000000000001"), QStringLiteral("2026-12-02 10:00:00"), QStringLiteral("A"), 1000);
    TransactionReportRequest request;
    request.filter = {kFirstDay, kLastDay, {}};
    // No CSV path is set, and the PDF path lies in a folder that does not exist.
    request.printedAt = kPrintedAt;
    request.pdfPath = m_dir.filePath(QStringLiteral("missing-folder/report.pdf"));
    TransactionReport report(*m_db, m_config.amountFormat);
    const Result<TransactionReportSummary> summary = report.write(request);
    QVERIFY(!summary.ok());
    QVERIFY2(summary.error().message.contains(QStringLiteral("missing-folder/report.pdf")),
             qPrintable(summary.error().message));
    QVERIFY(!QFile::exists(request.pdfPath));

    // A period whose first day is after its last is rejected as InvalidInput, again without
    // creating the file.
    request.filter = {kLastDay, kFirstDay, {}};
    request.pdfPath = m_dir.filePath(QStringLiteral("reversed.pdf"));
    const Result<TransactionReportSummary> reversed = report.write(request);
    QVERIFY(!reversed.ok());
    QCOMPARE(reversed.error().kind, Error::Kind::InvalidInput);
    QVERIFY(!QFile::exists(request.pdfPath));
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
