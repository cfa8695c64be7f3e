/*
 * Tests PaymentService, which pays a school charge from the savings of the logged-in student,
 * against a test database. Each test checks the status the service returns, the ledger rows it
 * posts, the activity rows it logs and what the session holds afterwards. Every test starts a
 * fresh harness logged in with card CARD000001, whose session balance is 500000. Every call builds
 * a new PaymentService over the harness's parts, yet wrong PINs still add up to a lockout, so that
 * count is kept outside the service object. The cases fix the order of the checks: the amount
 * before the PIN, and the PIN and balance before the receiving account.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/payment/PaymentService.h"

#include <QTest>

using namespace PostingFixture;
using Status = PaymentService::Status;

// Registered as metatypes so that QTest data columns and QFETCH can carry a SchoolCharge and a
// Status.
Q_DECLARE_METATYPE(SchoolCharge)
Q_DECLARE_METATYPE(PaymentService::Status)

class TestPaymentService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void checksBeforeThePin_data();
    void checksBeforeThePin();
    void wrongPinIsToldAndLoggedBeforeTheBalance_data();
    void wrongPinIsToldAndLoggedBeforeTheBalance();
    void pinOfAnEarlierProsesIsNotRemembered();
    void fifthWrongPinLocksThePinCheck_data();
    void fifthWrongPinLocksThePinCheck();
    void amountEqualToTheBalanceIsRefusedByThePosting();
    void postsEachChargeToItsProduct_data();
    void postsEachChargeToItsProduct();
    void productWithoutAccountPostsNothing();

private:
    Result<PaymentService::Outcome> process(Money amount, const QString& pin,
                                            SchoolCharge charge = SchoolCharge::Infaq);
    std::unique_ptr<CoreHarness> m_kiosk;
};

// Each test gets a new harness whose session is opened with PIN 123456, the PIN the tests below
// treat as right.
void TestPaymentService::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
}

// Pays the given amount with the given PIN from the open session, as Infaq unless another charge
// is given.
Result<PaymentService::Outcome> TestPaymentService::process(Money amount, const QString& pin, SchoolCharge charge)
{
    PaymentService::Request request;
    request.charge = charge;
    request.amount = amount;
    // Formatted by the kiosk's own amount format, so that 12500 reaches the session's last
    // transaction as "12,500".
    request.amountText = m_kiosk->config.amountFormat.format(amount);
    request.pin = pin;
    return PaymentService(*m_kiosk->parts).process(request);
}

// Cases that end before any PIN is compared: a missing, zero or negative amount, an empty PIN, and
// a PIN that is too short.
void TestPaymentService::checksBeforeThePin_data()
{
    QTest::addColumn<std::optional<Money>>("amount");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<Status>("status");
    QTest::newRow("no amount") << std::optional<Money>() << "123456" << Status::InvalidAmount;
    QTest::newRow("zero") << std::optional<Money>(0) << "123456" << Status::InvalidAmount;
    QTest::newRow("negative") << std::optional<Money>(-5000) << "123456" << Status::InvalidAmount;
    // The amount is checked first, so a zero amount with an empty PIN reports InvalidAmount, not
    // PinMissing.
    QTest::newRow("zero before an empty PIN") << std::optional<Money>(0) << "" << Status::InvalidAmount;
    QTest::newRow("empty PIN") << std::optional<Money>(5000) << "" << Status::PinMissing;
    // A PIN of fewer than six characters is never checked: PROSES ends without a word.
    QTest::newRow("short PIN") << std::optional<Money>(5000) << "12345" << Status::PinNotAccepted;
}

void TestPaymentService::checksBeforeThePin()
{
    QFETCH(std::optional<Money>, amount);
    QFETCH(QString, pin);
    QFETCH(Status, status);
    // Built by hand rather than through process() so that the amount can be left unset; the charge
    // and amountText keep their defaults.
    PaymentService::Request request;
    request.amount = amount;
    request.pin = pin;
    const Result<PaymentService::Outcome> outcome = PaymentService(*m_kiosk->parts).process(request);
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, status);
    QVERIFY(!outcome->pinRejected);
    // None of these outcomes flags the PIN as rejected, posts to the ledger or writes an activity
    // row.
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 0);
}

// A wrong six-character PIN, once with 600000 against the 500000 balance and once with an amount
// the balance covers.
void TestPaymentService::wrongPinIsToldAndLoggedBeforeTheBalance_data()
{
    QTest::addColumn<Money>("amount");
    QTest::addColumn<Status>("status");
    QTest::newRow("balance too low as well") << Money(600000) << Status::InsufficientBalance;
    QTest::newRow("balance enough") << Money(5000) << Status::PinNotAccepted;
}

void TestPaymentService::wrongPinIsToldAndLoggedBeforeTheBalance()
{
    QFETCH(Money, amount);
    QFETCH(Status, status);
    // In both rows the PIN is flagged as rejected and logged, but a short balance decides the
    // status: 600000 reports InsufficientBalance, not PinNotAccepted.
    const Result<PaymentService::Outcome> outcome = process(amount, QStringLiteral("654321"));
    QVERIFY(outcome.ok());
    QVERIFY(outcome->pinRejected);
    QCOMPARE(outcome->status, status);
    QCOMPARE(postedLedgerRows(), 0);
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().value("log_keterangan").toString(), QStringLiteral("PIN TIDAK SESUAI!"));
    QCOMPARE(logged.first().value("log_transaksi").toString(), QStringLiteral("INFAQ"));
    QCOMPARE(logged.first().value("log_rekening").toString(), kAhmad);
    // The refused attempt is logged with the amount that was asked for and no transaction id.
    QCOMPARE(moneyFromDatabase(logged.first().value("log_nominal")), amount);
    QVERIFY(logged.first().value("log_transid").isNull());
}

// Each PROSES checks the PIN typed for it. After a right PIN was refused for the balance, a
// prefix, a single digit and one changed digit are all refused, and nothing is debited.
void TestPaymentService::pinOfAnEarlierProsesIsNotRemembered()
{
    // The right PIN once, refused for the balance...
    Result<PaymentService::Outcome> outcome = process(600000, QStringLiteral("123456"));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::InsufficientBalance);
    // ...then a payment the balance covers, with the PIN cut short or changed.
    for (const QString& pin : {QStringLiteral("12345"), QStringLiteral("1"), QStringLiteral("123457")}) {
        outcome = process(5000, pin);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome->status, Status::PinNotAccepted);
    }
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(m_kiosk->session().balance(), Money(500000));
}

// Once the PIN check is locked, the sixth attempt ends in PinLockedOut whether its PIN is right,
// wrong or short.
void TestPaymentService::fifthWrongPinLocksThePinCheck_data()
{
    QTest::addColumn<QString>("pin"); // of the sixth PROSES
    QTest::newRow("right PIN") << "123456";
    QTest::newRow("wrong PIN") << "999999";
    QTest::newRow("short PIN") << "12345";
}

void TestPaymentService::fifthWrongPinLocksThePinCheck()
{
    QFETCH(QString, pin);
    for (int i = 0; i < 5; ++i) {
        const Result<PaymentService::Outcome> wrong = process(5000, QStringLiteral("999999"));
        QCOMPARE(wrong->status, Status::PinNotAccepted);
        QVERIFY(wrong->pinRejected);
    }
    const Result<PaymentService::Outcome> refused = process(5000, pin);
    QVERIFY(refused.ok());
    QCOMPARE(refused->status, Status::PinLockedOut);
    // The locked attempt is neither flagged as a rejection nor logged: the log holds exactly the
    // five wrong-PIN rows, and the spendable balance is untouched.
    QVERIFY(!refused->pinRejected);
    QCOMPARE(activityRows(QStringLiteral("PIN TIDAK SESUAI!")), 5);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 5);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(spendableBalance(kAhmad), Money(500000));
}

// Paying exactly the 500000 balance gets past the service's own balance check (the status is not
// InsufficientBalance), but the posting refuses it. No ledger or journal rows are left, and one
// row is logged with the insufficient-balance remark.
void TestPaymentService::amountEqualToTheBalanceIsRefusedByThePosting()
{
    const Result<PaymentService::Outcome> outcome = process(500000, QStringLiteral("123456"));
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, Status::Refused);
    QVERIFY(!outcome->pinRejected);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().value("log_keterangan").toString(), QStringLiteral("SALDO TIDAK MENCUKUPI!"));
    QCOMPARE(logged.first().value("log_transaksi").toString(), QStringLiteral("INFAQ"));
    QCOMPARE(m_kiosk->session().balance(), Money(500000));
}

// Each charge with its activity title, the product account it credits, and the ledger description
// naming the payer's account and holder.
void TestPaymentService::postsEachChargeToItsProduct_data()
{
    QTest::addColumn<SchoolCharge>("charge");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("description");
    QTest::newRow("infaq") << SchoolCharge::Infaq << "INFAQ"
                           << "9000000010"
                           << "INFAQ dari 0110000001 a.n Ahmad Pratama";
    QTest::newRow("meal") << SchoolCharge::Meal << "MEAL PAYMENT"
                          << "9000000002"
                          << "UANG MAKAN dari 0110000001 a.n Ahmad Pratama";
    QTest::newRow("school fee") << SchoolCharge::SchoolFee << "SCHOOL PAYMENT"
                                << "9000000001"
                                << "SPP dari 0110000001 a.n Ahmad Pratama";
    QTest::newRow("waqf") << SchoolCharge::Waqf << "WAKAF"
                          << "9000000011"
                          << "WAKAF dari 0110000001 a.n Ahmad Pratama";
}

void TestPaymentService::postsEachChargeToItsProduct()
{
    QFETCH(SchoolCharge, charge);
    QFETCH(QString, title);
    QFETCH(QString, account);
    QFETCH(QString, description);
    const Result<PaymentService::Outcome> outcome = process(12500, QStringLiteral("123456"), charge);
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    QCOMPARE(outcome->status, Status::Posted);

    // A payment posts a pair of rows with ids starting LMR. One is a code '14' debit on the payer
    // whose counter account is the product; the other is a code '15' credit on the product. Both
    // carry the same description.
    const QSqlRecord debit =
        row(QStringLiteral("SELECT * FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' "
                           "AND trans_id LIKE 'LMR%'"));
    QCOMPARE(debit.value("trans_rekening").toString(), kAhmad);
    QCOMPARE(debit.value("trans_ob_rekening").toString(), account);
    QCOMPARE(debit.value("trans_uraian").toString(), description);
    QCOMPARE(moneyFromDatabase(debit.value("trans_jumlah_keluar")), Money(12500));
    // The 500000 balance less 12500 gives the 487500 recorded as the debit's closing balance.
    QCOMPARE(moneyFromDatabase(debit.value("trans_saldo_akhir")), Money(487500));
    const QSqlRecord credit = row(QStringLiteral("SELECT * FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = "
                                                 "'15' AND trans_id LIKE 'LMR%'"));
    QCOMPARE(credit.value("trans_rekening").toString(), account);
    QCOMPARE(credit.value("trans_uraian").toString(), description);
    QCOMPARE(activityRows(QStringLiteral("TRANSAKSI BERHASIL")), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_transaksi FROM log_transaksi")).toString(), title);

    // Only the payer's stored balance is recomputed; the school's waits for the back office.
    QCOMPARE(storedBalance(kAhmad), Money(487500));
    QCOMPARE(storedBalance(account), Money(0));

    QCOMPARE(m_kiosk->session().balance(), Money(487500));
    // The session keeps the debit's id, the charge title, the product account and the formatted
    // amount as its last transaction.
    const LastTransaction& last = m_kiosk->session().lastTransaction();
    QCOMPARE(last.transactionId, debit.value("trans_id").toString());
    QCOMPARE(last.kind, title);
    QCOMPARE(last.destination, account);
    QCOMPARE(last.amountText, QStringLiteral("12,500"));
}

// Empties the account of product code '10', the infaq product, then reloads start-up data so that
// the loaded parameters hold the account empty too.
void TestPaymentService::productWithoutAccountPostsNothing()
{
    // The school has not set up the product's account yet; start-up read it empty.
    TestDatabase::exec(
        QStringLiteral("UPDATE `vovizado-dev`.data_lumora_produk SET lumora_rekening = '' WHERE lumora_kode = '10'"));
    QVERIFY(m_kiosk->parts->loadStartupData().ok());
    QVERIFY(m_kiosk->parts->parameters().infaqProduct.account.isEmpty());

    const Result<PaymentService::Outcome> outcome = process(5000, QStringLiteral("123456"));
    QVERIFY(outcome.ok());
    // With no account to credit, nothing is posted and not even the attempt is logged.
    QCOMPARE(outcome->status, Status::NoReceivingAccount);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 0);
    // The PIN and the balance are checked first.
    QCOMPARE(process(600000, QStringLiteral("123456"))->status, Status::InsufficientBalance);
}

QTEST_MAIN(TestPaymentService)
#include "tst_paymentservice.moc"
