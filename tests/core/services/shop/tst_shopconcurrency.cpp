/*
 * Runs ShopService checkouts from several threads at once, each acting as a separate kiosk with
 * its own connection, fixed clock, printer and session. checkOutConcurrently sets up every worker,
 * holds them all at a latch so that the checkouts overlap, collects each outcome in a
 * mutex-guarded list, and joins the threads before any QTest check runs on the main thread. One
 * test uses five holders to show that order numbers and transaction ids are never shared and that
 * every posted row belongs to exactly one order. The other logs one holder in at two kiosks to
 * show that balance and quota hold across both. init resets the database before each test.
 */
#include "FixedClock.h"
#include "PostingFixture.h"
#include "RecordingPrinter.h"
#include "TestDatabase.h"
#include "core/KioskParts.h"
#include "core/services/shop/ShopService.h"
#include "core/session/CardCheck.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

using namespace PostingFixture;
using Status = ShopService::Status;

// Lets QTest data rows and QCOMPARE carry ShopService::Status.
Q_DECLARE_METATYPE(ShopService::Status)

namespace {
// The card and PIN a worker logs in with, and the account whose balances and rows are checked
// afterwards.
struct Cardholder
{
    QString card;
    QString pin;
    QString account;
};

// What one checkout of a worker thread came to (QTest checks stay on the main thread).
struct Attempt
{
    bool ok = false;
    // Only meaningful when ok is set; it is never compared for a failed attempt.
    Status status = Status::TotalZero;
    // Holds either the setup problem or the checkout's error message; it is empty when ok is set.
    QString error;
    QString orderNumber;
    // Copied from the session's last transaction after the checkout, so that ids can be compared
    // across kiosks.
    QString transactionId;
};

// The server time every worker pins its session to; the shop tests show that midday orders are
// still open at this hour.
const QString kMidday = QStringLiteral("10:00:00");

// A cart of 16,000: one Nasi Goreng and the delivery fee.
ShopCart nasiGoreng()
{
    // The balance arithmetic in both tests assumes this cart's total.
    ShopCart cart;
    cart.add({QStringLiteral("B003"), QStringLiteral("Nasi Goreng"), 15000, 1});
    return cart;
}

// Runs `perKiosk` checkouts on each kiosk, a thread of its own with its own
// connection and parts, every kiosk logged in with its holder's card, all
// starting at the same moment. The server's clock of every session and the
// kiosks' clocks show 10:00 of the server's day.
std::vector<Attempt> checkOutConcurrently(const std::vector<Cardholder>& kiosks, int perKiosk)
{
    // One worker thread per entry; a holder listed twice gets two kiosks.
    const int threads = int(kiosks.size());
    const KioskConfig config = TestDatabase::config();
    // Read once on the main thread, so every worker's fixed clock has the server's date.
    const QDate serverDay = TestDatabase::scalar(QStringLiteral("SELECT CURDATE()")).toDate();
    std::vector<Attempt> attempts;
    std::mutex attemptsMutex;
    // Counts one arrival per worker; none starts checking out until every one has connected and
    // logged in, which makes the checkouts overlap.
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // Captures by reference: kiosks, config, attempts, the mutex and the latch all outlive the
        // threads, which are joined before the function returns.
        workers.emplace_back([&, t] {
            const Cardholder& holder = kiosks[size_t(t)];
            // A connection is created, used and dropped in its own thread.
            Database db(config.database, QStringLiteral("shop-kiosk-%1").arg(t));
            // Close to the server's clock, so that no worker logs the clock skew.
            FixedClock clock(QDateTime(serverDay, QTime::fromString(kMidday)));
            RecordingPrinter printer;
            KioskParts parts(config, db, clock, printer);
            // A setup failure is recorded instead of returning early, because a worker that
            // returned would never arrive at the latch and would leave the others waiting forever.
            QString problem;
            // The SET timestamp statement pins this connection's NOW() to 10:00 of the current
            // server day, matching the fixed clock.
            if (!db.open() || !parts.loadStartupData())
                problem = QStringLiteral("could not connect");
            else if (!db.exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' ', ?))"), {kMidday}))
                problem = QStringLiteral("could not set the server's clock");
            else if (const Result<std::optional<AcceptedCard>> card = checkCard(db, holder.card, holder.pin);
                     card && card->has_value())
                parts.session().open(**card);
            else
                problem = QStringLiteral("card %1 not accepted").arg(holder.card);

            start.arrive_and_wait();
            for (int i = 0; i < perKiosk; ++i) {
                Attempt attempt;
                // A worker whose setup failed still files perKiosk attempts that carry the
                // problem, so the count check holds and the message is reported.
                if (!problem.isEmpty()) {
                    attempt.error = problem;
                } else {
                    ShopService::Request request;
                    request.cart = nasiGoreng();
                    request.totalText = config.amountFormat.format(request.cart.total());
                    // A form limit far above the cart, so that only the server-side balance and
                    // quota can refuse.
                    request.limit = 1000000;
                    request.delivery = QStringLiteral("Siang");
                    request.pin = holder.pin;
                    if (const Result<ShopService::Outcome> outcome = ShopService(parts).checkout(request)) {
                        attempt.ok = true;
                        attempt.status = outcome->status;
                        attempt.orderNumber = outcome->orderNumber;
                        // Read from this worker's own session, so there is no sharing with other
                        // threads.
                        attempt.transactionId = parts.session().lastTransaction().transactionId;
                    } else {
                        attempt.error = outcome.error().message;
                    }
                }
                // The lock covers only the append; the checkouts themselves run unguarded, so they
                // really do contend in the database.
                const std::lock_guard guard(attemptsMutex);
                attempts.push_back(attempt);
            }
        });
    }
    // Every attempt is in the list once all threads have joined.
    for (std::thread& worker : workers)
        worker.join();
    return attempts;
}

// Writes the per-account quota column directly in the master table.
void setSpendingLimit(const QString& account, Money limit)
{
    TestDatabase::exec(
        QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_limit_jajan = ? WHERE tab_rekening = ?"),
        {QVariant(limit), account});
}
} // namespace

class TestShopConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void manyKiosksNeverShareAnOrderNumber();
    void oneHolderAtTwoKiosksCannotOverspend_data();
    void oneHolderAtTwoKiosksCannotOverspend();
};

void TestShopConcurrency::initTestCase()
{
    // The driver library is set up on the main thread before any worker uses it.
    TestDatabase::admin();
}

void TestShopConcurrency::init()
{
    // Each test starts from TestDatabase::reset, so the order and ledger counts below begin from
    // that state.
    TestDatabase::reset();
}

void TestShopConcurrency::cleanup()
{
    // RELEASE_LOCK frees a named lock only for the session that holds it, here the admin
    // connection.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));
}

void TestShopConcurrency::manyKiosksNeverShareAnOrderNumber()
{
    // Five holders, so that nothing but the numbering lock keeps the kiosks apart.
    const std::vector<Cardholder> kiosks{{"CARD000001", "123456", "0110000001"},
                                         {"CARD000002", "654321", "0110000002"},
                                         {"CARD000003", "111111", "0110000003"},
                                         {"CARD000015", "123456", "011000000015"},
                                         {"CARD000016", "222222", "011000000016"}};
    // 200,000 covers six orders of 16,000 (96,000), and the limit is far above that, so every
    // checkout should post.
    for (const Cardholder& holder : kiosks) {
        setBalance(holder.account, 200000);
        setSpendingLimit(holder.account, 1000000);
    }
    const int perKiosk = 6;
    // 5 kiosks × 6 checkouts = 30 orders.
    const int orders = int(kiosks.size()) * perKiosk;
    const std::vector<Attempt> attempts = checkOutConcurrently(kiosks, perKiosk);

    // Failed workers also file attempts, so a short list means attempts were lost rather than
    // failed.
    QCOMPARE(int(attempts.size()), orders);
    QSet<QString> orderNumbers, transactionIds;
    for (const Attempt& attempt : attempts) {
        // Prints the worker's setup problem or checkout error when an attempt did not complete.
        QVERIFY2(attempt.ok, qPrintable(attempt.error));
        QCOMPARE(attempt.status, Status::Posted);
        orderNumbers.insert(attempt.orderNumber);
        transactionIds.insert(attempt.transactionId);
    }
    // 30 distinct transaction ids out of 30 attempts means none were shared.
    QCOMPARE(int(transactionIds.size()), orders);
    // The day's counters run 001 to 030 without a gap.
    const QString day =
        QStringLiteral("ODR") +
        TestDatabase::scalar(QStringLiteral("SELECT CURDATE()")).toDate().toString(QStringLiteral("yyMMdd"));
    // Built from the server's date as ODRyyMMdd001 to 030; two kiosks with the same number would
    // leave one expected number unmatched and fail the set comparison.
    QSet<QString> expected;
    for (int i = 1; i <= orders; ++i)
        expected.insert(day + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    QCOMPARE(orderNumbers, expected);

    // Every order header has exactly one debit row of its payer and amount, and every debit exactly one order.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")), orders);
    // Each checkout adds one code-14 row with the LMR id prefix.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans "
                                  "WHERE trans_kode = '14' AND trans_id LIKE 'LMR%'")),
             orders);
    // Each header matches exactly one code-14 row by receipt number, payer and amount; a header
    // with none or with two drops out of the count.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order o "
                                  "WHERE (SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans d "
                                  "WHERE d.trans_kode = '14' AND d.trans_kuitansi = o.order_kode "
                                  "AND d.trans_rekening = o.order_rekening "
                                  "AND d.trans_jumlah_keluar = o.order_harga) = 1")),
             orders);
    // The reverse link: each LMR code-14 row names exactly one existing header.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans d "
                                  "WHERE d.trans_kode = '14' AND d.trans_id LIKE 'LMR%' "
                                  "AND (SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order o "
                                  "WHERE o.order_kode = d.trans_kuitansi) = 1")),
             orders);
    // The credit rows and the shop journal name each order once, and each order's lines add up to it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT c.trans_kuitansi) FROM `vovizado-dev`.data_tabungan_trans c "
                                  "JOIN `aio-pelnu`.data_barang_order o ON o.order_kode = c.trans_kuitansi "
                                  "WHERE c.trans_kode = '15' AND c.trans_id LIKE 'LMR%'")),
             orders);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT j.trans_order) FROM `aio-pelnu`.data_transaksi j "
                                  "JOIN `aio-pelnu`.data_barang_order o ON o.order_kode = j.trans_order")),
             orders);
    // For each order, the line amounts must add up to the header's price.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order o "
                                  "WHERE (SELECT SUM(l.list_jumlah) FROM `aio-pelnu`.data_barang_order_list l "
                                  "WHERE l.list_order = o.order_kode) = o.order_harga")),
             orders);
    // Two posted ledger rows per order: the debit and the credit.
    QCOMPARE(postedLedgerRows(), 2 * orders);
    for (const Cardholder& holder : kiosks) {
        // 200,000 − 16,000 × 6 = 104,000 is left on each account, both as spendable and as stored.
        QCOMPARE(spendableBalance(holder.account), Money(200000 - 16000 * perKiosk));
        QCOMPARE(storedBalance(holder.account), Money(200000 - 16000 * perKiosk));
    }
}

// Each row gives the status and remark of the kiosk that loses the race.
void TestShopConcurrency::oneHolderAtTwoKiosksCannotOverspend_data()
{
    // Each kiosk's session shows enough for its order of 16,000, but there is only enough for one.
    QTest::addColumn<Money>("balance");
    QTest::addColumn<Money>("quota");
    QTest::addColumn<Status>("refusal");
    QTest::addColumn<QString>("remark");

    // 25,000 covers one order of 16,000 but not two (32,000).
    QTest::newRow("balance for one order")
        << Money(25000) << Money(100000) << Status::Refused << "SALDO TIDAK MENCUKUPI!";
    // A quota of 30,000 allows one order of 16,000, but a second would make 32,000.
    QTest::newRow("quota for one order") << Money(500000) << Money(30000) << Status::OverSpendingQuota
                                         << "Total Harga melebihi limit belanja/jajanan!";
}

// Whichever kiosk posts first, the other must see the reduced balance or quota and be refused.
void TestShopConcurrency::oneHolderAtTwoKiosksCannotOverspend()
{
    QFETCH(Money, balance);
    QFETCH(Money, quota);
    QFETCH(Status, refusal);
    QFETCH(QString, remark);
    setBalance(kAhmad, balance);
    setSpendingLimit(kAhmad, quota);
    const Cardholder ahmad{"CARD000001", "123456", kAhmad};

    // The same card at two kiosks, one checkout each.
    const std::vector<Attempt> attempts = checkOutConcurrently({ahmad, ahmad}, 1);
    QCOMPARE(attempts.size(), size_t(2));
    std::vector<Status> statuses;
    for (const Attempt& attempt : attempts) {
        QVERIFY2(attempt.ok, qPrintable(attempt.error));
        statuses.push_back(attempt.status);
    }
    // Which kiosk wins is not fixed, so the statuses are sorted first.
    std::sort(statuses.begin(), statuses.end());
    // qMin and qMax put the expected pair in the enum's own order, with no assumption about where
    // the refusal sits relative to Posted.
    QCOMPARE(statuses, (std::vector<Status>{qMin(refusal, Status::Posted), qMax(refusal, Status::Posted)}));

    // Only the winner's order and its two ledger rows exist.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")), 1);
    QCOMPARE(postedLedgerRows(), 2);
    // One success row and one refusal row, with the refusal's own remark.
    QCOMPARE(activityRows(PostingTexts::successRemark()), 1);
    QCOMPARE(activityRows(remark), 1);
    // The balance drops by exactly one order's 16,000.
    QCOMPARE(spendableBalance(kAhmad), balance - 16000);
}

// Runs the test class under a non-GUI application object.
QTEST_GUILESS_MAIN(TestShopConcurrency)
#include "tst_shopconcurrency.moc"
