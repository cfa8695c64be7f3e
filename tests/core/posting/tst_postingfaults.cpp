/*
 * Drives PostingService into failures and races against a real test database, and checks that a
 * failed posting leaves no ledger, journal, shop-order or success-activity rows behind, frees the
 * numbering lock and records one failure row. Faults come from triggers created per data row, a
 * shop-order callback that returns an error, a second session that kills the posting's connection,
 * a named lock held elsewhere, and a payer row locked FOR UPDATE by the administrator session. The
 * concurrency tests post from several threads through postConcurrently, each thread with its own
 * Database and PostingService, then check balances and transaction numbers. init resets the
 * database and opens m_db before each test; cleanup closes it, drops triggers and releases
 * whatever the administrator session still holds.
 */
#include "FixedClock.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/posting/PostingService.h"
#include "core/posting/TransactionNumbering.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace PostingFixture;

namespace {
// What one posting of a worker thread came to (QTest checks stay on the main thread).
struct Attempt
{
    // True when post() returned an outcome at all; posted then tells whether that outcome posted,
    // so ok with posted false is an answer such as a refusal rather than an error.
    bool ok = false;
    bool posted = false;
    // Set only when ok is false: either the connect failure or the service's error message.
    QString error;
    // Both numbers are copied from the outcome; manyKiosksNeverShareANumber checks that the second
    // directly follows the first.
    QString firstNumber;
    QString secondNumber;
};

// Runs `perThread` postings of each request on a thread of its own, every
// thread on its own kiosk connection, all starting at the same moment.
std::vector<Attempt> postConcurrently(const std::vector<PostingRequest>& requests, int perThread, int lockWaitSeconds)
{
    // One thread per request, so the request count fixes both the thread count and the latch's
    // expected arrivals.
    const int threads = int(requests.size());
    std::vector<Attempt> attempts;
    std::mutex attemptsMutex;
    // Each worker arrives once after its own setup, so no thread starts posting until every
    // connection has been opened or has failed.
    std::latch start(threads);
    const FixedClock clock;
    const DatabaseSettings settings = TestDatabase::config().database;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Captures by reference, which holds only because every thread is joined below before
        // these locals go out of scope; t is copied so each thread keeps its own index.
        workers.emplace_back([&, t] {
            // A connection is created, used and dropped in its own thread.
            Database db(settings, QStringLiteral("kiosk-%1").arg(t));
            // A failed open is not returned early: the thread must still arrive at the latch, or
            // the others would wait forever, and it then records perThread errors.
            const bool opened = db.open().ok();
            PostingService service(db, clock, lockWaitSeconds);
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i) {
                Attempt attempt;
                if (!opened) {
                    attempt.error = QStringLiteral("could not connect");
                } else if (Result<PostingOutcome> outcome = service.post(requests[size_t(t)]); outcome.ok()) {
                    attempt.ok = true;
                    attempt.posted = outcome->posted();
                    attempt.firstNumber = outcome->firstNumber;
                    attempt.secondNumber = outcome->secondNumber;
                } else {
                    attempt.error = outcome.error().message;
                }
                // Attempts from different threads are appended in arrival order, so callers must
                // not rely on their order.
                const std::lock_guard guard(attemptsMutex);
                attempts.push_back(attempt);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return attempts;
}

// Kills a connection from an administrator session of its own once the
// connection is inside the statement held up by a sleeping trigger.
class Killer
{
public:
    // The thread starts in the member initializer; m_killed is declared before m_thread, so the
    // flag is already initialized when run() first reads it.
    explicit Killer(qint64 victim) : m_thread([this, victim] { run(victim); }) {}
    // Joining here means leaving the Killer's scope waits until the victim was killed or the 20
    // second deadline ran out.
    ~Killer() { m_thread.join(); }
    bool killed() const { return m_killed; }

private:
    void run(qint64 victim)
    {
        // A named connection of its own keeps the killer session apart from the default connection
        // and from the posting under test.
        const QString name = QStringLiteral("killer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setUserName(QStringLiteral("root"));
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(TestDatabase::config().database.socket));
            if (db.open()) {
                // Bounded so that a posting that never reaches the trigger fails the test instead of hanging it.
                QDeadlineTimer deadline(20000);
                // The loop ends as soon as a KILL succeeded; a failed KILL leaves m_killed false
                // and polling goes on until the deadline.
                while (!deadline.hasExpired() && !m_killed) {
                    QSqlQuery query(db);
                    query.prepare(QStringLiteral(
                        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND STATE = 'User sleep'"));
                    query.addBindValue(victim);
                    // Exactly one row matches while the victim sits in the trigger's SLEEP; any
                    // other answer means it has not got there yet, so wait 20 ms and ask again.
                    if (query.exec() && query.next() && query.value(0).toInt() == 1) {
                        QSqlQuery kill(db);
                        kill.prepare(QStringLiteral("KILL CONNECTION ?"));
                        kill.addBindValue(victim);
                        m_killed = kill.exec();
                    } else {
                        QThread::msleep(20);
                    }
                }
                db.close();
            }
        }
        // Called after the inner block has destroyed the QSqlDatabase handle, as Qt expects no
        // copy of a connection to remain when it is removed.
        QSqlDatabase::removeDatabase(name);
    }

    std::atomic<bool> m_killed = false;
    std::thread m_thread;
};
} // namespace

class TestPostingFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void connectionKilledMidPosting();
    void busyNumberingLock();
    void payerRowHeldElsewhere();
    void twoKiosksCannotOverdraw();
    void manyKiosksNeverShareANumber();

private:
    void verifyNothingPosted(const Result<PostingOutcome>& outcome);

    // Recreated in init and dropped in cleanup, so each test starts on a fresh connection.
    std::unique_ptr<Database> m_db;
    FixedClock m_clock;
};

void TestPostingFaults::initTestCase()
{
    // The driver library is set up on the main thread before any worker uses it.
    TestDatabase::admin();
}

void TestPostingFaults::init()
{
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

void TestPostingFaults::cleanup()
{
    // m_db is closed first, before triggers are dropped and the administrator's leftovers are
    // released.
    m_db.reset();
    dropTriggers();
    // Whatever a failed test left held by the administrator's session.
    TestDatabase::admin().rollback();
    // A test that fails between its GET_LOCK and its own RELEASE_LOCK would otherwise leave the
    // named lock held, and the next test would fail as busy.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));
}

// Uses QVERIFY and QCOMPARE, which on failure only return from this helper, so every caller checks
// QTest::currentTestFailed() before going on.
void TestPostingFaults::verifyNothingPosted(const Result<PostingOutcome>& outcome)
{
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error().message.contains("nothing was posted"), qPrintable(outcome.error().message));
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    // The shop-order path inserts a row here before failing, so a zero count shows that row was
    // rolled back too.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")), 0);
    QCOMPARE(activityRows(PostingTexts::successRemark()), 0);
    // The payer must still show 500000 in both the stored and the spendable balance, and the book
    // account 0.
    QCOMPARE(storedBalance(kAhmad), Money(500000));
    QCOMPARE(storedBalance(kBookAccount), Money(0));
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
}

// Each row names a trigger and the statement that creates it; the trigger raises SQLSTATE 45000
// with the text 'test fault' at one step of the posting, so each step is made to fail in turn.
void TestPostingFaults::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("definition");

    const QString fail = QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test fault'");
    // trans_kode '14' marks the debit ledger row and '15' the credit, as the row names here and
    // the pair query in manyKiosksNeverShareANumber treat them.
    QTest::newRow("debit row") << "`vovizado-dev`.test_fault"
                               << "CREATE TRIGGER `vovizado-dev`.test_fault BEFORE INSERT ON "
                                  "`vovizado-dev`.data_tabungan_trans FOR EACH ROW BEGIN IF NEW.trans_kode = '14' "
                                  "THEN " +
                                      fail + "; END IF; END";
    QTest::newRow("journal row") << "lumora.test_fault"
                                 << "CREATE TRIGGER lumora.test_fault BEFORE INSERT ON lumora.data_transaksi "
                                    "FOR EACH ROW BEGIN " +
                                        fail + "; END";
    QTest::newRow("success activity row")
        << "lumora.test_fault"
        << "CREATE TRIGGER lumora.test_fault BEFORE INSERT ON lumora.log_transaksi FOR EACH ROW BEGIN "
           "IF NEW.log_keterangan = 'TRANSAKSI BERHASIL' THEN " +
               fail + "; END IF; END";
    QTest::newRow("credit row") << "`vovizado-dev`.test_fault"
                                << "CREATE TRIGGER `vovizado-dev`.test_fault BEFORE INSERT ON "
                                   "`vovizado-dev`.data_tabungan_trans FOR EACH ROW BEGIN IF NEW.trans_kode = '15' "
                                   "THEN " +
                                       fail + "; END IF; END";
    // The payer's recomputation has run by then: it must not have committed anything on its own.
    QTest::newRow("receiving account's recomputation")
        << "`vovizado-dev`.test_fault"
        << "CREATE TRIGGER `vovizado-dev`.test_fault BEFORE UPDATE ON `vovizado-dev`.data_tabungan_master "
           "FOR EACH ROW BEGIN IF NEW.tab_rekening = '9000000003' THEN " +
               fail + "; END IF; END";
    // An empty trigger selects the shop-order path in failureLeavesNothing, where the fault comes
    // from the order callback instead of a trigger.
    QTest::newRow("shop order rows") << QString() << QString();
}

void TestPostingFaults::failureLeavesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, definition);
    PostingRequest request = quickPayment(kAhmad, 15000);
    if (trigger.isEmpty()) {
        // The callback inserts an order row and then returns an error, so the posting must roll
        // that row back along with everything else.
        request.shopOrder = ShopOrderPart{
            QStringLiteral("Siang"), [](Database& db) -> Result<std::optional<QString>> {
                if (Result<void> r = db.exec(QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_order SET "
                                                            "order_kode = 'ODR240307001', order_tanggal = NOW(), "
                                                            "order_rekening = '0110000001'"));
                    !r)
                    return r.error();
                return Error{QStringLiteral("test fault")};
            }};
        request.receivingAccount = QStringLiteral("9000000020");
    } else {
        createTrigger(trigger, definition);
    }

    Result<PostingOutcome> outcome = PostingService(*m_db, m_clock).post(request);
    verifyNothingPosted(outcome);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(outcome.error().message.contains("test fault"));
    // The fault is an SQL error on a live connection, the opposite of what
    // connectionKilledMidPosting checks.
    QVERIFY(!outcome.error().connectionLost());
    // A wait of zero: the lock must already be free when the failed posting returns.
    QVERIFY(numberingLockFreeWithin(0));
    // The failure is on record, after the rollback and without a number.
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    QVERIFY(TestDatabase::scalar(QStringLiteral("SELECT log_transid FROM log_transaksi")).isNull());

    // The numbers were not used up: the next posting starts the day again.
    dropTriggers();
    Result<PostingOutcome> retry = PostingService(*m_db, m_clock).post(quickPayment(kAhmad, 15000));
    QVERIFY(retry.ok());
    // 0001 shows the failed posting consumed no number of the day.
    QCOMPARE(retry->firstNumber, QStringLiteral("LMR202403070001"));
}

void TestPostingFaults::connectionKilledMidPosting()
{
    // The trigger sleeps 30 seconds inside the credit row's insert, which gives the Killer time to
    // see the connection in 'User sleep' and kill it mid-statement.
    createTrigger(QStringLiteral("`vovizado-dev`.test_sleep"),
                  QStringLiteral("CREATE TRIGGER `vovizado-dev`.test_sleep BEFORE INSERT ON "
                                 "`vovizado-dev`.data_tabungan_trans FOR EACH ROW BEGIN "
                                 "IF NEW.trans_kode = '15' THEN DO SLEEP(30); END IF; END"));
    // Read before posting, since the posting runs on this same connection and that is the session
    // the Killer must hit.
    const qint64 victim = connectionId(*m_db);
    Result<PostingOutcome> outcome = Error{};
    bool killed = false;
    {
        // Started before the posting so it can poll while post() blocks; its destructor at the end
        // of the block joins its thread.
        Killer killer(victim);
        outcome = PostingService(*m_db, m_clock).post(quickPayment(kAhmad, 15000));
        // Read while the Killer still exists; after the block only this copy is used.
        killed = killer.killed();
    }
    QVERIFY(killed);
    verifyNothingPosted(outcome);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(outcome.error().connectionLost());
    // The server dropped the dead session's lock with it.
    QVERIFY(numberingLockFreeWithin(10));
    // The server still answers, on a new connection: the failure is on record.
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    // A different id shows m_db now runs on a new session after the kill.
    QVERIFY(connectionId(*m_db) != victim);
}

void TestPostingFaults::busyNumberingLock()
{
    // Another kiosk holds the numbering lock and does not let go.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT GET_LOCK('lumora.trans_id', 0)")).toInt(), 1);
    // The third argument is the lock wait passed to PostingService; 1 makes the posting give up as
    // Busy after about a second instead of waiting for the lock.
    Result<PostingOutcome> outcome = PostingService(*m_db, m_clock, 1).post(quickPayment(kAhmad, 15000));
    // Released before the checks, so a failing check does not leave it held; cleanup releases it
    // once more anyway.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));

    verifyNothingPosted(outcome);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(outcome.error().kind == Error::Kind::Busy);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
}

void TestPostingFaults::payerRowHeldElsewhere()
{
    // The back office holds the payer's account row in a transaction of its own.
    QSqlDatabase admin = TestDatabase::admin();
    QVERIFY(admin.transaction());
    QSqlQuery hold(admin);
    // FOR UPDATE inside the open transaction keeps the payer's row locked until the rollback
    // below, so the posting's update of it must time out within its lock wait of 1.
    QVERIFY(hold.exec(QStringLiteral(
        "SELECT * FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = '0110000001' FOR UPDATE")));
    Result<PostingOutcome> outcome = PostingService(*m_db, m_clock, 1).post(quickPayment(kAhmad, 15000));
    // Rolled back before the checks, so the row is free again for the balance queries.
    QVERIFY(admin.rollback());

    verifyNothingPosted(outcome);
    if (QTest::currentTestFailed())
        return;
    // Whatever step the posting failed at, the numbering lock must already be free.
    QVERIFY(numberingLockFreeWithin(0));
}

void TestPostingFaults::twoKiosksCannotOverdraw()
{
    // 15000 covers one payment of 10000 but not two, so exactly one of the two concurrent postings
    // may go through.
    setBalance(kSiti, 15000);
    const std::vector<Attempt> attempts =
        postConcurrently({quickPayment(kSiti, 10000), quickPayment(kSiti, 10000)}, 1, 30);

    QCOMPARE(attempts.size(), size_t(2));
    int posted = 0;
    for (const Attempt& attempt : attempts) {
        // Both must return an outcome: the losing kiosk is refused, not failed with an error.
        QVERIFY2(attempt.ok, qPrintable(attempt.error));
        posted += attempt.posted ? 1 : 0;
    }
    QCOMPARE(posted, 1);
    // 15000 − 10000 = 5000 left after the single posting.
    QCOMPARE(spendableBalance(kSiti), Money(5000));
    QCOMPARE(storedBalance(kSiti), Money(5000));
    // Two ledger rows: the debit and credit of the one posting that went through.
    QCOMPARE(postedLedgerRows(), 2);
    QCOMPARE(activityRows(PostingTexts::successRemark()), 1);
    QCOMPARE(activityRows(PostingTexts::insufficientBalanceRemark()), 1);
}

void TestPostingFaults::manyKiosksNeverShareANumber()
{
    // Six holders, so that nothing but the numbering lock keeps the kiosks apart.
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_master (tab_rekening, tab_rfid, "
                                      "tab_pin, tab_nasabah) VALUES ('0110000005', 'CARD000005', '555555', "
                                      "'NSB0000001'), ('0110000006', 'CARD000006', '666666', 'NSB0000002')"));
    std::vector<PostingRequest> requests;
    for (int i = 1; i <= 6; ++i) {
        // Builds 0110000001 to 0110000006, accounts 5 and 6 being the ones inserted above.
        const QString payer = QStringLiteral("011000000%1").arg(i);
        // 100000 each is enough for ten payments of 1000.
        setBalance(payer, 100000);
        requests.push_back(quickPayment(payer, 1000));
    }
    const int perThread = 10;
    // 6 threads × 10 = 60 postings, each taking two numbers, so 120 numbers in all.
    const int postings = int(requests.size()) * perThread;
    // A 60 second lock wait lets all threads queue on the numbering lock rather than fail as busy.
    const std::vector<Attempt> attempts = postConcurrently(requests, perThread, 60);

    QCOMPARE(int(attempts.size()), postings);
    for (const Attempt& attempt : attempts) {
        QVERIFY2(attempt.ok && attempt.posted, qPrintable(attempt.error));
        // The second number must be the one right after the first, so no other kiosk's number
        // slipped between a posting's debit and credit.
        QCOMPARE(attempt.secondNumber, TransactionNumbering::following(attempt.firstNumber).value());
    }
    // Counts trans_id values used by more than one ledger row; none may exist.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT trans_id FROM `vovizado-dev`.data_tabungan_trans "
                                  "WHERE trans_id LIKE 'LMR%' GROUP BY trans_id HAVING COUNT(*) > 1) AS duplicates")),
             0);
    QCOMPARE(postedLedgerRows(), 2 * postings);
    // The day's counters run 0001 to 0120 without a gap, each debit followed by its credit.
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans d "
                             "JOIN `vovizado-dev`.data_tabungan_trans c "
                             "ON c.trans_id = CONCAT(LEFT(d.trans_id, 11), LPAD(RIGHT(d.trans_id, 4) + 1, 4, '0')) "
                             "AND c.trans_kode = '15' AND c.trans_rekening = '9000000003' "
                             "WHERE d.trans_kode = '14' AND d.trans_id LIKE 'LMR20240307%'")),
        postings);
    // The highest number must be LMR20240307 followed by 120 padded to four digits,
    // LMR202403070120; in the pair query above, CONCAT turns a debit LMR202403070007 into its
    // credit LMR202403070008, and 60 pairs with this maximum and no duplicates leave no gap.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT MAX(trans_id) FROM `vovizado-dev`.data_tabungan_trans "
                                                 "WHERE trans_id LIKE 'LMR%'"))
                 .toString(),
             QStringLiteral("LMR20240307%1").arg(2 * postings, 4, 10, QLatin1Char('0')));
    // Journal and activity rows carry the debit's number, once each.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT j.trans_id) FROM data_transaksi j "
                                  "JOIN `vovizado-dev`.data_tabungan_trans d ON d.trans_id = j.trans_id "
                                  "AND d.trans_kode = '14'")),
             postings);
    // Every success activity row must carry a debit's number, 60 distinct in all.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT l.log_transid) FROM log_transaksi l "
                                  "JOIN `vovizado-dev`.data_tabungan_trans d ON d.trans_id = l.log_transid "
                                  "AND d.trans_kode = '14'")),
             postings);
    for (const PostingRequest& request : requests) {
        // 100000 − 1000 × 10 = 90000 left for each payer.
        QCOMPARE(spendableBalance(request.payer.account), Money(100000 - 1000 * perThread));
        QCOMPARE(storedBalance(request.payer.account), Money(100000 - 1000 * perThread));
    }
    // 60 × 1000 = 60000 reached the book account.
    QCOMPARE(storedBalance(kBookAccount), Money(1000 * postings));
}

QTEST_GUILESS_MAIN(TestPostingFaults)
#include "tst_postingfaults.moc"
