/*
 * Tests ShopService and ShopCart on one harness kiosk against the test database. The tests cover
 * the item list and prices, which lines the cart accepts, the order in which checkout refuses,
 * fresh reads of balance and quota when posting, every row a posted order writes and the order of
 * those writes, order numbering within a day, the server-clock cut-offs, and rollback when any
 * single statement fails. The checkout helper builds a cart from item codes, taking names and
 * prices from the item table. It formats the cart total as the form does and calls
 * ShopService::checkout; the rows are then counted or read directly. verifyNothingStored is the
 * shared check that a refused or failed checkout left no rows, no balance change, unchanged
 * session figures and a free numbering lock.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/ProductQueries.h"
#include "core/services/shop/OrderNumbering.h"
#include "core/services/shop/ShopService.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <optional>

using namespace PostingFixture;
using Status = ShopService::Status;

// A cart as item codes and quantities, one cart row each.
using Items = QList<std::pair<QString, int>>;

// Registers the three types used as QTest data columns.
Q_DECLARE_METATYPE(ShopService::Status)
Q_DECLARE_METATYPE(ShopCart::AddStatus)
Q_DECLARE_METATYPE(Items)

namespace {
const QString kAhmadCard = QStringLiteral("CARD000001");
const QString kAhmadPin = QStringLiteral("123456");
// Matched as a regular expression, so any number of seconds passes; cutOffFollowsTheServersClock
// either expects this warning or forbids it.
const QString kSkewWarning = QStringLiteral(
    "^The kiosk's clock is \\d+ s away from the database server's; shop orders close by the server's\\.$");
// The remarks logged when the posting step refuses on quota or on balance.
const QString kQuotaRemark = QStringLiteral("Total Harga melebihi limit belanja/jajanan!");
const QString kBalanceRemark = QStringLiteral("SALDO TIDAK MENCUKUPI!");

int orderRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order"));
}

int orderLineRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order_list"));
}

// An order header as the back office (or another kiosk) left it.
void storeOrder(const QString& code)
{
    // No lines or ledger rows are written with this header, so the refusal tests can compare
    // orderRows() with the number of codes stored.
    TestDatabase::exec(QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_order SET order_kode = ?, "
                                      "order_tanggal = NOW(), order_rekening = ?"),
                       {code, kSiti});
}

void setSpendingLimit(const QString& account, Money limit)
{
    TestDatabase::exec(
        QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_limit_jajan = ? WHERE tab_rekening = ?"),
        {QVariant(limit), account});
}
} // namespace

// The checkout of Ahmad Pratama's cart (card CARD000001, PIN 123456, balance
// 500,000, spending limit 50,000) on a kiosk whose clock shows 2024-03-07 10:15,
// with the server's clock held at 10:00:00 of the server's own day. The two
// clocks are far apart, so every checkout that reads the server's time warns
// of the skew; cutOffFollowsTheServersClock checks that warning, the others
// let it through.
class TestShopService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemListAndPrices();
    void cartTakesOnlyLinesThatCostSomething_data();
    void cartTakesOnlyLinesThatCostSomething();
    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void postingReadsBalanceAndQuotaAfresh_data();
    void postingReadsBalanceAndQuotaAfresh();
    void twoOrdersCannotTogetherExceedTheQuota();
    void postedOrderStoresEveryRowInOrder_data();
    void postedOrderStoresEveryRowInOrder();
    void orderNumbersContinueTheDay_data();
    void orderNumbersContinueTheDay();
    void countingQueryReadsOnlyTheDaysIndexRange();
    void cutOffFollowsTheServersClock_data();
    void cutOffFollowsTheServersClock();
    void noShopAccountPostsNothing();
    void failureAtAnyStatementLeavesNothing_data();
    void failureAtAnyStatementLeavesNothing();

private:
    // Turns item codes and quantities into cart lines priced from the item table, one cart row per
    // pair.
    ShopCart cartOf(const Items& items);
    // The default limit of 50,000 equals the session's seeded quota.
    Result<ShopService::Outcome> checkout(const Items& items, Money limit = 50000,
                                          const QString& delivery = QStringLiteral("Siang"),
                                          const QString& pin = kAhmadPin);
    // The server's clock of the kiosk's session, at `time` of the server's day.
    bool setServerTime(const QString& time);
    // Leaves early through QCOMPARE on the first mismatch, which returns from this helper only and
    // not from the calling test.
    void verifyNothingStored();

    // Recreated in init and reset in cleanup for each test.
    std::unique_ptr<CoreHarness> m_kiosk;
};

void TestShopService::init()
{
    // start must succeed before the item insert and the login below.
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    // An item of 1,000 makes every total of whole thousands reachable.
    TestDatabase::exec(QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_master (barang_kode, barang_nama, "
                                      "barang_harga) VALUES (?, ?, ?)"),
                       {QStringLiteral("B004"), QStringLiteral("Permen"), 1000});
    // The login opens the session with a balance of 500,000 and a quota of 50,000, which
    // verifyNothingStored expects.
    QVERIFY(m_kiosk->login(kAhmadCard, kAhmadPin));
    // Orders for midday are open whenever the tests run.
    QVERIFY(setServerTime(QStringLiteral("10:00:00")));
}

void TestShopService::cleanup()
{
    // Puts this connection's clock back while the connection still exists; the guard covers an
    // init that failed before the harness or its connection was made.
    if (m_kiosk && m_kiosk->db)
        (void)m_kiosk->db->exec(QStringLiteral("SET timestamp = DEFAULT"));
    m_kiosk.reset();
    dropTriggers();
    // Whatever a failed test left held by the administrator's session.
    TestDatabase::admin().rollback();
    // Frees the numbering lock if the admin session holds it.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));
}

ShopCart TestShopService::cartOf(const Items& items)
{
    ShopCart cart;
    for (const auto& [code, quantity] : items) {
        // Name and price come from the item table, so the cart lines match what the kiosk's list
        // shows.
        const QSqlRecord item =
            row(QStringLiteral("SELECT barang_nama, barang_harga FROM `aio-pelnu`.data_barang_master "
                               "WHERE barang_kode = ?"),
                {code});
        const CartLine line{code, item.value(0).toString(), moneyFromDatabase(item.value(1)), quantity};
        // qFatal ends the whole run, because a cart a test meant to build but could not would make
        // its checks meaningless.
        if (cart.add(line) != ShopCart::AddStatus::Added)
            qFatal("The test cart refused %s x %d", qPrintable(code), quantity);
    }
    return cart;
}

Result<ShopService::Outcome> TestShopService::checkout(const Items& items, Money limit, const QString& delivery,
                                                       const QString& pin)
{
    ShopService::Request request;
    request.cart = cartOf(items);
    // The total as text in the configured amount format, as the form displays it.
    request.totalText = m_kiosk->config.amountFormat.format(request.cart.total());
    request.limit = limit;
    request.delivery = delivery;
    request.pin = pin;
    return ShopService(*m_kiosk->parts).checkout(request);
}

// SET timestamp fixes NOW() for the kiosk's session only, so the admin connection keeps the real
// time.
bool TestShopService::setServerTime(const QString& time)
{
    // Today's server date, so that balances and quotas of CURDATE() are unaffected.
    return m_kiosk->db
        ->exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' ', ?))"), {QVariant(time)})
        .ok();
}

// Both the database and the in-memory session are checked, because a refusal must leave both
// unchanged.
void TestShopService::verifyNothingStored()
{
    QCOMPARE(orderRows(), 0);
    QCOMPARE(orderLineRows(), 0);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
    QCOMPARE(storedBalance(kAhmad), Money(500000));
    QCOMPARE(m_kiosk->session().balance(), Money(500000));
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(50000));
    QVERIFY(m_kiosk->session().lastTransaction().transactionId.isEmpty());
    // With a wait of zero, the lock must already be free when the checkout returns.
    QVERIFY(numberingLockFreeWithin(0));
}

void TestShopService::itemListAndPrices()
{
    ShopService shop(*m_kiosk->parts);
    // An empty first entry, then "code : name" for each item in code order, including B004
    // inserted by init.
    QCOMPARE(shop.itemEntries().value(), (QStringList{QString(), "B001 : Air Mineral", "B002 : Roti Coklat",
                                                      "B003 : Nasi Goreng", "B004 : Permen"}));
    QCOMPARE(shop.priceOf(QStringLiteral("B003")).value(), std::optional<Money>(15000));
    // The empty first entry and an unknown code have no price.
    QCOMPARE(shop.priceOf(QString()).value(), std::optional<Money>());
    // A prefix of a code is no match.
    QCOMPARE(shop.priceOf(QStringLiteral("B00")).value(), std::optional<Money>());
}

void TestShopService::cartTakesOnlyLinesThatCostSomething_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Money>("price");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<ShopCart::AddStatus>("status");

    // With neither an item nor a quantity, NoItem is returned, so the item is checked first.
    QTest::newRow("no item") << QString() << Money(4000) << 1 << ShopCart::AddStatus::NoItem;
    QTest::newRow("no item before no quantity") << QString() << Money(4000) << 0 << ShopCart::AddStatus::NoItem;
    QTest::newRow("no quantity") << "B001" << Money(4000) << 0 << ShopCart::AddStatus::NoQuantity;
    // 20 is accepted and 21 is refused as NoQuantity, so 20 is the largest quantity a line takes.
    QTest::newRow("twenty") << "B001" << Money(4000) << 20 << ShopCart::AddStatus::Added;
    QTest::newRow("twenty-one") << "B001" << Money(4000) << 21 << ShopCart::AddStatus::NoQuantity;
    // A zero or negative price gives the same ZeroAmount refusal.
    QTest::newRow("free item") << "B001" << Money(0) << 1 << ShopCart::AddStatus::ZeroAmount;
    // A negative price would take money off the other lines.
    QTest::newRow("negative price") << "B001" << Money(-4000) << 1 << ShopCart::AddStatus::ZeroAmount;
}

void TestShopService::cartTakesOnlyLinesThatCostSomething()
{
    QFETCH(QString, code);
    QFETCH(Money, price);
    QFETCH(int, quantity);
    QFETCH(ShopCart::AddStatus, status);
    ShopCart cart;
    // The same item twice is two rows of the cart.
    QCOMPARE(cart.add({QStringLiteral("B002"), QStringLiteral("Roti Coklat"), 6000, 1}), ShopCart::AddStatus::Added);
    // The second row for the same code is added as its own row and not merged into the first.
    QCOMPARE(cart.add({QStringLiteral("B002"), QStringLiteral("Roti Coklat"), 6000, 2}), ShopCart::AddStatus::Added);

    QCOMPARE(cart.add({code, QStringLiteral("Air Mineral"), price, quantity}), status);
    const bool added = status == ShopCart::AddStatus::Added;
    QCOMPARE(cart.lines().size(), added ? 3 : 2);
    // Quantities add across rows: 1 + 2 = 3 before the new line, and only an Added line counts.
    QCOMPARE(cart.totalQuantity(), added ? 3 + quantity : 3);
    // The two rows make 6,000 × 1 + 6,000 × 2 = 18,000, and the fee is always added; for example,
    // twenty at 4,000 adds 80,000.
    QCOMPARE(cart.total(), 18000 + ShopCart::kDeliveryFee + (added ? price * quantity : 0));
}

// Each row gives the status returned when every earlier check passes, so the rows read in order:
// quantity, balance, form limit, minimum order, delivery, cut-off time, PIN present, PIN length,
// PIN match.
void TestShopService::checksInTheirOrder_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<Money>("limit"); // as the form shows it
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("serverTime");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<Status>("status");

    const QString midday = QStringLiteral("Siang"), evening = QStringLiteral("Malam"),
                  at10 = QStringLiteral("10:00:00");
    const Items meal{{"B003", 1}, {"B001", 1}}; // 19,000 + 1,000
    // 15,000 × 40 + 1,000 = 601,000, above the 500,000 balance.
    const Items tooDear{{"B003", 20}, {"B003", 20}};

    // The total is never 0: even an empty cart costs the delivery fee.
    QTest::newRow("empty cart") << Items{} << Money(50000) << midday << at10 << "123456" << Status::QuantityZero;
    // The limit of 0 and the wrong PIN are never reached once the balance refuses.
    QTest::newRow("balance below the total, before the limit and the PIN")
        << tooDear << Money(0) << midday << at10 << "999999" << Status::InsufficientBalance;
    // The limit is compared with the whole total including the fee: 19,999 < 20,000 is refused,
    // and 20,000 posts.
    QTest::newRow("limit one rupiah below the total")
        << meal << Money(19999) << midday << at10 << "123456" << Status::OverLimit;
    QTest::newRow("limit equal to the total") << meal << Money(20000) << midday << at10 << "123456" << Status::Posted;
    // The total of 5,000 is both above the 4,999 limit and under the minimum; OverLimit shows that
    // the limit is judged first.
    QTest::newRow("limit before the minimum")
        << Items{{"B001", 1}} << Money(4999) << midday << at10 << "123456" << Status::OverLimit;
    // 3 × 4,000 + 1,000 = 13,000 of items is refused while the next row's 14,000 posts, so the
    // minimum lies above 13,000 and at most 14,000 of items.
    QTest::newRow("13,000 of items and the fee")
        << Items{{"B001", 3}, {"B004", 1}} << Money(50000) << midday << at10 << "123456" << Status::BelowMinimum;
    QTest::newRow("14,000 of items and the fee")
        << Items{{"B001", 2}, {"B002", 1}} << Money(50000) << midday << at10 << "123456" << Status::Posted;
    // An empty delivery and an empty PIN are never reached once the minimum refuses.
    QTest::newRow("minimum before the delivery")
        << Items{{"B001", 1}} << Money(50000) << QString() << at10 << "" << Status::BelowMinimum;
    QTest::newRow("no delivery, before the PIN")
        << meal << Money(50000) << QString() << at10 << "" << Status::DeliveryMissing;
    // An unrecognised delivery value is treated like none, even at 23:00, when the midday and
    // evening cut-offs would both have passed.
    QTest::newRow("unknown delivery time, never closed") << meal << Money(50000) << QStringLiteral("Pagi") << "23:00:00"
                                                         << "123456" << Status::DeliveryMissing;
    // Midday orders are still taken at exactly 11:00:00, and the next row refuses them from
    // 11:00:01.
    QTest::newRow("midday at 11:00:00") << meal << Money(50000) << midday << "11:00:00"
                                        << "123456" << Status::Posted;
    QTest::newRow("midday at 11:00:01, before the PIN") << meal << Money(50000) << midday << "11:00:01"
                                                        << "" << Status::MiddayClosed;
    // Evening orders are taken from at least 12:00:00 up to 16:30:00 inclusive.
    QTest::newRow("evening at 12:00:00") << meal << Money(50000) << evening << "12:00:00"
                                         << "123456" << Status::Posted;
    QTest::newRow("evening at 16:30:00") << meal << Money(50000) << evening << "16:30:00"
                                         << "123456" << Status::Posted;
    // A wrong PIN is not even looked at, so nothing is logged.
    QTest::newRow("evening at 16:30:01, before the PIN") << meal << Money(50000) << evening << "16:30:01"
                                                         << "999999" << Status::EveningClosed;
    QTest::newRow("no PIN") << meal << Money(50000) << midday << at10 << "" << Status::PinMissing;
    // Five and seven characters both get PinNotAccepted, so the length must be exactly six before
    // the PIN is compared.
    QTest::newRow("five characters") << meal << Money(50000) << midday << at10 << "12345" << Status::PinNotAccepted;
    QTest::newRow("seven characters") << meal << Money(50000) << midday << at10 << "1234567" << Status::PinNotAccepted;
    // The seeded PIN of another holder does not match this session's account.
    QTest::newRow("another holder's PIN") << meal << Money(50000) << midday << at10 << "654321" << Status::WrongPin;
}

void TestShopService::checksInTheirOrder()
{
    QFETCH(Items, items);
    QFETCH(Money, limit);
    QFETCH(QString, delivery);
    QFETCH(QString, serverTime);
    QFETCH(QString, pin);
    QFETCH(Status, status);
    // Pins the server's clock for this row before the checkout reads it.
    QVERIFY(setServerTime(serverTime));
    // The expected total is taken from the same cart the checkout builds, fee included.
    const Money total = cartOf(items).total();

    const Result<ShopService::Outcome> outcome = checkout(items, limit, delivery, pin);
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    QCOMPARE(outcome->status, status);
    if (status == Status::Posted) {
        // Dated by the kiosk's clock (2024-03-07), not by the server's day.
        QCOMPARE(outcome->orderNumber, QStringLiteral("ODR240307001"));
        QCOMPARE(orderRows(), 1);
        QCOMPARE(postedLedgerRows(), 2);
        QCOMPARE(spendableBalance(kAhmad), 500000 - total);
        QCOMPARE(m_kiosk->session().balance(), 500000 - total);
        return;
    }
    // A refusal returns no order number.
    QVERIFY(outcome->orderNumber.isEmpty());
    verifyNothingStored();
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    // Among these refusals only WrongPin logs a row; the earlier checks refuse silently.
    if (status != Status::WrongPin) {
        QCOMPARE(logged.size(), 0);
        return;
    }
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().value("log_keterangan").toString(), QStringLiteral("PIN TIDAK SESUAI!"));
    QCOMPARE(logged.first().value("log_transaksi").toString(), QStringLiteral("ORDER PELNU"));
    QCOMPARE(logged.first().value("log_rekening").toString(), kAhmad);
    // The refusal row records the cart total as its amount.
    QCOMPARE(moneyFromDatabase(logged.first().value("log_nominal")), total);
    QVERIFY(logged.first().value("log_transid").isNull());
}

void TestShopService::postingReadsBalanceAndQuotaAfresh_data()
{
    // Both change after the card was read: the session and the form still say
    // 500,000 and 50,000. The cart costs 16,000.
    QTest::addColumn<Money>("balance");
    QTest::addColumn<Money>("quota");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("remark");

    // A balance equal to the total is refused; one rupiah more posts.
    QTest::newRow("balance equal to the total") << Money(16000) << Money(50000) << Status::Refused << kBalanceRemark;
    QTest::newRow("balance one above the total") << Money(16001) << Money(50000) << Status::Posted << QString();
    // The quota, by contrast, may be spent exactly: 16,000 of a 16,000 quota posts.
    QTest::newRow("quota one below the total")
        << Money(500000) << Money(15999) << Status::OverSpendingQuota << kQuotaRemark;
    QTest::newRow("quota equal to the total") << Money(500000) << Money(16000) << Status::Posted << QString();
    // When both are short, the balance remark is logged, so the balance is checked first at
    // posting.
    QTest::newRow("balance before the quota") << Money(16000) << Money(15000) << Status::Refused << kBalanceRemark;
}

void TestShopService::postingReadsBalanceAndQuotaAfresh()
{
    QFETCH(Money, balance);
    QFETCH(Money, quota);
    QFETCH(Status, status);
    QFETCH(QString, remark);
    setBalance(kAhmad, balance);
    setSpendingLimit(kAhmad, quota);

    // B003 at 15,000 plus the fee makes 16,000.
    const Result<ShopService::Outcome> outcome = checkout({{"B003", 1}});
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    QCOMPARE(outcome->status, status);
    // The lock is free after a posting and after a refusal alike.
    QVERIFY(numberingLockFreeWithin(0));
    if (status == Status::Posted) {
        QCOMPARE(orderRows(), 1);
        // After posting, the session's balance and quota are reduced from the fresh database
        // values, not from the 500,000 and 50,000 shown at login.
        QCOMPARE(m_kiosk->session().balance(), balance - 16000);
        QCOMPARE(m_kiosk->session().spendingQuota(), quota - 16000);
        QCOMPARE(spendableBalance(kAhmad), balance - 16000);
        return;
    }
    QCOMPARE(orderRows(), 0);
    QCOMPARE(orderLineRows(), 0);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(spendableBalance(kAhmad), balance);
    // A refusal at posting leaves the session's cached figures untouched, even though they no
    // longer match the database.
    QCOMPARE(m_kiosk->session().balance(), Money(500000));
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(50000));
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().value("log_keterangan").toString(), remark);
    QCOMPARE(logged.first().value("log_transaksi").toString(), QStringLiteral("ORDER PELNU"));
    QCOMPARE(moneyFromDatabase(logged.first().value("log_nominal")), Money(16000));
    QVERIFY(logged.first().value("log_transid").isNull());
}

void TestShopService::twoOrdersCannotTogetherExceedTheQuota()
{
    // 30,000 of the 50,000 quota is spent...
    Result<ShopService::Outcome> outcome = checkout({{"B003", 1}, {"B002", 1}, {"B001", 2}});
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::Posted);
    // 15,000 + 6,000 + 2 × 4,000 + 1,000 = 30,000, which leaves 20,000 of the 50,000.
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(20000));

    // ...so 25,000 more is refused, though the form's limit still says 50,000.
    outcome = checkout({{"B002", 4}}, 50000);
    QVERIFY(outcome.ok());
    // 4 × 6,000 + 1,000 = 25,000, which is more than the 20,000 left.
    QCOMPARE(outcome->status, Status::OverSpendingQuota);
    QCOMPARE(orderRows(), 1);
    QCOMPARE(postedLedgerRows(), 2);
    QCOMPARE(activityRows(kQuotaRemark), 1);
    // 500,000 − 30,000: only the first order has been charged.
    QCOMPARE(m_kiosk->session().balance(), Money(470000));
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(20000));

    // The rest of the quota can still be spent, to the last rupiah.
    outcome = checkout({{"B003", 1}, {"B001", 1}}, 50000);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::Posted);
    // 15,000 + 4,000 + 1,000 = 20,000; the refused attempt did not use up number 002.
    QCOMPARE(outcome->orderNumber, QStringLiteral("ODR240307002"));
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(0));
    // 500,000 − 30,000 − 20,000 = 450,000.
    QCOMPARE(spendableBalance(kAhmad), Money(450000));
    // Two orders posted, so two success rows; the refusal logged its own remark.
    QCOMPARE(activityRows(PostingTexts::successRemark()), 2);
}

// The second row changes the holder, class, delivery and server time, and its name contains an
// apostrophe that must reach every table unchanged.
void TestShopService::postedOrderStoresEveryRowInOrder_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("serverTime");

    QTest::newRow("midday") << kAhmadCard << kAhmadPin << kAhmad << "Ahmad Pratama"
                            << "7A"
                            << "Siang"
                            << "10:00:00";
    QTest::newRow("evening, a name with an apostrophe") << "CARD000002"
                                                        << "654321" << kSiti << "Siti O'Neil"
                                                        << "8B"
                                                        << "Malam"
                                                        << "16:00:00";
}

void TestShopService::postedOrderStoresEveryRowInOrder()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(QString, account);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, delivery);
    QFETCH(QString, serverTime);
    // The balance is set before login, so the session and the shop journal's opening balance both
    // read 100,000.
    setBalance(account, 100000);
    QVERIFY(m_kiosk->login(card, pin));
    QVERIFY(setServerTime(serverTime));
    const QString order = QStringLiteral("ODR240307001");
    // The first transaction id of the kiosk's day; the credit takes the next one.
    const QString first = QStringLiteral("LMR202403070001");
    // The description shared by the debit, the credit and the journal rows.
    const QString description = QStringLiteral("Order PELNU %1 dari %2 a.n %3").arg(delivery, account, name);

    // The kiosk connection's id selects that connection's statements from the log, leaving out the
    // admin connection's reads.
    const qint64 connection = connectionId(*m_kiosk->db);
    QStringList written;
    {
        // Only the checkout runs while this log exists.
        StatementLog log;
        const Result<ShopService::Outcome> outcome = checkout({{"B002", 2}, {"B001", 1}}, 50000, delivery, pin);
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
        QCOMPARE(outcome->status, Status::Posted);
        QCOMPARE(outcome->orderNumber, order);
        written = writesInOrder(log.statements(connection));
    }
    // Four writes to the order tables, matching the header and its three lines, then debit,
    // journal, shop journal, activity, credit, the payer's recomputation, and a single commit at
    // the end.
    QCOMPARE(written, (QStringList{"order", "order", "order", "order", "debit", "journal", "shop journal", "activity",
                                   "credit", "recompute " + account, "commit"}));

    const QSqlRecord header = row(QStringLiteral("SELECT * FROM `aio-pelnu`.data_barang_order"));
    QCOMPARE(header.value("order_kode").toString(), order);
    QCOMPARE(header.value("order_rekening").toString(), account);
    QCOMPARE(header.value("order_nama").toString(), name);
    QCOMPARE(header.value("order_kelas").toString(), className);
    // 2 × 6,000 + 4,000 + 1,000 fee = 17,000.
    QCOMPARE(moneyFromDatabase(header.value("order_harga")), Money(17000));
    QCOMPARE(header.value("order_kirim").toString(), delivery);
    QCOMPARE(header.value("order_status").toInt(), 1);

    // The cart's rows in their order, then the fee: together they make order_harga.
    const QList<QSqlRecord> lines = rows(QStringLiteral("SELECT * FROM `aio-pelnu`.data_barang_order_list "
                                                        "ORDER BY list_id"));
    // Two item lines and one fee line.
    QCOMPARE(lines.size(), 3);
    // The fee is stored as a line of its own with code 000, after the cart's rows.
    const QList<QStringList> expectedLines{{"B002", "Roti Coklat", "6000", "2", "12000"},
                                           {"B001", "Air Mineral", "4000", "1", "4000"},
                                           {"000", "Jasa Kirim", "1000", "1", "1000"}};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QSqlRecord& line = lines.at(i);
        QCOMPARE(line.value("list_order").toString(), order);
        QCOMPARE((QStringList{line.value("list_barang").toString(), line.value("list_barang_nama").toString(),
                              QString::number(moneyFromDatabase(line.value("list_harga"))),
                              line.value("list_qty").toString(),
                              QString::number(moneyFromDatabase(line.value("list_jumlah")))}),
                 expectedLines.at(i));
    }

    const QString ledger = QStringLiteral("SELECT * FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?");
    const QSqlRecord debit = row(ledger, {first});
    QCOMPARE(debit.value("trans_kode").toString(), QStringLiteral("14"));
    QCOMPARE(debit.value("trans_rekening").toString(), account);
    QCOMPARE(moneyFromDatabase(debit.value("trans_jumlah_keluar")), Money(17000));
    // 100,000 − 17,000 = 83,000 after the debit.
    QCOMPARE(moneyFromDatabase(debit.value("trans_saldo_akhir")), Money(83000));
    // The debit names the shop's account as its counterpart, and the credit names the payer in
    // return.
    QCOMPARE(debit.value("trans_ob_rekening").toString(), kShopAccount);
    QCOMPARE(debit.value("trans_kuitansi").toString(), order);
    QCOMPARE(debit.value("trans_uraian").toString(), description);
    const QSqlRecord credit = row(ledger, {QStringLiteral("LMR202403070002")});
    QCOMPARE(credit.value("trans_kode").toString(), QStringLiteral("15"));
    QCOMPARE(credit.value("trans_rekening").toString(), kShopAccount);
    QCOMPARE(moneyFromDatabase(credit.value("trans_jumlah_masuk")), Money(17000));
    QCOMPARE(credit.value("trans_ob_rekening").toString(), account);
    QCOMPARE(credit.value("trans_kuitansi").toString(), order);
    QCOMPARE(credit.value("trans_uraian").toString(), description);

    const QSqlRecord journal = row(QStringLiteral("SELECT * FROM data_transaksi"));
    QCOMPARE(journal.value("trans_id").toString(), first);
    QCOMPARE(journal.value("trans_rekening").toString(), account);
    QCOMPARE(journal.value("trans_nasabah_nama").toString(), name);
    QCOMPARE(moneyFromDatabase(journal.value("trans_jumlah")), Money(17000));
    QCOMPARE(journal.value("trans_uraian").toString(), description);
    // The journal row is marked with kVersionReal.
    QCOMPARE(journal.value("trans_version").toString(), kVersionReal);
    const QSqlRecord shopJournal = row(QStringLiteral("SELECT * FROM `aio-pelnu`.data_transaksi"));
    QCOMPARE(shopJournal.value("trans_id").toString(), first);
    QCOMPARE(shopJournal.value("trans_rekening").toString(), account);
    QCOMPARE(shopJournal.value("trans_order").toString(), order);
    QCOMPARE(shopJournal.value("trans_kirim").toString(), delivery);
    QCOMPARE(moneyFromDatabase(shopJournal.value("trans_jumlah")), Money(17000));
    QCOMPARE(moneyFromDatabase(shopJournal.value("trans_saldo_awal")), Money(100000));
    QCOMPARE(moneyFromDatabase(shopJournal.value("trans_saldo_akhir")), Money(83000));

    const QSqlRecord activity = row(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(activity.value("log_keterangan").toString(), PostingTexts::successRemark());
    QCOMPARE(activity.value("log_transaksi").toString(), QStringLiteral("ORDER PELNU"));
    QCOMPARE(activity.value("log_transid").toString(), first);
    QCOMPARE(moneyFromDatabase(activity.value("log_nominal")), Money(17000));

    // Only the payer's stored balance is recomputed; the shop's waits for the back office.
    QCOMPARE(storedBalance(account), Money(83000));
    // The credit row exists, but the shop's stored balance is not recomputed.
    QCOMPARE(storedBalance(kShopAccount), Money(0));
    QVERIFY(numberingLockFreeWithin(0));

    QCOMPARE(m_kiosk->session().balance(), Money(83000));
    QCOMPARE(m_kiosk->session().spendingQuota(), Money(50000 - 17000));
    const LastTransaction& last = m_kiosk->session().lastTransaction();
    QCOMPARE(last.transactionId, first);
    // The session keeps the amount as formatted text with grouping commas.
    QCOMPARE(last.amountText, QStringLiteral("17,000"));
    QCOMPARE(last.kind, QStringLiteral("ORDER PELNU"));
    QCOMPARE(last.destination, kShopAccount);

    // Printing uses the session's last transaction, so the receipt shows the debit's id and the
    // shop's account as destination.
    const Result<PrintOutcome> printed = m_kiosk->parts->printLastReceipt();
    QVERIFY(printed.ok() && printed->ok());
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    // The recording printer keeps each job's bytes; receipt lines end in CR LF.
    const QString receipt = QString::fromLatin1(m_kiosk->printer.jobs.first());
    QVERIFY(receipt.contains(QStringLiteral("Jenis     : ORDER PELNU\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Tujuan    : 9000000020\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Nominal   : Rp. 17,000\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("TransID   : LMR202403070001\r\n")));
}

void TestShopService::orderNumbersContinueTheDay_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<std::optional<Status>>("status"); // nullopt: an error
    QTest::addColumn<QString>("number");

    const std::optional<Status> posted = Status::Posted;
    QTest::newRow("first of the day") << QStringList() << posted << "ODR240307001";
    QTest::newRow("after 001") << QStringList{"ODR240307001"} << posted << "ODR240307002";
    // With 041 and 007 stored, the next number is one past the highest counter, not past the most
    // recently stored.
    QTest::newRow("the highest, not the latest")
        << QStringList{"ODR240307041", "ODR240307007"} << posted << "ODR240307042";
    // Only numbers of the kiosk's day count; orders of the days before and after are ignored.
    QTest::newRow("other days do not count") << QStringList{"ODR240306005", "ODR240308009"} << posted << "ODR240307001";
    QTest::newRow("998 leaves one") << QStringList{"ODR240307998"} << posted << "ODR240307999";
    // The counter has three digits, so 999 leaves no number; this is a refusal with its own
    // remark, not an error.
    QTest::newRow("999 is the last") << QStringList{"ODR240307999"} << std::optional<Status>(Status::NoOrderNumberLeft)
                                     << QString();
    // A number of the day whose counter is not numeric makes the checkout fail with an error
    // rather than picking a number.
    QTest::newRow("counter of the day not numeric")
        << QStringList{"ODR240307041", "ODR24030712X"} << std::optional<Status>() << QString();
    // Read as its last three digits, either would be taken for a counter it is not.
    QTest::newRow("number of the day too long")
        << QStringList{"ODR240307041", "ODR2403070415"} << std::optional<Status>() << QString();
    // A number of the day with too few characters is also an error.
    QTest::newRow("number of the day too short")
        << QStringList{"ODR240307041", "ODR24030790"} << std::optional<Status>() << QString();
}

void TestShopService::orderNumbersContinueTheDay()
{
    QFETCH(QStringList, stored);
    QFETCH(std::optional<Status>, status);
    QFETCH(QString, number);
    for (const QString& code : stored)
        storeOrder(code);

    const Result<ShopService::Outcome> outcome = checkout({{"B003", 1}});
    // The lock is free whatever the outcome.
    QVERIFY(numberingLockFreeWithin(0));
    if (status == Status::Posted) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
        QCOMPARE(outcome->status, Status::Posted);
        QCOMPARE(outcome->orderNumber, number);
        // Two lines (the item and the fee) and two ledger rows (debit and credit) carry the new
        // number.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order_list WHERE list_order = ?"),
                       {number}),
                 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans "
                                      "WHERE trans_kuitansi = ?"),
                       {number}),
                 2);
        return;
    }
    // A refusal logs the no-number remark, and an error logs the failure remark.
    if (status) {
        QVERIFY(outcome.ok());
        QCOMPARE(outcome->status, *status);
        QCOMPARE(activityRows(PostingTexts::noOrderNumberLeftRemark()), 1);
    } else {
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.error().message.contains("order number"), qPrintable(outcome.error().message));
        QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    }
    // Only the refusal's or the failure's activity row is added.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
    // Only the headers stored before the checkout remain.
    QCOMPARE(orderRows(), int(stored.size()));
    QCOMPARE(orderLineRows(), 0);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
    QCOMPARE(m_kiosk->session().balance(), Money(500000));
}

void TestShopService::countingQueryReadsOnlyTheDaysIndexRange()
{
    // Fills three days with 50 orders each, so the day being numbered is only a part of the table.
    for (int i = 1; i <= 50; ++i) {
        storeOrder(QStringLiteral("ODR240306%1").arg(i, 3, 10, QLatin1Char('0')));
        storeOrder(QStringLiteral("ODR240307%1").arg(i, 3, 10, QLatin1Char('0')));
        storeOrder(QStringLiteral("ODR240308%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    // Refreshes the index statistics so that EXPLAIN reflects the new rows.
    TestDatabase::exec(QStringLiteral("ANALYZE TABLE `aio-pelnu`.data_barang_order"));
    QSqlQuery explain(TestDatabase::admin());
    // EXPLAIN runs the same query text and the same bind values the numbering uses, for
    // 2024-03-07.
    QVERIFY(explain.prepare(QStringLiteral("EXPLAIN ") + OrderNumbering::countingQuery()));
    for (const QVariant& value : OrderNumbering::countingValues(QDate(2024, 3, 7)))
        explain.addBindValue(value);
    QVERIFY(explain.exec());
    QVERIFY(explain.next());
    // A range read on the primary key means the numbering scans only codes in the day's range.
    QCOMPARE(explain.value(QStringLiteral("type")).toString(), QStringLiteral("range"));
    QCOMPARE(explain.value(QStringLiteral("key")).toString(), QStringLiteral("PRIMARY"));

    // 050 is the highest counter of the kiosk's day, so the next is 051; the 050s of the other
    // days do not interfere.
    QCOMPARE(OrderNumbering(*m_kiosk->db, m_kiosk->clock).next().value(),
             std::optional<QString>(QStringLiteral("ODR240307051")));
}

void TestShopService::cutOffFollowsTheServersClock_data()
{
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("serverTime");
    QTest::addColumn<qint64>("kioskOffset"); // seconds from the server's clock
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("warned");

    // The kiosk shows 10:00:01, but the server's 11:00:01 has already closed midday.
    QTest::newRow("kiosk before, server past midday") << "Siang"
                                                      << "11:00:01" << qint64(-3600) << Status::MiddayClosed << true;
    // The kiosk shows 16:45:00, past the cut-off, yet the server's 16:30:00 is still open.
    QTest::newRow("kiosk past, server at the evening cut-off") << "Malam"
                                                               << "16:30:00" << qint64(900) << Status::Posted << true;
    // 61 s behind warns; the next row, 60 s ahead, does not.
    QTest::newRow("kiosk a minute and a second behind") << "Siang"
                                                        << "10:00:00" << qint64(-61) << Status::Posted << true;
    QTest::newRow("kiosk a minute ahead") << "Siang"
                                          << "10:00:00" << qint64(60) << Status::Posted << false;
}

void TestShopService::cutOffFollowsTheServersClock()
{
    QFETCH(QString, delivery);
    QFETCH(QString, serverTime);
    QFETCH(qint64, kioskOffset);
    QFETCH(Status, status);
    QFETCH(bool, warned);
    QVERIFY(setServerTime(serverTime));
    // Reads the server time just pinned and sets the kiosk's fixed clock relative to it, so the
    // offset is exact.
    const Result<QDateTime> server = serverNow(*m_kiosk->db);
    QVERIFY(server.ok());
    m_kiosk->clock.set(server->addSecs(kioskOffset));

    const QRegularExpression skew(kSkewWarning);
    // ignoreMessage makes the test fail if the warning never comes; failOnWarning makes it fail if
    // the warning appears.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, skew);
    else
        QTest::failOnWarning(skew);
    const Result<ShopService::Outcome> outcome = checkout({{"B003", 1}}, 50000, delivery);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, status);
    // A refusal writes no header.
    QCOMPARE(orderRows(), status == Status::Posted ? 1 : 0);
}

void TestShopService::noShopAccountPostsNothing()
{
    // The shop's receiving account is not set up; start-up read it empty.
    TestDatabase::exec(QStringLiteral("UPDATE `aio-pelnu`.set_app SET app_text = '' WHERE app_case = 'NoRekening'"));
    // Reloads the start-up parameters, so the parts see the empty shop account.
    QVERIFY(m_kiosk->parts->loadStartupData().ok());
    QVERIFY(m_kiosk->parts->parameters().shopAccount.isEmpty());

    Result<ShopService::Outcome> outcome = checkout({{"B003", 1}});
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::NoShopAccount);
    // NoShopAccount refuses before anything is written or logged.
    verifyNothingStored();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 0);
    // The PIN is checked first.
    outcome = checkout({{"B003", 1}}, 50000, QStringLiteral("Siang"), QStringLiteral("999999"));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::WrongPin);
}

void TestShopService::failureAtAnyStatementLeavesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("definition");

    const QString fail = QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test fault'");
    // Builds a BEFORE INSERT trigger that signals only when the condition holds, so one chosen row
    // fails after the rows before it were written.
    const auto onInsert = [&fail](const QString& schema, const QString& table, const QString& condition) {
        return QStringLiteral("CREATE TRIGGER %1.test_fault BEFORE INSERT ON %1.%2 FOR EACH ROW BEGIN IF %3 THEN %4; "
                              "END IF; END")
            .arg(schema, table, condition, fail);
    };
    const QString shop = QStringLiteral("`aio-pelnu`"), ledger = QStringLiteral("`vovizado-dev`"),
                  lumora = QStringLiteral("lumora");
    QTest::newRow("order header") << shop + ".test_fault" << onInsert(shop, "data_barang_order", "TRUE");
    // The cart's second row: the first is already written by then.
    QTest::newRow("order line") << shop + ".test_fault"
                                << onInsert(shop, "data_barang_order_list", "NEW.list_barang = 'B001'");
    // The fee line is written after both item lines.
    QTest::newRow("delivery-fee line") << shop + ".test_fault"
                                       << onInsert(shop, "data_barang_order_list", "NEW.list_barang = '000'");
    // The ledger takes both the debit and the credit, and the condition picks which one fails.
    QTest::newRow("debit row") << ledger + ".test_fault"
                               << onInsert(ledger, "data_tabungan_trans", "NEW.trans_kode = '14'");
    QTest::newRow("journal row") << lumora + ".test_fault" << onInsert(lumora, "data_transaksi", "TRUE");
    QTest::newRow("shop journal row") << shop + ".test_fault" << onInsert(shop, "data_transaksi", "TRUE");
    // Only the success row fails, so the failure's own activity row can still be inserted.
    QTest::newRow("success activity row")
        << lumora + ".test_fault" << onInsert(lumora, "log_transaksi", "NEW.log_keterangan = 'TRANSAKSI BERHASIL'");
    QTest::newRow("credit row") << ledger + ".test_fault"
                                << onInsert(ledger, "data_tabungan_trans", "NEW.trans_kode = '15'");
    // An UPDATE trigger on the payer's master row fails the balance recomputation, the last write
    // before the commit.
    QTest::newRow("payer's recomputation")
        << ledger + ".test_fault"
        << QStringLiteral(
               "CREATE TRIGGER `vovizado-dev`.test_fault BEFORE UPDATE ON `vovizado-dev`.data_tabungan_master "
               "FOR EACH ROW BEGIN IF NEW.tab_rekening = '0110000001' THEN %1; END IF; END")
               .arg(fail);
}

void TestShopService::failureAtAnyStatementLeavesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, definition);
    // One fault trigger per data row.
    createTrigger(trigger, definition);

    const Items items{{"B002", 2}, {"B001", 1}};
    const Result<ShopService::Outcome> outcome = checkout(items);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error().message.contains("test fault"), qPrintable(outcome.error().message));
    // Every write made before the failing statement must have been rolled back.
    verifyNothingStored();
    // A failed QCOMPARE inside verifyNothingStored returns only from the helper, so the test stops
    // itself here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(activityRows(PostingTexts::successRemark()), 0);
    // The failure logs its own remark, outside the rolled-back posting.
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);

    // Neither the order number nor the transaction numbers were used up.
    dropTriggers();
    // The same cart posts once the fault is gone.
    const Result<ShopService::Outcome> retry = checkout(items);
    QVERIFY(retry.ok());
    QCOMPARE(retry->status, Status::Posted);
    // Both numbers are again the first of the day, so a failed posting does not use them up.
    QCOMPARE(retry->orderNumber, QStringLiteral("ODR240307001"));
    QCOMPARE(m_kiosk->session().lastTransaction().transactionId, QStringLiteral("LMR202403070001"));
}

QTEST_GUILESS_MAIN(TestShopService)
#include "tst_shopservice.moc"
