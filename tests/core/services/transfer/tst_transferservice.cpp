/*
 * Tests for the transfer service, covering both looking up a destination account and processing a
 * transfer request. Before each test function, `init` builds a new core harness and logs in with
 * Eko's card. `request()` fills a `Request` the way the window would, after a real `lookUp`.
 * `transfer()` sends that request through a new `TransferService` built on the same harness parts.
 * The assertions read the ledger, journal, activity-log and balance tables through the posting
 * fixture. They check that refusals happen in a fixed order and which refusals leave an activity
 * row behind. Other tests cover the PIN lockout, the daily limit, the balance floor, the order of
 * the posting writes, and that no PIN reaches the log.
 */
#include "CoreHarness.h"
#include "LogCapture.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/transfer/TransferService.h"

#include <QTest>

using namespace PostingFixture;
using Status = TransferService::Status;
using Lookup = TransferService::LookupState;

// Lets `Status` serve as a `QTest` data column and be read back with `QFETCH`.
Q_DECLARE_METATYPE(TransferService::Status)

namespace {
// Twelve-character student accounts: Eko Prasetyo (300,000) and Rina O'Brien (50,000);
// both may transfer 100,000 a day.
const QString kEko = QStringLiteral("011000000015");
// The two accounts differ only in their last digit. The session belongs to Eko because `init` logs
// in with Eko's card.
const QString kRina = QStringLiteral("011000000016");
} // namespace

// Each test function runs against its own harness, so a transfer posted in one test is never seen
// by the next.
class TestTransferService : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the harness and logs in as Eko. Both checks must pass, or the test function stops
    // before its body runs.
    void init();
    void lookUpShowsTheHolder();
    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void wrongPinWritesItsActivityRowOnly();
    void fifthWrongPinLocksThePinCheck();
    void limitIsInclusive();
    void wholeBalanceIsRefusedOneRupiahLessPosts();
    void bothLegsInOrderWithTheirDescriptions();
    void twoTransfersCannotTogetherPassTheDayLimit();
    void destinationThatIsNoLongerAStudentsIsRefused_data();
    void destinationThatIsNoLongerAStudentsIsRefused();
    void logHoldsNoPin();

private:
    // A request as the window gathers it once the destination was looked up.
    TransferService::Request request(const QString& destination, Money amount,
                                     const QString& pin = QStringLiteral("123456"));
    // Builds the request with `request()` and processes it at once, so the lookup and the
    // processing run back to back on the same parts.
    Result<Status> transfer(const QString& destination, Money amount, const QString& pin = QStringLiteral("123456"));
    // Owned by the test object and replaced by each call to `init`.
    std::unique_ptr<CoreHarness> m_kiosk;
};

void TestTransferService::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000015"), QStringLiteral("123456")));
}

// Calls `lookUp` first. Only a found holder sets `destinationName` and `Lookup::Valid`. When
// nothing is found, both fields keep the values a default `Request` gives them.
TransferService::Request TestTransferService::request(const QString& destination, Money amount, const QString& pin)
{
    TransferService::Request r;
    r.pin = pin;
    r.destination = destination;
    const Result<std::optional<TransferService::Destination>> found =
        TransferService(*m_kiosk->parts).lookUp(destination);
    if (found && found->has_value()) {
        r.destinationName = (*found)->name;
        r.lookup = Lookup::Valid;
    }
    r.amount = amount;
    // Formatted with the kiosk's configured amount format. For example, 20000 becomes "20,000", as
    // `bothLegsInOrderWithTheirDescriptions` checks through the last transaction.
    r.amountText = m_kiosk->config.amountFormat.format(amount);
    r.kindText = QStringLiteral("");
    return r;
}

Result<Status> TestTransferService::transfer(const QString& destination, Money amount, const QString& pin)
{
    return TransferService(*m_kiosk->parts).process(request(destination, amount, pin));
}

void TestTransferService::lookUpShowsTheHolder()
{
    TransferService service(*m_kiosk->parts);
    const Result<std::optional<TransferService::Destination>> rina = service.lookUp(kRina);
    QVERIFY(rina.ok() && rina->has_value());
    QCOMPARE((*rina)->name, QStringLiteral("Rina O'Brien"));
    QCOMPARE((*rina)->className, QStringLiteral("9B"));
    // An unknown twelve-digit number succeeds with an empty optional, not with an error.
    QVERIFY(!service.lookUp(QStringLiteral("011000000099"))->has_value());
    // Only a complete account number is looked up.
    QVERIFY(!service.lookUp(kRina.left(11))->has_value());
    // Text full of quotes is bound as plain data and finds no holder. `value()` also requires that
    // the lookup itself did not fail.
    QVERIFY(!service.lookUp(QStringLiteral("' OR '1'='1")).value().has_value());
}

// `lookup` is stored as an int and cast back in the test. Each row breaks exactly one rule, and
// every rule checked before that one passes, so the expected status shows which check runs first.
void TestTransferService::checksInTheirOrder_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lookup");
    QTest::addColumn<std::optional<Money>>("amount");
    QTest::addColumn<Status>("status");
    const auto valid = int(Lookup::Valid);
    const std::optional<Money> some(1000);
    // With everything empty, the missing PIN is the status reported, so the PIN's presence is
    // checked before the destination.
    QTest::newRow("no PIN before anything") << ""
                                            << ""
                                            << "" << int(Lookup::None) << std::optional<Money>() << Status::PinMissing;
    QTest::newRow("no destination") << "123456"
                                    << ""
                                    << "" << valid << some << Status::DestinationMissing;
    QTest::newRow("eleven characters") << "123456" << kRina.left(11) << "Rina O'Brien" << valid << some
                                       << Status::DestinationInvalid;
    // The sender's own account is found and shown, yet it is refused as invalid.
    QTest::newRow("own account") << "123456" << kEko << "Eko Prasetyo" << valid << some << Status::DestinationInvalid;
    // `NotValid` with only a blank name on screen yields `DestinationInvalid`. The next row keeps
    // a name from an earlier lookup and gets `DestinationNotFound` instead.
    QTest::newRow("no name shown") << "123456"
                                   << "011000000099"
                                   << " " << int(Lookup::NotValid) << some << Status::DestinationInvalid;
    // An earlier lookup left a name on screen, the last one found nothing.
    QTest::newRow("last lookup not found")
        << "123456"
        << "011000000099"
        << "Rina O'Brien" << int(Lookup::NotValid) << some << Status::DestinationNotFound;
    QTest::newRow("no amount") << "123456" << kRina << "Rina O'Brien" << valid << std::optional<Money>()
                               << Status::InvalidAmount;
    QTest::newRow("zero") << "123456" << kRina << "Rina O'Brien" << valid << std::optional<Money>(0)
                          << Status::InvalidAmount;
    QTest::newRow("negative") << "123456" << kRina << "Rina O'Brien" << valid << std::optional<Money>(-1)
                              << Status::InvalidAmount;
    // The PIN is wrong and the amount is 100,001, one over the limit. `OverLimit` wins, so the
    // limit is checked before the PIN is compared.
    QTest::newRow("above the limit, wrong PIN")
        << "000000" << kRina << "Rina O'Brien" << valid << std::optional<Money>(100001) << Status::OverLimit;
}

void TestTransferService::checksInTheirOrder()
{
    QFETCH(QString, pin);
    QFETCH(QString, destination);
    QFETCH(QString, name);
    QFETCH(int, lookup);
    QFETCH(std::optional<Money>, amount);
    QFETCH(Status, status);
    // Built by hand without `lookUp`, so the name and lookup state are exactly what the row
    // supplies.
    TransferService::Request r;
    r.pin = pin;
    r.destination = destination;
    r.destinationName = name;
    r.lookup = Lookup(lookup);
    r.amount = amount;
    const Result<Status> outcome = TransferService(*m_kiosk->parts).process(r);
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome, status);
    // None of these early refusals writes a ledger row or an activity row. By contrast, the limit
    // refusal in `twoTransfersCannotTogetherPassTheDayLimit` does log an activity row.
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 0);
}

void TestTransferService::wrongPinWritesItsActivityRowOnly()
{
    // A real lookup gives a valid destination, so only the PIN is wrong.
    TransferService::Request wrong = request(kRina, 1000, QStringLiteral("654321"));
    // The kind text is stored in the activity row exactly as given.
    wrong.kindText = QStringLiteral("10 : INFAQ"); // whatever the main screen's list showed
    QCOMPARE(TransferService(*m_kiosk->parts).process(wrong).value(), Status::WrongPin);
    QCOMPARE(postedLedgerRows(), 0);
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged.first().value("log_keterangan").toString(), QStringLiteral("PIN TIDAK SESUAI!"));
    QCOMPARE(logged.first().value("log_transaksi").toString(), QStringLiteral("10 : INFAQ"));
    // The row names the logged-in sender, not the destination. It keeps the 1,000 that was asked
    // for and has no transaction id, because nothing was posted.
    QCOMPARE(logged.first().value("log_rekening").toString(), kEko);
    QCOMPARE(logged.first().value("log_nama").toString(), QStringLiteral("Eko Prasetyo"));
    QCOMPARE(moneyFromDatabase(logged.first().value("log_nominal")), Money(1000));
    QVERIFY(logged.first().value("log_transid").isNull());
    // The blocked-PIN marker is no PIN either.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = '#*#*#*' WHERE "
                                      "tab_rekening = ?"),
                       {kEko});
    QCOMPARE(transfer(kRina, 1000, QStringLiteral("#*#*#*")).value(), Status::WrongPin);
    // Two rows: the one from the first attempt plus this one.
    QCOMPARE(activityRows(QStringLiteral("PIN TIDAK SESUAI!")), 2);
}

void TestTransferService::fifthWrongPinLocksThePinCheck()
{
    // Each of the five wrong attempts is refused as `WrongPin` and writes one activity row, giving
    // the five rows counted below.
    for (int attempt = 1; attempt <= 5; ++attempt)
        QCOMPARE(transfer(kRina, 1000, QStringLiteral("654321")).value(), Status::WrongPin);
    // The right PIN is not even compared now, and nothing more is written.
    QCOMPARE(transfer(kRina, 1000).value(), Status::PinLockedOut);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 5);
    // Eko's spendable balance is still the opening 300,000.
    QCOMPARE(spendableBalance(kEko), Money(300000));
    // The checks before the PIN still come first.
    QCOMPARE(transfer(kRina, 100001).value(), Status::OverLimit);
}

void TestTransferService::limitIsInclusive()
{
    // 100,001 is one over the 100,000 daily limit and is refused. Exactly 100,000 posts, which
    // writes two ledger rows: a debit and a credit.
    QCOMPARE(transfer(kRina, 100001).value(), Status::OverLimit);
    QCOMPARE(postedLedgerRows(), 0);
    QCOMPARE(transfer(kRina, 100000).value(), Status::Posted);
    QCOMPARE(postedLedgerRows(), 2);
}

void TestTransferService::wholeBalanceIsRefusedOneRupiahLessPosts()
{
    // Switches the session to Rina, whose balance is 50,000.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000016"), QStringLiteral("222222"))); // Rina, 50,000
    // Sending the whole 50,000 would leave nothing, and it is refused. 49,999 leaves 1 and posts.
    QCOMPARE(transfer(kEko, 50000, QStringLiteral("222222")).value(), Status::InsufficientBalance);
    QCOMPARE(postedLedgerRows(), 0);
    // The refusal is logged under the sender's name and has no transaction id.
    const QList<QSqlRecord> refused = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().value("log_keterangan").toString(), QStringLiteral("Saldo tidak mencukupi!"));
    QCOMPARE(refused.first().value("log_nama").toString(), QStringLiteral("Rina O'Brien"));
    QVERIFY(refused.first().value("log_transid").isNull());

    QCOMPARE(transfer(kEko, 49999, QStringLiteral("222222")).value(), Status::Posted);
    // The closing balance stored on the debit row (code 14) is 50,000 − 49,999 = 1.
    QCOMPARE(moneyFromDatabase(TestDatabase::scalar(QStringLiteral(
                 "SELECT trans_saldo_akhir FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' "
                 "AND trans_id LIKE 'LMR%'"))),
             Money(1));
    // The session's balance, Rina's spendable balance and Eko's 300,000 + 49,999 = 349,999 all
    // agree after posting.
    QCOMPARE(m_kiosk->session().balance(), Money(1));
    QCOMPARE(spendableBalance(kRina), Money(1));
    QCOMPARE(spendableBalance(kEko), Money(349999));
}

void TestTransferService::bothLegsInOrderWithTheirDescriptions()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000016"), QStringLiteral("222222"))); // Rina O'Brien sends
    // The statement log is filtered to this connection, so writes from other connections are
    // ignored.
    const qint64 connection = connectionId(*m_kiosk->db);
    QStringList written;
    {
        // Statements are collected only while `log` is alive, so they are read before the block
        // ends.
        StatementLog log;
        QCOMPARE(transfer(kEko, 20000, QStringLiteral("222222")).value(), Status::Posted);
        written = writesInOrder(log.statements(connection));
    }
    // The debit leg, journal row and activity row come before the credit leg. Both balances are
    // recomputed, sender first, and everything ends in one commit.
    QCOMPARE(written, QStringList({"debit", "journal", "activity", "credit", "recompute " + kRina, "recompute " + kEko,
                                   "commit"}));

    const QSqlRecord debit = row(QStringLiteral(
        "SELECT * FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' AND trans_id LIKE 'LMR%'"));
    const QSqlRecord credit = row(QStringLiteral(
        "SELECT * FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '15' AND trans_id LIKE 'LMR%'"));
    QCOMPARE(debit.value("trans_rekening").toString(), kRina);
    QCOMPARE(debit.value("trans_ob_rekening").toString(), kEko);
    // The debit description names the destination account and its holder. The credit description
    // names the sender.
    QCOMPARE(debit.value("trans_uraian").toString(), QStringLiteral("Transfer ke 011000000015 a.n Eko Prasetyo"));
    QCOMPARE(credit.value("trans_rekening").toString(), kEko);
    QCOMPARE(credit.value("trans_ob_rekening").toString(), kRina);
    // The credit leg carries the sender's customer number and card, not the receiver's.
    QCOMPARE(credit.value("trans_nasabah").toString(), QStringLiteral("NSB0000016")); // the sender's
    QCOMPARE(credit.value("trans_rfid").toString(), QStringLiteral("CARD000016"));
    QCOMPARE(credit.value("trans_uraian").toString(), QStringLiteral("Transfer dari 011000000016 a.n Rina O'Brien"));
    // The two legs take consecutive numbers. For example, a debit ending in 0007 puts the credit
    // at 0008.
    QCOMPARE(credit.value("trans_id").toString().right(4).toInt(),
             debit.value("trans_id").toString().right(4).toInt() + 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT trans_nasabah_nama FROM data_transaksi")).toString(),
             QStringLiteral("Rina O'Brien"));
    // Both stored balances are recomputed.
    QCOMPARE(storedBalance(kRina), Money(30000));
    // Rina: 50,000 − 20,000 = 30,000. Eko: 300,000 + 20,000 = 320,000.
    QCOMPARE(storedBalance(kEko), Money(320000));

    // The session's last transaction points at the debit leg's id and keeps the amount text as
    // formatted.
    const LastTransaction& last = m_kiosk->session().lastTransaction();
    QCOMPARE(last.transactionId, debit.value("trans_id").toString());
    QCOMPARE(last.kind, QStringLiteral("TARIK KE TABUNGAN"));
    QCOMPARE(last.destination, kEko);
    QCOMPARE(last.amountText, QStringLiteral("20,000"));
}

void TestTransferService::twoTransfersCannotTogetherPassTheDayLimit()
{
    // The session opened with 100,000 of limit and still shows it; the server counts what was sent since.
    QCOMPARE(transfer(kRina, 60000).value(), Status::Posted);
    // The first 60,000 posted. The second is refused because 60,000 + 60,000 = 120,000 exceeds
    // 100,000, and it is the only refusal that writes the limit activity row.
    QCOMPARE(m_kiosk->session().transferLimit(), Money(100000));
    QCOMPARE(transfer(kRina, 60000).value(), Status::OverLimit);
    QCOMPARE(postedLedgerRows(), 2);
    // 300,000 − 60,000 = 240,000. Only the first transfer's two legs were posted.
    QCOMPARE(spendableBalance(kEko), Money(240000));
    QCOMPARE(activityRows(QStringLiteral("Nominal Rp. melebihi limit transfer!")), 1);
    // What is left still goes.
    QCOMPARE(transfer(kRina, 40000).value(), Status::Posted);
    QCOMPARE(spendableBalance(kEko), Money(200000));
}

// Two back-office changes, each run with Rina's account bound to the placeholder.
void TestTransferService::destinationThatIsNoLongerAStudentsIsRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("card taken away")
        << "UPDATE `vovizado-dev`.data_tabungan_master SET tab_rfid = NULL WHERE tab_rekening = ?";
    QTest::newRow("account closed") << "DELETE FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?";
}

void TestTransferService::destinationThatIsNoLongerAStudentsIsRefused()
{
    QFETCH(QString, change);
    // Looked up while the holder typed; changed by the back office before PROSES.
    const TransferService::Request looked = request(kRina, 1000);
    QCOMPARE(looked.lookup, Lookup::Valid);
    TestDatabase::exec(change, {kRina});
    // `process` checks the destination again at the moment of posting instead of trusting the
    // earlier lookup.
    QCOMPARE(TransferService(*m_kiosk->parts).process(looked).value(), Status::DestinationInvalid);
    QCOMPARE(postedLedgerRows(), 0);
    // Neither ledger legs nor a journal row are written, and the sender's balance is untouched.
    QCOMPARE(journalRows(), 0);
    QCOMPARE(spendableBalance(kEko), Money(300000));
}

void TestTransferService::logHoldsNoPin()
{
    // Captures log output for as long as `log` is in scope, including the fresh login just below.
    LogCapture log;
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000015"), QStringLiteral("123456")));
    QCOMPARE(transfer(kRina, 1000, QStringLiteral("654321")).value(), Status::WrongPin);
    QCOMPARE(transfer(kRina, 1000).value(), Status::Posted);
    // The posting category has exactly one line, from the successful transfer.
    QCOMPARE(log.lines(QStringLiteral("lumora.posting")).size(), 1); // the wrong PIN posts nothing
    // Neither the right PIN nor the wrong one appears in any captured line.
    QVERIFY(!log.anyContains(QStringLiteral("123456")));
    QVERIFY(!log.anyContains(QStringLiteral("654321")));
}

// The `.moc` include is needed because `Q_OBJECT` is declared in this source file.
QTEST_MAIN(TestTransferService)
#include "tst_transferservice.moc"
