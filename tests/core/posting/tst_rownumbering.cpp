/*
 * Checks PostingService in NumberingMode::Row, where numbers are claimed through rows of
 * lumora.lumora_numbering and lumora.lumora_numbers inside the posting's own transaction, and
 * compares it with the named-lock and auto modes. init loads those tables from
 * db/20-cluster-numbering.sql before each test and cleanup drops them together with any triggers.
 * Faults come from a second session holding the numbering row, a dropped table, a number inserted
 * beforehand, and a trigger that raises a deadlock error a set number of times, so the service's
 * conflict retries can be counted.
 */
#include "FixedClock.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/posting/NumberingLock.h"
#include "core/posting/PostingService.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace PostingFixture;

// Registers NumberingMode so it can serve as a QTest data column.
Q_DECLARE_METATYPE(NumberingMode)

// Numbering by a row of the numbering table, as on a Galera cluster, run here
// on the single test server (numbering=row): the same numbers as the named
// lock, the row taken inside the posting's transaction, a missing table said
// plainly, and a posting the server rolled back for a conflict run again.
class TestRowNumbering : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameNumbersEitherWay_data();
    void sameNumbersEitherWay();
    void rowIsTakenOnlyByWhatCommits();
    void anotherTakerMakesItWaitThenBusy();
    void missingTableIsSaidPlainly();
    void conflictRunsAgainAndWritesOnce();
    void conflictThatPersistsGivesUp();
    void numberTakenElsewhereIsNeverPostedTwice();

private:
    std::unique_ptr<Database> connect(NumberingMode mode);
    // Reads the counter of the numbering row; the tests expect it to rise by one per committed
    // posting in row mode and to stay 0 otherwise.
    static qint64 taken();
    static void conflictTimes(int times);

    FixedClock m_clock;
};

void TestRowNumbering::init()
{
    TestDatabase::reset();
    QFile file(QStringLiteral(LUMORA_SOURCE_DIR "/db/20-cluster-numbering.sql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString sql = QString::fromUtf8(file.readAll());
    // Comments are stripped before splitting on ';' so a semicolon inside a comment cannot cut a
    // statement; the split still treats every ';' in the script as a statement end.
    sql.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Skips the empty pieces left after the last ';' and by comment-only chunks.
        if (!statement.trimmed().isEmpty())
            TestDatabase::exec(statement.trimmed());
    }
}

void TestRowNumbering::cleanup()
{
    dropTriggers();
    // Dropped after each test so the next init recreates them from the script.
    TestDatabase::exec(QStringLiteral("DROP TABLE IF EXISTS lumora.lumora_numbering"));
    TestDatabase::exec(QStringLiteral("DROP TABLE IF EXISTS lumora.lumora_numbers"));
    TestDatabase::exec(QStringLiteral("DROP TABLE IF EXISTS lumora.test_conflicts"));
}

std::unique_ptr<Database> TestRowNumbering::connect(NumberingMode mode)
{
    DatabaseSettings settings = TestDatabase::config().database;
    settings.numbering = mode;
    auto db = std::make_unique<Database>(settings);
    // qFatal rather than QVERIFY, since QVERIFY can only return from a void function.
    if (!db->open())
        qFatal("cannot connect");
    return db;
}

qint64 TestRowNumbering::taken()
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT taken FROM lumora.lumora_numbering WHERE lock_name = 'lumora.trans_id'"))
        .toLongLong();
}

void TestRowNumbering::conflictTimes(int times)
{
    // The count lives in a table that no rollback undoes.
    TestDatabase::exec(QStringLiteral("CREATE TABLE lumora.test_conflicts (left_to_raise INT) ENGINE=MEMORY"));
    // The trigger decrements the count and raises SQLSTATE 40001 with errno 1213 before each
    // journal insert while the count is above 0, so with times = 2 the first two tries fail and
    // the third goes through.
    TestDatabase::exec(QStringLiteral("INSERT INTO lumora.test_conflicts VALUES (?)"), {times});
    createTrigger(QStringLiteral("lumora.test_conflict"),
                  QStringLiteral("CREATE TRIGGER lumora.test_conflict BEFORE INSERT ON lumora.data_transaksi "
                                 "FOR EACH ROW BEGIN IF (SELECT left_to_raise FROM lumora.test_conflicts) > 0 THEN "
                                 "UPDATE lumora.test_conflicts SET left_to_raise = left_to_raise - 1; "
                                 "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = "
                                 "'Deadlock found when trying to get lock; try restarting transaction'; "
                                 "END IF; END"));
}

void TestRowNumbering::sameNumbersEitherWay_data()
{
    QTest::addColumn<NumberingMode>("mode");
    QTest::newRow("named lock") << NumberingMode::NamedLock;
    QTest::newRow("row") << NumberingMode::Row;
    QTest::newRow("auto, one server") << NumberingMode::Auto;
}

void TestRowNumbering::sameNumbersEitherWay()
{
    QFETCH(NumberingMode, mode);
    // Stored last number 0041, so the two postings must take 0042/0043 and 0044/0045 in every
    // mode.
    storeNumber(QStringLiteral("LMR202403070041"));
    std::unique_ptr<Database> db = connect(mode);
    PostingService service(*db, m_clock);
    QStringList numbers;
    for (int i = 0; i < 2; ++i) {
        Result<PostingOutcome> outcome = service.post(quickPayment(kAhmad, 5000));
        QVERIFY2(outcome.ok() && outcome->posted(), qPrintable(outcome ? QString() : outcome.error().message));
        numbers << outcome->firstNumber << outcome->secondNumber;
    }
    QCOMPARE(numbers, (QStringList{"LMR202403070042", "LMR202403070043", "LMR202403070044", "LMR202403070045"}));
    // taken counts the two postings only in row mode; named lock and auto on this single server
    // leave it at 0.
    QCOMPARE(taken(), mode == NumberingMode::Row ? 2 : 0);
    // Row mode stores one lumora_numbers row per number taken, 4 here; the other modes store none.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM lumora.lumora_numbers WHERE number IN (?, ?, ?, ?)"),
                   {numbers.at(0), numbers.at(1), numbers.at(2), numbers.at(3)}),
             mode == NumberingMode::Row ? 4 : 0);
    QVERIFY(numberingLockFreeWithin(0));
}

void TestRowNumbering::rowIsTakenOnlyByWhatCommits()
{
    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    PostingService service(*db, m_clock);
    QVERIFY(service.post(quickPayment(kAhmad, 5000))->posted());
    QCOMPARE(taken(), 1);
    // Refused: rolled back with the row.
    QVERIFY(!service.post(quickPayment(kAhmad, 900000))->posted());
    QCOMPARE(taken(), 1);
    // Only the first posting's debit and credit.
    QCOMPARE(postedLedgerRows(), 2);
}

void TestRowNumbering::anotherTakerMakesItWaitThenBusy()
{
    // Another kiosk on this node holds the row in its open transaction.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(TestDatabase::admin(), QStringLiteral("other kiosk"));
    QVERIFY(other.open());
    QSqlQuery hold(other);
    QVERIFY(hold.exec(QStringLiteral("START TRANSACTION")));
    // The UPDATE keeps the numbering row locked until ROLLBACK; the posting, with a lock wait of
    // 1, must wait and then report Busy.
    QVERIFY(hold.exec(
        QStringLiteral("UPDATE lumora.lumora_numbering SET taken = taken + 1 WHERE lock_name = 'lumora.trans_id'")));

    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    PostingService service(*db, m_clock, 1);
    Result<PostingOutcome> outcome = service.post(quickPayment(kAhmad, 5000));
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().kind, Error::Kind::Busy);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);

    // Once the row is free the same service posts normally.
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    QVERIFY(service.post(quickPayment(kAhmad, 5000))->posted());
    QCOMPARE(postedLedgerRows(), 2);
    // The query is reset before closing so none still refers to the connection.
    hold = QSqlQuery();
    other.close();
}

void TestRowNumbering::missingTableIsSaidPlainly()
{
    TestDatabase::exec(QStringLiteral("DROP TABLE lumora.lumora_numbering"));
    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    Result<PostingOutcome> outcome = PostingService(*db, m_clock).post(quickPayment(kAhmad, 5000));
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error().message.contains(QLatin1String("apply db/20-cluster-numbering.sql")),
             qPrintable(outcome.error().message));
    QCOMPARE(postedLedgerRows(), 0);
    // checkRows reports the bare missingTable text, while the posting's message names the script
    // to apply.
    const Result<void> checked = NumberingLock::checkRows(*db);
    QVERIFY(!checked.ok());
    QCOMPARE(checked.error().message, NumberingLock::missingTable());
}

void TestRowNumbering::conflictRunsAgainAndWritesOnce()
{
    // Two conflicts then success: the service retries twice, writes the journal row once, and
    // still uses 0001 because the rolled-back tries consumed nothing.
    conflictTimes(2);
    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    PostingService service(*db, m_clock);
    Result<PostingOutcome> outcome = service.post(quickPayment(kAhmad, 5000));
    QVERIFY2(outcome.ok() && outcome->posted(), qPrintable(outcome ? QString() : outcome.error().message));
    QCOMPARE(service.conflictRetries(), 2);
    QCOMPARE(outcome->firstNumber, QStringLiteral("LMR202403070001"));
    QCOMPARE(postedLedgerRows(), 2);
    QCOMPARE(journalRows(), 1);
    QCOMPARE(activityRows(PostingTexts::successRemark()), 1);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 0);
    QCOMPARE(spendableBalance(kAhmad), Money(495000));
    QCOMPARE(taken(), 1);
}

void TestRowNumbering::conflictThatPersistsGivesUp()
{
    // 100 is more than the service retries, so it stops after kConflictRetries and returns
    // Conflict.
    conflictTimes(100);
    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    PostingService service(*db, m_clock);
    Result<PostingOutcome> outcome = service.post(quickPayment(kAhmad, 5000));
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().kind, Error::Kind::Conflict);
    QCOMPARE(service.conflictRetries(), PostingService::kConflictRetries);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
    // Every try rolled back, so the counter never moved.
    QCOMPARE(taken(), 0);
}

void TestRowNumbering::numberTakenElsewhereIsNeverPostedTwice()
{
    // Another node committed LMR...0001 while this node's ledger did not yet
    // show it: the number's row refuses a second taker, every time.
    TestDatabase::exec(QStringLiteral("INSERT INTO lumora.lumora_numbers (number) VALUES ('LMR202403070001')"));
    std::unique_ptr<Database> db = connect(NumberingMode::Row);
    PostingService service(*db, m_clock);
    // The day's first number, 0001, collides with the inserted row, so the posting fails with
    // Conflict instead of posting that number again.
    Result<PostingOutcome> outcome = service.post(quickPayment(kAhmad, 5000));
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().kind, Error::Kind::Conflict);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
}

QTEST_GUILESS_MAIN(TestRowNumbering)
#include "tst_rownumbering.moc"
