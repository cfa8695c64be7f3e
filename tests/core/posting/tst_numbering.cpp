/*
 * Tests the daily transaction numbers: prefix, date and a four-digit counter.
 * TransactionNumbering::next() reads the highest stored id of the clock's day and adds one to its
 * counter. following() does the same for a number it is given, without the database. Other tests
 * check that the counting query reads only the id index range of that day, and that NumberingLock
 * waits a bounded time for the lock and gives it back on commit or release. Every test starts from
 * a reset database and a fresh connection, and cleanup frees the named lock that one test takes
 * from a second session.
 */
#include "FixedClock.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/posting/NumberingLock.h"
#include "core/posting/TransactionNumbering.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace PostingFixture;

namespace {
// A clock whose every reading is the next of a list of times: shows how often,
// and when, the code under test reads it.
class SteppingClock final : public Clock
{
public:
    explicit SteppingClock(QList<QDateTime> times) : m_times(std::move(times)) {}
    // Each call hands out the next time and counts the read. Once the list runs out, every later
    // read returns its last entry. With two entries, a second reading is therefore visible as a
    // different time.
    QDateTime now() const override { return m_times.at(qMin(m_reads++, int(m_times.size()) - 1)); }

private:
    QList<QDateTime> m_times;
    // Mutable because now() is const and still has to advance the count.
    mutable int m_reads = 0;
};
} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nextNumber_data();
    void nextNumber();
    void dateIsReadOnceAtMidnight();
    void following_data();
    void following();
    void countingQueryReadsOnlyTheDaysIndexRange();
    void lockWaitIsBoundedAndReleaseFreesIt();

private:
    // Made anew by each init() after the reset. cleanup destroys it before it frees the lock.
    std::unique_ptr<Database> m_db;
};

void TestNumbering::init()
{
    // The reset comes before the connection opens, so ids stored by one data row never reach the
    // next.
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

void TestNumbering::cleanup()
{
    m_db.reset();
    // Frees the lock that lockWaitIsBoundedAndReleaseFreesIt takes from the session TestDatabase
    // uses, in case a failed check returned before the test let it go.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));
}

// Each row stores the given ids, then expects next() at 10:00 on the given day to give the
// expected number.
void TestNumbering::nextNumber_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("expected"); // empty: an error

    const QDate day(2024, 3, 7);
    // An empty day starts its counter at 0001.
    QTest::newRow("first of the day") << day << QStringList() << "LMR202403070001";
    // The order of storing does not matter: the highest of the day, 0041, gives 0042, not the last
    // stored, 0013.
    QTest::newRow("after 0041") << day << QStringList{"LMR202403070007", "LMR202403070041", "LMR202403070013"}
                                << "LMR202403070042";
    QTest::newRow("other days ignored") << day << QStringList{"LMR202403060099", "LMR202403080123"}
                                        << "LMR202403070001";
    // The TAB and XLMR ids carry the day's digits under another prefix, so only LMR202403070041
    // counts.
    QTest::newRow("other prefixes ignored")
        << day << QStringList{"TAB202403070500", "XLMR20240307999", "LMR202403070041"} << "LMR202403070042";
    // The next day's prefix bounds the range; ids between the two that are not
    // of the day must not count.
    QTest::newRow("end of month") << QDate(2024, 3, 31) << QStringList{"LMR202403310005", "LMR202403390077"}
                                  << "LMR202403310006";
    // A day ending in 9 still finds its own ids: 0012 gives 0013.
    QTest::newRow("day ending in 9") << QDate(2024, 3, 9) << QStringList{"LMR202403090012"} << "LMR202403090013";
    // The next day falls in the next year here, and its 0900 must not count, so 0300 gives 0301.
    QTest::newRow("end of year") << QDate(2024, 12, 31) << QStringList{"LMR202412310300", "LMR202501010900"}
                                 << "LMR202412310301";
    QTest::newRow("9998 leaves one") << day << QStringList{"LMR202403079998"} << "LMR202403079999";
    // 9999 is the highest four-digit counter, so next() fails here instead of widening the id.
    QTest::newRow("9999 is the last") << day << QStringList{"LMR202403079999"} << QString();
    // As text, ABCD sorts above 0041, so it is the highest id of the day, and next() fails on it
    // instead of skipping it.
    QTest::newRow("counter not numeric") << day << QStringList{"LMR202403070041", "LMR20240307ABCD"} << QString();
    // Only the highest id of the day is read, so one that is not fifteen
    // characters long cannot be read as a counter.
    QTest::newRow("highest id too long") << day << QStringList{"LMR202403070041", "LMR2024030700415"} << QString();
    // Thirteen characters, and it sorts above ...0041 because of the 9 after the day.
    QTest::newRow("highest id too short") << day << QStringList{"LMR202403070041", "LMR2024030790"} << QString();
}

void TestNumbering::nextNumber()
{
    QFETCH(QDate, day);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    for (const QString& id : stored)
        storeNumber(id);

    // 10:00 is well inside the day, so the date in the number can only come from the clock.
    FixedClock clock(QDateTime(day, QTime(10, 0)));
    Result<QString> number = TransactionNumbering(*m_db, clock).next();
    // Error rows require only some message, not its wording.
    if (expected.isEmpty()) {
        QVERIFY(!number.ok());
        QVERIFY(!number.error().message.isEmpty());
    } else {
        QVERIFY2(number.ok(), qPrintable(number.ok() ? QString() : number.error().message));
        QCOMPARE(*number, expected);
    }
}

void TestNumbering::dateIsReadOnceAtMidnight()
{
    // Read twice, the prefix would come from one day and the date of the number
    // from the next: LMR20240308 0042, a number that continues the wrong day.
    storeNumber(QStringLiteral("LMR202403070041"));
    // The first reading is the last millisecond of 7 March and the second is midnight of the 8th.
    // Only when both prefix and date come from one reading does 0041 of the 7th continue as 0042.
    SteppingClock clock(
        {QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 999)), QDateTime(QDate(2024, 3, 8), QTime(0, 0))});
    Result<QString> number = TransactionNumbering(*m_db, clock).next();
    QVERIFY(number.ok());
    QCOMPARE(*number, QStringLiteral("LMR202403070042"));
}

// following() works on a number alone and never touches the database.
void TestNumbering::following_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected"); // empty: an error

    QTest::newRow("next") << "LMR202403070041"
                          << "LMR202403070042";
    // 0999 carries into the thousands digit and stays four digits long: 1000.
    QTest::newRow("carries") << "LMR202403070999"
                             << "LMR202403071000";
    QTest::newRow("last") << "LMR202403079999" << QString();
    // A number with another prefix has no successor.
    QTest::newRow("not a number") << "TAB202403070001" << QString();
    // Fourteen characters, one digit short of a counter.
    QTest::newRow("too short") << "LMR20240307001" << QString();
}

void TestNumbering::following()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);
    Result<QString> next = TransactionNumbering::following(number);
    // ok() must agree with whether a number was expected, and the value is compared only on
    // success.
    QCOMPARE(next.ok(), !expected.isEmpty());
    if (next.ok())
        QCOMPARE(*next, expected);
}

void TestNumbering::countingQueryReadsOnlyTheDaysIndexRange()
{
    // Fifty ids on the 6th, fifty on the 7th and fifty of another prefix on the 7th: a full scan
    // would read three times the rows the day needs.
    for (int i = 1; i <= 50; ++i) {
        storeNumber(QStringLiteral("LMR20240306%1").arg(i, 4, 10, QLatin1Char('0')));
        storeNumber(QStringLiteral("LMR20240307%1").arg(i, 4, 10, QLatin1Char('0')));
        storeNumber(QStringLiteral("TAB20240307%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    // Refreshes the table statistics, so the plan reflects the rows just stored.
    TestDatabase::exec(QStringLiteral("ANALYZE TABLE `vovizado-dev`.data_tabungan_trans"));
    QSqlQuery explain(TestDatabase::admin());
    // EXPLAIN goes in front of the counting query text that TransactionNumbering exposes. It is
    // bound with the values that query takes for 7 March.
    QVERIFY(explain.prepare(QStringLiteral("EXPLAIN ") + TransactionNumbering::countingQuery()));
    for (const QVariant& value : TransactionNumbering::countingValues(QDate(2024, 3, 7)))
        explain.addBindValue(value);
    QVERIFY(explain.exec());
    QVERIFY(explain.next());
    // Type range on the id index means only the ids between the day's bounds are read.
    QCOMPARE(explain.value(QStringLiteral("type")).toString(), QStringLiteral("range"));
    QCOMPARE(explain.value(QStringLiteral("key")).toString(), QStringLiteral("idx_tabungan_trans_id"));

    FixedClock clock;
    // The default FixedClock stands on 7 March. After its 50 ids next() gives 0051, and neither
    // the 6th nor the TAB ids count.
    QCOMPARE(TransactionNumbering(*m_db, clock).next().value(), QStringLiteral("LMR202403070051"));
}

void TestNumbering::lockWaitIsBoundedAndReleaseFreesIt()
{
    // The server answers 1 while no session holds the lock and 0 while one does.
    const QString isFree = QStringLiteral("SELECT IS_FREE_LOCK('lumora.trans_id')");
    // Another kiosk (here the administrator's session) holds the lock.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT GET_LOCK('lumora.trans_id', 0)")).toInt(), 1);
    {
        NumberingLock lock(*m_db);
        // begin(1) waits at most one second. With the lock held elsewhere it fails as Busy with
        // the fixed busy message, holds nothing and leaves no transaction open.
        Result<void> busy = lock.begin(1);
        QVERIFY(!busy.ok());
        QCOMPARE(busy.error().kind, Error::Kind::Busy);
        QCOMPARE(busy.error().message, NumberingLock::busyMessage());
        QVERIFY(!lock.isHeld());
        QVERIFY(!m_db->inTransaction());
    }
    // Released from the same session that took it, since a named lock can only be freed by its
    // holder.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));

    // Taken with the transaction, given back with its commit.
    {
        NumberingLock lock(*m_db);
        QVERIFY(lock.begin(1).ok());
        QVERIFY(lock.isHeld());
        QVERIFY(m_db->inTransaction());
        // Seen from the other session, the lock stays taken for as long as the transaction runs.
        QCOMPARE(TestDatabase::scalar(isFree).toInt(), 0);
        QVERIFY(lock.commit().ok());
        QVERIFY(!lock.isHeld());
        QVERIFY(!m_db->inTransaction());
        // The commit ended the transaction and also gave the lock back.
        QCOMPARE(TestDatabase::scalar(isFree).toInt(), 1);
    }

    // Or after a rollback.
    NumberingLock lock(*m_db);
    QVERIFY(lock.begin(1).ok());
    // The rollback runs on the Database itself, and release() is what then frees the lock.
    m_db->rollback();
    lock.release();
    QVERIFY(!lock.isHeld());
    QCOMPARE(TestDatabase::scalar(isFree).toInt(), 1);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
