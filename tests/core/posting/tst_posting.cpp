/*
 * Tests PostingService::post(). It moves an amount from a payer to a receiving account as a debit
 * and a credit ledger row under the day's next two numbers, a journal row and an activity log row.
 * It refuses when the payer would be left with zero or less. requestFor() builds the quick
 * payment, payment form, transfer and shop checkout from one quick payment. The tests compare the
 * columns written, the server's order of writes, the stored balances, the numbering, the rejection
 * of invalid requests and the one log line per outcome. Each test starts from a reset database, a
 * fresh connection and the shared FixedClock, and cleanup drops the fixture's triggers.
 */
#include "FixedClock.h"
#include "LogCapture.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/posting/PostingService.h"
#include "core/posting/TransactionNumbering.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace PostingFixture;

namespace {
// Prefix and date of every expected number: the default FixedClock stands on 7 March 2024.
const QString kDay = QStringLiteral("LMR20240307");

// The forms that post, each with its differences as data.
PostingRequest requestFor(const QString& form, Money amount)
{
    // The quick payment is the base. Each other form changes only the fields set below.
    if (form == QLatin1String("quick payment"))
        return quickPayment(kAhmad, amount);
    if (form == QLatin1String("payment form")) {
        // The payment form pays into 9000000002 with the product's description on both rows.
        PostingRequest r = quickPayment(kAhmad, amount, QStringLiteral("MEAL PAYMENT"), QStringLiteral("9000000002"));
        r.debitDescription =
            PostingTexts::productPaymentDescription(QStringLiteral("UANG MAKAN"), kAhmad, r.payer.name);
        r.creditDescription = r.debitDescription;
        // The receiver's stored balance is left as it was, which formDifferences checks.
        r.recomputeReceivingAccount = false;
        // Uppercase refusal remark, where quick payment and transfer use the mixed-case one.
        r.refusalRemark = PostingTexts::insufficientBalanceRemarkUpper();
        return r;
    }
    if (form == QLatin1String("transfer")) {
        // A transfer pays another account with its own debit and credit texts. Recomputing stays
        // on, so both stored balances move.
        PostingRequest r = quickPayment(kAhmad, amount, QStringLiteral("03 : BUKU TULIS"), kBudi);
        r.debitDescription = PostingTexts::transferDebitDescription(kBudi, QStringLiteral("Budi Santoso"));
        r.creditDescription = PostingTexts::transferCreditDescription(kAhmad, r.payer.name);
        return r;
    }
    // The shop checkout: its order goes in through the hook.
    PostingRequest r = quickPayment(kAhmad, amount, QStringLiteral("ORDER PELNU"), kShopAccount);
    r.debitDescription = PostingTexts::shopOrderDescription(QStringLiteral("Siang"), kAhmad, r.payer.name);
    r.creditDescription = r.debitDescription;
    // Ends up in trans_version of both journals. The other forms leave it empty.
    r.journalVersion = QStringLiteral("1.0.2");
    r.recomputeReceivingAccount = false;
    r.refusalRemark = PostingTexts::insufficientBalanceRemarkUpper();
    // The hook writes the order row while posting runs, and statementOrder shows it as the first
    // write. The number it returns becomes trans_kuitansi of both ledger rows, trans_order of the
    // shop journal and outcome.orderNumber. amount is captured by value, so the hook keeps it
    // after requestFor returns.
    r.shopOrder = ShopOrderPart{QStringLiteral("Siang"), [amount](Database& db) -> Result<std::optional<QString>> {
                                    const QString order = QStringLiteral("ODR240307001");
                                    Result<void> r = db.exec(
                                        QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_order SET order_kode = ?, "
                                                       "order_tanggal = NOW(), order_rekening = '0110000001', "
                                                       "order_harga = ?"),
                                        {order, QVariant(amount)});
                                    // A failed insert returns its error, and then the whole
                                    // posting fails.
                                    if (!r)
                                        return r.error();
                                    return std::optional<QString>(order);
                                }};
    return r;
}
} // namespace

class TestPosting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void balanceCheck_data();
    void balanceCheck();
    void everyColumnOfAQuickPayment();
    void formDifferences_data();
    void formDifferences();
    void statementOrder_data();
    void statementOrder();
    void description_data();
    void description();
    void textValuesAreBound_data();
    void textValuesAreBound();
    void numbersContinueTheDay_data();
    void numbersContinueTheDay();
    void invalidRequests_data();
    void invalidRequests();
    void logSaysEachOutcome_data();
    void logSaysEachOutcome();

private:
    // Builds a new PostingService per call on the shared connection and clock.
    Result<PostingOutcome> post(const PostingRequest& request);

    std::unique_ptr<Database> m_db;
    // Default FixedClock, on the day kDay spells, so every test numbers within 7 March.
    FixedClock m_clock;
};

void TestPosting::init()
{
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

void TestPosting::cleanup()
{
    // The connection closes before the triggers are dropped.
    m_db.reset();
    dropTriggers();
}

Result<PostingOutcome> TestPosting::post(const PostingRequest& request)
{
    return PostingService(*m_db, m_clock).post(request);
}

// Posting happens only when the balance exceeds the amount. 10001 paying 10000 leaves 1 and posts,
// while paying exactly 10000 is refused.
void TestPosting::balanceCheck_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("refusal");

    // Quick payment and transfer refuse with this mixed-case remark; payment form and shop refuse
    // with the uppercase one.
    const QString mixed = PostingTexts::insufficientBalanceRemark();
    const QString upper = PostingTexts::insufficientBalanceRemarkUpper();
    QTest::newRow("quick, all of it") << "quick payment" << 10000LL << 10000LL << false << mixed;
    QTest::newRow("quick, more than all") << "quick payment" << 10000LL << 10001LL << false << mixed;
    QTest::newRow("quick, leaves 1") << "quick payment" << 10001LL << 10000LL << true << mixed;
    QTest::newRow("payment form, all of it") << "payment form" << 10000LL << 10000LL << false << upper;
    QTest::newRow("payment form, leaves 1") << "payment form" << 10001LL << 10000LL << true << upper;
    QTest::newRow("shop, all of it") << "shop" << 16000LL << 16000LL << false << upper;
    QTest::newRow("transfer, all of it") << "transfer" << 10000LL << 10000LL << false << mixed;
}

void TestPosting::balanceCheck()
{
    QFETCH(QString, form);
    QFETCH(qint64, balance);
    QFETCH(qint64, amount);
    QFETCH(bool, posted);
    QFETCH(QString, refusal);
    setBalance(kAhmad, balance);
    // The stored balance column, read before posting, so a refusal can be shown to leave it
    // untouched.
    const Money stored = storedBalance(kAhmad);

    Result<PostingOutcome> outcome = post(requestFor(form, amount));
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    // balanceAfter is balance minus amount even when refused: 10000 paying 10001 gives -1.
    QCOMPARE(outcome->balanceBefore, balance);
    QCOMPARE(outcome->balanceAfter, balance - amount);
    QCOMPARE(outcome->posted(), posted);
    // The numbering lock must be free as soon as post() returns, posted or not.
    QVERIFY(numberingLockFreeWithin(0));
    if (posted) {
        // Both the debit ledger row and the journal row carry the balance after.
        QCOMPARE(
            moneyFromDatabase(TestDatabase::scalar(
                QStringLiteral("SELECT trans_saldo_akhir FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?"),
                {outcome->firstNumber})),
            balance - amount);
        QCOMPARE(moneyFromDatabase(TestDatabase::scalar(
                     QStringLiteral("SELECT trans_saldo_akhir FROM data_transaksi WHERE trans_id = ?"),
                     {outcome->firstNumber})),
                 balance - amount);
        QCOMPARE(spendableBalance(kAhmad), balance - amount);
        return;
    }
    // A refusal takes no number and writes one activity log row only. That row has the refusal
    // remark, a null transaction id and the amount asked.
    QVERIFY(outcome->firstNumber.isEmpty());
    QVERIFY(outcome->activityLogError.isEmpty());
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
    const QSqlRecord log = row(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(log.value("log_keterangan").toString(), refusal);
    QVERIFY(log.value("log_transid").isNull());
    QCOMPARE(moneyFromDatabase(log.value("log_nominal")), amount);
    // The refusal leaves the stored balance untouched.
    QCOMPARE(storedBalance(kAhmad), stored);
}

void TestPosting::everyColumnOfAQuickPayment()
{
    // The fixture's 500000 pays 15000, leaving 485000.
    Result<PostingOutcome> outcome = post(quickPayment(kAhmad, 15000));
    QVERIFY(outcome.ok());
    QVERIFY(outcome->posted());
    // The empty day starts at 0001 for the debit and 0002 for the credit.
    QCOMPARE(outcome->firstNumber, kDay + "0001");
    QCOMPARE(outcome->secondNumber, kDay + "0002");
    QCOMPARE(outcome->balanceBefore, Money(500000));
    QCOMPARE(outcome->balanceAfter, Money(485000));

    const QString description = QStringLiteral("BUKU TULIS dari 0110000001 a.n Ahmad Pratama");
    // stamped is 1 only when the date, registration date and registration time are all set.
    const QString ledger = QStringLiteral("SELECT *, trans_tanggal IS NOT NULL AND trans_reg_date IS NOT NULL AND "
                                          "trans_reg_time IS NOT NULL AS stamped "
                                          "FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?");
    const QSqlRecord debit = row(ledger, {outcome->firstNumber});
    // Code 14 marks the debit row, 15 the credit row.
    QCOMPARE(debit.value("trans_kode").toString(), QStringLiteral("14"));
    QCOMPARE(debit.value("trans_kantor").toString(), QStringLiteral("01"));
    QCOMPARE(debit.value("trans_rekening").toString(), kAhmad);
    QCOMPARE(debit.value("trans_nasabah").toString(), QStringLiteral("NSB0000001"));
    QCOMPARE(debit.value("trans_channel").toString(), QStringLiteral("KIOSK01"));
    QCOMPARE(debit.value("trans_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(moneyFromDatabase(debit.value("trans_jumlah_keluar")), Money(15000));
    QCOMPARE(moneyFromDatabase(debit.value("trans_jumlah_masuk")), Money(0));
    QCOMPARE(moneyFromDatabase(debit.value("trans_saldo_akhir")), Money(485000));
    QCOMPARE(debit.value("trans_ob_jenis").toInt(), 1);
    // Each ledger row's trans_ob_rekening names the other side's account.
    QCOMPARE(debit.value("trans_ob_rekening").toString(), kBookAccount);
    QCOMPARE(debit.value("trans_uraian").toString(), description);
    QCOMPARE(debit.value("trans_kuitansi").toString(), QString());
    QCOMPARE(debit.value("trans_status").toInt(), 0);
    QCOMPARE(debit.value("trans_reg_alias").toString(), QStringLiteral("LMR|"));
    QCOMPARE(debit.value("stamped").toInt(), 1);

    const QSqlRecord credit = row(ledger, {outcome->secondNumber});
    QCOMPARE(credit.value("trans_kode").toString(), QStringLiteral("15"));
    QCOMPARE(credit.value("trans_kantor").toString(), QStringLiteral("01"));
    QCOMPARE(credit.value("trans_rekening").toString(), kBookAccount);
    QCOMPARE(credit.value("trans_nasabah").toString(), QStringLiteral("NSB0000001")); // the payer's
    QCOMPARE(credit.value("trans_channel").toString(), QStringLiteral("KIOSK01"));
    QCOMPARE(credit.value("trans_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(moneyFromDatabase(credit.value("trans_jumlah_masuk")), Money(15000));
    QCOMPARE(moneyFromDatabase(credit.value("trans_jumlah_keluar")), Money(0));
    // Only the debit row carries a balance; the credit row's stays null.
    QVERIFY(credit.value("trans_saldo_akhir").isNull());
    QCOMPARE(credit.value("trans_ob_jenis").toInt(), 1);
    QCOMPARE(credit.value("trans_ob_rekening").toString(), kAhmad);
    QCOMPARE(credit.value("trans_uraian").toString(), description);
    QCOMPARE(credit.value("trans_status").toInt(), 0);
    QCOMPARE(credit.value("trans_reg_alias").toString(), QStringLiteral("LMR|"));
    QCOMPARE(credit.value("stamped").toInt(), 1);
    // trans_no puts the debit before the credit.
    QVERIFY(debit.value("trans_no").toLongLong() < credit.value("trans_no").toLongLong());

    // A single journal row, keyed by the first number, with the balance before and after.
    const QSqlRecord journal = row(QStringLiteral("SELECT * FROM data_transaksi"));
    QCOMPARE(journal.value("trans_id").toString(), outcome->firstNumber);
    QCOMPARE(journal.value("trans_kode").toString(), QStringLiteral("14"));
    QCOMPARE(journal.value("trans_kantor").toString(), QStringLiteral("01"));
    QCOMPARE(journal.value("trans_rekening").toString(), kAhmad);
    QCOMPARE(journal.value("trans_nasabah").toString(), QStringLiteral("NSB0000001"));
    QCOMPARE(journal.value("trans_nasabah_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(journal.value("trans_nasabah_kelas").toString(), QStringLiteral("7A"));
    QCOMPARE(journal.value("trans_channel").toString(), QStringLiteral("KIOSK01"));
    QCOMPARE(journal.value("trans_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(moneyFromDatabase(journal.value("trans_jumlah")), Money(15000));
    QCOMPARE(moneyFromDatabase(journal.value("trans_saldo_awal")), Money(500000));
    QCOMPARE(moneyFromDatabase(journal.value("trans_saldo_akhir")), Money(485000));
    QCOMPARE(journal.value("trans_uraian").toString(), description);
    QCOMPARE(journal.value("trans_status").toInt(), 0);
    QVERIFY(!journal.value("trans_reg_date").isNull());
    QVERIFY(!journal.value("trans_reg_time").isNull());
    // The journal leaves reg_alias empty, while both ledger rows hold LMR|.
    QCOMPARE(journal.value("trans_reg_alias").toString(), QString());
    QCOMPARE(journal.value("trans_version").toString(), QString());

    // The success row of the activity log points at the first number and names the kind in full.
    const QSqlRecord log = row(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(log.value("log_user").toString(), QString());
    QCOMPARE(log.value("log_rekening").toString(), kAhmad);
    QCOMPARE(log.value("log_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(log.value("log_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(log.value("log_kelas").toString(), QStringLiteral("7A"));
    QCOMPARE(log.value("log_transaksi").toString(), kBookKind);
    QCOMPARE(moneyFromDatabase(log.value("log_nominal")), Money(15000));
    QCOMPARE(log.value("log_keterangan").toString(), QStringLiteral("TRANSAKSI BERHASIL"));
    QCOMPARE(log.value("log_transid").toString(), outcome->firstNumber);
    QVERIFY(!log.value("log_tanggal").isNull());

    QCOMPARE(storedBalance(kAhmad), Money(485000));
    // The receiving account's stored balance is 15000 after posting.
    QCOMPARE(storedBalance(kBookAccount), Money(15000));
    QCOMPARE(postedLedgerRows(), 2);
}

void TestPosting::formDifferences_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("creditDescription");
    QTest::addColumn<bool>("receiverRecomputed");
    QTest::addColumn<QString>("kuitansi");
    QTest::addColumn<QString>("version");

    // The quick payment's description takes the product from the kind after its code.
    QTest::newRow("quick payment") << "quick payment" << kBookAccount << "BUKU TULIS dari 0110000001 a.n Ahmad Pratama"
                                   << true << ""
                                   << "";
    QTest::newRow("payment form") << "payment form"
                                  << "9000000002"
                                  << "UANG MAKAN dari 0110000001 a.n Ahmad Pratama" << false << ""
                                  << "";
    QTest::newRow("transfer") << "transfer" << kBudi << "Transfer dari 0110000001 a.n Ahmad Pratama" << true << ""
                              << "";
    // Only the shop fills trans_kuitansi with its order number and sets a journal version.
    QTest::newRow("shop") << "shop" << kShopAccount << "Order PELNU Siang dari 0110000001 a.n Ahmad Pratama" << false
                          << "ODR240307001"
                          << "1.0.2";
}

void TestPosting::formDifferences()
{
    QFETCH(QString, form);
    QFETCH(QString, receiver);
    QFETCH(QString, creditDescription);
    QFETCH(bool, receiverRecomputed);
    QFETCH(QString, kuitansi);
    QFETCH(QString, version);
    const PostingRequest request = requestFor(form, 16000);
    // The receiver's stored balance before posting, to see whether post() recomputed it.
    const Money receiverStored = storedBalance(receiver);

    Result<PostingOutcome> outcome = post(request);
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    QVERIFY(outcome->posted());

    const QString ledger = QStringLiteral("SELECT trans_rekening, trans_uraian, trans_kuitansi "
                                          "FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?");
    const QSqlRecord debit = row(ledger, {outcome->firstNumber});
    const QSqlRecord credit = row(ledger, {outcome->secondNumber});
    QCOMPARE(debit.value(1).toString(), request.debitDescription);
    QCOMPARE(credit.value(0).toString(), receiver);
    QCOMPARE(credit.value(1).toString(), creditDescription);
    QCOMPARE(debit.value(2).toString(), kuitansi);
    QCOMPARE(credit.value(2).toString(), kuitansi);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_uraian FROM data_transaksi")).toString(),
             request.debitDescription);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_version FROM data_transaksi")).toString(), version);
    QCOMPARE(storedBalance(kAhmad), Money(500000 - 16000));
    // Recomputing forms add 16000 to the receiver; the payment form and the shop leave it
    // unchanged.
    QCOMPARE(storedBalance(receiver), receiverRecomputed ? receiverStored + 16000 : receiverStored);

    // Only the shop writes the shop journal, so for every other form it stays empty.
    if (form != QLatin1String("shop")) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_transaksi")), 0);
        return;
    }
    // The shop journal repeats the main journal's columns, plus the order number and the delivery
    // value Siang.
    const QSqlRecord shop = row(QStringLiteral("SELECT * FROM `aio-pelnu`.data_transaksi"));
    QCOMPARE(shop.value("trans_id").toString(), outcome->firstNumber);
    QCOMPARE(shop.value("trans_kode").toString(), QStringLiteral("14"));
    QCOMPARE(shop.value("trans_kantor").toString(), QStringLiteral("01"));
    QCOMPARE(shop.value("trans_rekening").toString(), kAhmad);
    QCOMPARE(shop.value("trans_nasabah").toString(), QStringLiteral("NSB0000001"));
    QCOMPARE(shop.value("trans_order").toString(), QStringLiteral("ODR240307001"));
    QCOMPARE(shop.value("trans_nasabah_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(shop.value("trans_nasabah_kelas").toString(), QStringLiteral("7A"));
    QCOMPARE(shop.value("trans_channel").toString(), QStringLiteral("KIOSK01"));
    QCOMPARE(shop.value("trans_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(moneyFromDatabase(shop.value("trans_jumlah")), Money(16000));
    QCOMPARE(moneyFromDatabase(shop.value("trans_saldo_awal")), Money(500000));
    // 500000 - 16000 = 484000.
    QCOMPARE(moneyFromDatabase(shop.value("trans_saldo_akhir")), Money(484000));
    QCOMPARE(shop.value("trans_uraian").toString(), request.debitDescription);
    QCOMPARE(shop.value("trans_kirim").toString(), QStringLiteral("Siang"));
    QCOMPARE(shop.value("trans_status").toInt(), 0);
    QVERIFY(!shop.value("trans_reg_date").isNull());
    QCOMPARE(shop.value("trans_reg_alias").toString(), QString());
    QCOMPARE(shop.value("trans_version").toString(), QStringLiteral("1.0.2"));
    QCOMPARE(outcome->orderNumber, QStringLiteral("ODR240307001"));
    // The hook's insert is the only order row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")), 1);
}

// Lists every write as the server ran it. The quick payment recomputes the payer and then the
// receiver, and the payment form only the payer. The shop writes its order first and its shop
// journal right after the main journal. Every list ends with the commit.
void TestPosting::statementOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("expected");

    const QString debit = QStringLiteral("debit"), journal = QStringLiteral("journal"),
                  activity = QStringLiteral("activity"), credit = QStringLiteral("credit"),
                  commit = QStringLiteral("commit");
    QTest::newRow("quick payment")
        << "quick payment"
        << QStringList{debit, journal, activity, credit, "recompute 0110000001", "recompute 9000000003", commit};
    QTest::newRow("payment form") << "payment form"
                                  << QStringList{debit, journal, activity, credit, "recompute 0110000001", commit};
    QTest::newRow("shop") << "shop"
                          << QStringList{
                                 "order", debit, journal, "shop journal", activity, credit, "recompute 0110000001",
                                 commit};
}

void TestPosting::statementOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, expected);
    // Only statements of the posting's own connection are kept, so the fixture's other sessions do
    // not show up.
    const qint64 connection = connectionId(*m_db);
    QStringList written;
    {
        // The log is read inside this block, while the StatementLog still exists.
        StatementLog log;
        Result<PostingOutcome> outcome = post(requestFor(form, 16000));
        QVERIFY(outcome.ok());
        QVERIFY(outcome->posted());
        // Every write of the posting, in the order the server ran them.
        written = writesInOrder(log.statements(connection));
    }
    QCOMPARE(written, expected);
}

// The description takes the part of the kind after the first " : " up to any next one, or the
// whole kind when it has no colon. The payer's account and name follow.
void TestPosting::description_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");

    QTest::newRow("product entry") << kBookKind << "BUKU TULIS dari 0110000001 a.n Ahmad Pratama";
    QTest::newRow("without colon") << "SUMBANGAN KELAS"
                                   << "SUMBANGAN KELAS dari 0110000001 a.n Ahmad Pratama";
    // "03 : BUKU : TULIS" keeps only "BUKU".
    QTest::newRow("two colons") << "03 : BUKU : TULIS"
                                << "BUKU dari 0110000001 a.n Ahmad Pratama";
}

void TestPosting::description()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    Result<PostingOutcome> outcome = post(quickPayment(kAhmad, 5000, kind));
    QVERIFY(outcome.ok());
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT trans_uraian FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?"),
                 {outcome->firstNumber})
                 .toString(),
             description);
    // The activity log keeps the kind whole, code included.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_transaksi FROM log_transaksi")).toString(), kind);
}

void TestPosting::textValuesAreBound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");

    // Each row gives the payer a name with quotes, backslashes or SQL text. A bound value is
    // stored unchanged and read back equal.
    QTest::newRow("apostrophe") << "Siti O'Neil"
                                << "8B";
    QTest::newRow("quote and backslash") << "Siti \"O'Neil\" \\ '); DROP TABLE log_transaksi; --"
                                         << "8B";
    // A null class name must come back as an empty class.
    QTest::newRow("no class") << "Siti O'Neil" << QString();
}

void TestPosting::textValuesAreBound()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // The second payer gets 20000, so paying 5000 leaves 15000.
    setBalance(kSiti, 20000);
    PostingRequest request = quickPayment(kSiti, 5000);
    // Set on payer and activity alike, so every row that copies the name or class gets the odd
    // text.
    request.payer.name = request.activity.name = name;
    request.payer.className = request.activity.className = className;
    request.debitDescription = request.creditDescription =
        PostingTexts::quickPaymentDescription(kBookKind, kSiti, name);

    Result<PostingOutcome> outcome = post(request);
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    QVERIFY(outcome->posted());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_nasabah_nama FROM data_transaksi")).toString(), name);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_nasabah_kelas FROM data_transaksi")).toString(),
             QString(className));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_nama FROM log_transaksi")).toString(), name);
    // The credit row's description embeds the name after the payer's account.
    QCOMPARE(TestDatabase::scalar(
                 QStringLiteral("SELECT trans_uraian FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ?"),
                 {outcome->secondNumber})
                 .toString(),
             QStringLiteral("BUKU TULIS dari 0110000002 a.n ") + name);
    QCOMPARE(spendableBalance(kSiti), Money(15000));
}

void TestPosting::numbersContinueTheDay_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("first"); // empty: refused
    QTest::addColumn<QString>("why");   // part of the refusal's message

    // Each row stores one id, then posts a quick payment. A non-empty first is the debit's number;
    // an empty one expects a refusal whose message contains why.
    QTest::newRow("after 0041") << "LMR202403070041"
                                << "LMR202403070042" << QString();
    QTest::newRow("other day") << "LMR202403060041"
                               << "LMR202403070001" << QString();
    QTest::newRow("other prefix") << "TAB202403070041"
                                  << "LMR202403070001" << QString();
    // The debit would take 9999 and leave the credit no number, so the whole posting is refused
    // with a message naming 9999.
    QTest::newRow("9998: room for one number only") << "LMR202403079998" << QString() << "9999";
    QTest::newRow("9999") << "LMR202403079999" << QString() << "9999";
    // Read as a counter, a malformed highest number would hand out one that is
    // already stored.
    QTest::newRow("highest not numeric") << "LMR20240307ABCD" << QString() << "4-digit counter";
    // Sixteen characters, and it sorts above ...0041, so it is the highest of the day.
    QTest::newRow("highest too long") << "LMR2024030700415" << QString() << "4-digit counter";
}

void TestPosting::numbersContinueTheDay()
{
    QFETCH(QString, stored);
    QFETCH(QString, first);
    QFETCH(QString, why);
    storeNumber(stored);

    Result<PostingOutcome> outcome = post(quickPayment(kAhmad, 5000));
    if (first.isEmpty()) {
        QVERIFY(!outcome.ok());
        // A refusal by numbering says that nothing was posted and why.
        QVERIFY2(outcome.error().message.contains("nothing was posted"), qPrintable(outcome.error().message));
        QVERIFY2(outcome.error().message.contains(why), qPrintable(outcome.error().message));
        QCOMPARE(postedLedgerRows(), 1); // the stored one
        QCOMPARE(journalRows(), 0);
        QCOMPARE(activityRows(PostingTexts::successRemark()), 0);
        // Numbering refusals still leave one failure row in the activity log.
        QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
        QCOMPARE(spendableBalance(kAhmad), Money(500000));
        // The lock must be free even after a refusal by numbering.
        QVERIFY(numberingLockFreeWithin(0));
        return;
    }
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->firstNumber, first);
    // The credit takes the number right after the debit's.
    QCOMPARE(outcome->secondNumber, TransactionNumbering::following(first).value());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_id FROM data_transaksi")).toString(), first);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_transid FROM log_transaksi")).toString(), first);
}

// Each row breaks one field of an otherwise valid quick payment from the fixture payer.
void TestPosting::invalidRequests_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("zero amount") << "amount"
                                 << "0";
    QTest::newRow("negative amount") << "amount"
                                     << "-5000";
    QTest::newRow("no receiving account") << "receiver"
                                          << "";
    // The payer cannot also receive.
    QTest::newRow("payer receives") << "receiver"
                                    << "0110000001";
    QTest::newRow("unknown receiving account") << "receiver"
                                               << "9999999999";
    QTest::newRow("unknown payer") << "payer"
                                   << "0119999999";
    // Only the credit description is blanked; the debit keeps its own.
    QTest::newRow("no description") << "description"
                                    << "";
}

void TestPosting::invalidRequests()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    PostingRequest request = quickPayment(kAhmad, 5000);
    if (field == QLatin1String("amount"))
        request.amount = value.toLongLong();
    else if (field == QLatin1String("receiver"))
        request.receivingAccount = value;
    else if (field == QLatin1String("payer"))
        request.payer.account = value;
    else
        request.creditDescription = value;

    // An invalid request is turned away before anything is written.
    Result<PostingOutcome> outcome = post(request);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error().message.contains("nothing was posted"), qPrintable(outcome.error().message));
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    // No success row is written. A failure row is allowed, so it is not counted.
    QCOMPARE(activityRows(PostingTexts::successRemark()), 0);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
    // The lock must be free after a rejection as well.
    QVERIFY(numberingLockFreeWithin(0));
}

// Exactly one line goes to the posting log category per post: info when posted or refused, warning
// on a failure. A posted line starts with both numbers, then the kind in quotes, amount, payer,
// receiver and any order number.
void TestPosting::logSaysEachOutcome_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("says");

    QTest::newRow("posted") << "quick payment" << 5000LL << false << int(QtInfoMsg)
                            << "LMR202403070001/LMR202403070002 \"03 : BUKU TULIS\" 5000 from 0110000001 to "
                               "9000000003: posted";
    QTest::newRow("shop order posted")
        << "shop" << 16000LL << false << int(QtInfoMsg)
        << "LMR202403070001/LMR202403070002 \"ORDER PELNU\" 16000 from 0110000001 to 9000000020, order ODR240307001: "
           "posted";
    // 600000 is more than the balance of 500000. The refusal takes no numbers, so the line carries
    // none.
    QTest::newRow("refused") << "quick payment" << 600000LL << false << int(QtInfoMsg)
                             << "\"03 : BUKU TULIS\" 600000 from 0110000001 to 9000000003: refused: balance too low";
    // The failed line has no numbers or order number. It ends with the service's error, which
    // wraps the hook's own text.
    QTest::newRow("failed") << "shop" << 16000LL << true << int(QtWarningMsg)
                            << "\"ORDER PELNU\" 16000 from 0110000001 to 9000000020: not posted, failed: The "
                               "transaction failed and nothing was posted: the order table refused the row";
}

void TestPosting::logSaysEachOutcome()
{
    QFETCH(QString, form);
    QFETCH(qint64, amount);
    QFETCH(bool, fault);
    QFETCH(int, type);
    QFETCH(QString, says);
    PostingRequest request = requestFor(form, amount);
    if (fault) {
        // shopOrder is set only for the shop, and fault is true only in a shop row. Swapping in a
        // hook that always fails makes post() fail.
        request.shopOrder->writeOrder = [](Database&) -> Result<std::optional<QString>> {
            return Error{QStringLiteral("the order table refused the row")};
        };
    }

    // Captures the messages logged while it exists.
    LogCapture log;
    QCOMPARE(post(request).ok(), !fault);
    // Only lines of the posting category count, so messages from other categories cannot change
    // the count.
    const QList<LogCapture::Line> lines = log.lines(QStringLiteral("lumora.posting"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(int(lines.first().type), type);
    QCOMPARE(lines.first().text, says);
}

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
