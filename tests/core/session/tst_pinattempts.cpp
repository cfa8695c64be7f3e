/*
 * Tests PinAttempts, which counts an account's recent wrong-PIN rows and says whether the account
 * is locked out, and checkCardTap, which checks a card and PIN, logs a refusal as an activity row
 * and refuses any PIN while the account is locked. Each test function and each data row gets a
 * fresh CoreHarness, whose start() resets the test database, so rows stored by one case never
 * reach another. Wrong PINs come from PinAttempts::recordWrongPin, from
 * TestDatabase::storeWrongPins or from card taps. The assertions then read the log table or ask
 * lockedOut.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/posting/PostingTexts.h"
#include "core/session/CardCheck.h"
#include "core/session/PinAttempts.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace PostingFixture;
using CardStatus = CardCheckOutcome::Status;

// Needed so the status can be a QTest data column and be read back with QFETCH in cardTap.
Q_DECLARE_METATYPE(CardCheckOutcome::Status)

namespace {
// The card and its right PIN for the fixture account kAhmad; the card tests use them for the
// accepted case.
const QString kAhmadCard = QStringLiteral("CARD000001");
const QString kAhmadPin = QStringLiteral("123456");

// The number of rows carrying the wrong-PIN remark, as PostingFixture's activityRows counts them.
int wrongPinRows()
{
    return activityRows(PostingTexts::wrongPinRemark());
}

// Every row of the account older by `minutes`, as if that time had passed.
void age(const QString& account, int minutes)
{
    // Both time columns are moved back by the same amount, so the rows look older whichever column
    // the counting reads; the minutes value is bound twice because there are two placeholders.
    TestDatabase::exec(QStringLiteral("UPDATE log_transaksi SET log_time = log_time - INTERVAL ? MINUTE, "
                                      "log_tanggal = log_tanggal - INTERVAL ? MINUTE WHERE log_rekening = ?"),
                       {minutes, minutes, account});
}
} // namespace

// The count of wrong PINs behind every PIN check, and the card dialog's check
// that records and obeys it.
class TestPinAttempts : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each case starts on a reset database.
    void init();
    void cleanup();
    void wrongPinsOfEveryKioskCount_data();
    void wrongPinsOfEveryKioskCount();
    void windowAndThresholdFollowTheSettings_data();
    void windowAndThresholdFollowTheSettings();
    void whichRowsCount_data();
    void whichRowsCount();
    void noSessionIsNeverLockedOut();
    void countingQueryReadsItsIndexRange();
    void cardTap_data();
    void cardTap();
    void fifthWrongPinLocksTheCardUntilTheWindowPasses();

private:
    // A counter on the harness's own connection; the default-constructed settings are the ones the
    // rows of wrongPinsOfEveryKioskCount rely on, where five wrong PINs lock and four do not.
    PinAttempts attempts(const PinLockoutSettings& settings = {}) { return PinAttempts(*m_kiosk->db, settings); }
    Result<CardCheckOutcome> tap(const QString& card, const QString& pin)
    {
        // Uses the harness's configured lockout settings, so taps obey the same threshold and
        // window that the harness's config holds.
        return checkCardTap(*m_kiosk->db, m_kiosk->config.pinLockout, card, pin);
    }

    // Built in init and destroyed in cleanup, so no connection or row outlives its case.
    std::unique_ptr<CoreHarness> m_kiosk;
};

void TestPinAttempts::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
}

void TestPinAttempts::cleanup()
{
    m_kiosk.reset();
}

// How many wrong PINs each of two kiosk connections records for the same account, and whether both
// must then see the account locked.
void TestPinAttempts::wrongPinsOfEveryKioskCount_data()
{
    QTest::addColumn<int>("atFirst");
    QTest::addColumn<int>("atSecond");
    QTest::addColumn<bool>("locked");
    QTest::newRow("three here, two there") << 3 << 2 << true;
    QTest::newRow("all five there") << 0 << 5 << true;
    QTest::newRow("two here, two there") << 2 << 2 << false;
    QTest::newRow("four here") << 4 << 0 << false;
}

void TestPinAttempts::wrongPinsOfEveryKioskCount()
{
    QFETCH(int, atFirst);
    QFETCH(int, atSecond);
    QFETCH(bool, locked);
    // A second connection to the same database, as another kiosk would have; the count must come
    // from the shared table, so 3 here plus 2 there make the 5 that lock.
    Database second(m_kiosk->config.database, QStringLiteral("second-kiosk"));
    QVERIFY(second.open().ok());
    PinAttempts first = attempts();
    PinAttempts other(second, PinLockoutSettings{});
    // The wrong PIN is recorded against a payment's activity, and the final count checks that the
    // rows keep its account, the kind kBookKind and the amount 15000.
    const ActivityEntry attempt = quickPayment(kAhmad, 15000).activity;
    for (int i = 0; i < atFirst; ++i)
        QVERIFY(first.recordWrongPin(attempt).ok());
    for (int i = 0; i < atSecond; ++i)
        QVERIFY(other.recordWrongPin(attempt).ok());

    QCOMPARE(first.lockedOut(kAhmad).value(), locked);
    QCOMPARE(other.lockedOut(kAhmad).value(), locked);
    // Wrong PINs on one account never lock a different account.
    QVERIFY(!first.lockedOut(kSiti).value());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_rekening = ? AND log_keterangan = "
                                  "'PIN TIDAK SESUAI!' AND log_transaksi = ? AND log_nominal = 15000"),
                   {kAhmad, kBookKind}),
             atFirst + atSecond);
}

// Each row sets the threshold and window in minutes and stores one wrong PIN per listed age; for
// example, in the fourth row the 16-minute row falls outside the 15-minute window, leaving four of
// five inside, so the account stays open.
void TestPinAttempts::windowAndThresholdFollowTheSettings_data()
{
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QList<int>>("minutesAgo"); // one wrong PIN each
    QTest::addColumn<bool>("locked");
    QTest::newRow("five now") << 5 << 15 << QList<int>{0, 0, 0, 0, 0} << true;
    QTest::newRow("four now") << 5 << 15 << QList<int>{0, 0, 0, 0} << false;
    QTest::newRow("the oldest inside the window") << 5 << 15 << QList<int>{14, 0, 0, 0, 0} << true;
    QTest::newRow("the oldest outside the window") << 5 << 15 << QList<int>{16, 0, 0, 0, 0} << false;
    QTest::newRow("all outside the window") << 5 << 15 << QList<int>{30, 30, 30, 30, 30, 30} << false;
    QTest::newRow("three allowed") << 3 << 15 << QList<int>{0, 0, 0} << true;
    QTest::newRow("ten allowed") << 10 << 15 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0} << false;
    QTest::newRow("an hour's window") << 5 << 60 << QList<int>{45, 45, 45, 45, 45} << true;
    QTest::newRow("a minute's window") << 5 << 1 << QList<int>{2, 2, 2, 2, 2} << false;
}

void TestPinAttempts::windowAndThresholdFollowTheSettings()
{
    QFETCH(int, attempts);
    QFETCH(int, minutes);
    QFETCH(QList<int>, minutesAgo);
    QFETCH(bool, locked);
    for (const int ago : minutesAgo)
        TestDatabase::storeWrongPins(kAhmad, 1, ago);
    // this-> is needed because the fetched local attempts hides the member function of the same
    // name.
    QCOMPARE(this->attempts(PinLockoutSettings{attempts, minutes}).lockedOut(kAhmad).value(), locked);
}

// Four wrong PINs are stored first, so the extra row decides the outcome: it locks only if it is
// counted as the fifth.
void TestPinAttempts::whichRowsCount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<bool>("counted");
    QTest::newRow("a wrong PIN") << kAhmad << PostingTexts::wrongPinRemark() << true;
    QTest::newRow("a wrong old PIN at the PIN change") << kAhmad << PinAttempts::kWrongOldPinRemark << true;
    QTest::newRow("a failed PIN block") << kAhmad << PinAttempts::kFailedBlockRemark << true;
    QTest::newRow("a refused payment") << kAhmad << PostingTexts::insufficientBalanceRemark() << false;
    QTest::newRow("a payment") << kAhmad << PostingTexts::successRemark() << false;
    QTest::newRow("another account's wrong PIN") << kSiti << PostingTexts::wrongPinRemark() << false;
}

void TestPinAttempts::whichRowsCount()
{
    QFETCH(QString, account);
    QFETCH(QString, remark);
    QFETCH(bool, counted);
    TestDatabase::storeWrongPins(kAhmad, 4);
    // The payment's entry is reused with only its remark changed, so only the remark and the
    // account differ between rows.
    ActivityEntry entry = quickPayment(account, 1000).activity;
    entry.remark = remark;
    QVERIFY(ActivityLog(*m_kiosk->db).write(entry).ok());
    QCOMPARE(attempts().lockedOut(kAhmad).value(), counted);
}

void TestPinAttempts::noSessionIsNeverLockedOut()
{
    // The PIN block records its attempts between sessions without an account.
    TestDatabase::storeWrongPins(QString(QLatin1String("")), 5);
    // Even with five such rows stored, an empty account is never reported as locked out.
    QVERIFY(!attempts().lockedOut(QString()).value());
}

void TestPinAttempts::countingQueryReadsItsIndexRange()
{
    // A busy account: many rows of other kinds, a few wrong PINs.
    for (int i = 0; i < 200; ++i)
        TestDatabase::exec(QStringLiteral("INSERT INTO log_transaksi SET log_tanggal = NOW(), log_time = NOW(), "
                                          "log_rekening = ?, log_keterangan = 'TRANSAKSI BERHASIL'"),
                           {i % 2 ? kAhmad : kSiti});
    // 200 other rows, split 100 each between two accounts, plus three wrong PINs, so a full scan
    // and an index range read give the optimizer a real choice.
    TestDatabase::storeWrongPins(kAhmad, 3);
    // Refreshes the table statistics so EXPLAIN plans on the rows just inserted.
    TestDatabase::exec(QStringLiteral("ANALYZE TABLE log_transaksi"));
    QSqlQuery explain(TestDatabase::admin());
    // The plan is taken for the very statement and values PinAttempts uses; the bound values
    // follow countingValues' order.
    QVERIFY(explain.prepare(QStringLiteral("EXPLAIN ") + PinAttempts::countingQuery()));
    for (const QVariant& value : attempts().countingValues(kAhmad))
        explain.addBindValue(value);
    QVERIFY(explain.exec());
    QVERIFY(explain.next());
    // The first plan row must read the named index by range, not scan the table.
    QCOMPARE(explain.value(QStringLiteral("key")).toString(), QStringLiteral("idx_log_transaksi_pin"));
    QCOMPARE(explain.value(QStringLiteral("type")).toString(), QStringLiteral("range"));
}

// An empty loggedAccount means the tap must leave the log table empty; otherwise exactly one row
// with that account, name and class is expected.
void TestPinAttempts::cardTap_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<CardStatus>("status");
    QTest::addColumn<QString>("loggedAccount"); // empty: no activity row
    QTest::addColumn<QString>("loggedName");
    QTest::addColumn<QString>("loggedClass");
    QTest::newRow("right PIN") << kAhmadCard << kAhmadPin << CardStatus::Accepted << ""
                               << ""
                               << "";
    QTest::newRow("wrong PIN") << kAhmadCard << "654321" << CardStatus::NotAccepted << kAhmad << "Ahmad Pratama"
                               << "7A";
    // A PIN containing quotes is compared as plain text and is refused like any wrong PIN, with
    // its row logged.
    QTest::newRow("injected PIN") << kAhmadCard << "' OR '1'='1" << CardStatus::NotAccepted << kAhmad << "Ahmad Pratama"
                                  << "7A";
    // The account exists: trying PINs on a blocked card is trying PINs all the same.
    QTest::newRow("blocked PIN marker") << "CARD000004"
                                        << "#*#*#*" << CardStatus::NotAccepted << "0110000004"
                                        << "Dewi Lestari"
                                        << "8A";
    // A card that matches no account is refused without a row, since there is no account to charge
    // the attempt to.
    QTest::newRow("unknown card") << "CARD999999" << kAhmadPin << CardStatus::NotAccepted << ""
                                  << ""
                                  << "";
    // A quoted card value matches no card, so it is refused with no row as well.
    QTest::newRow("injected card") << "' OR 1=1 #" << kAhmadPin << CardStatus::NotAccepted << ""
                                   << ""
                                   << "";
}

void TestPinAttempts::cardTap()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(CardStatus, status);
    QFETCH(QString, loggedAccount);
    QFETCH(QString, loggedName);
    QFETCH(QString, loggedClass);
    const Result<CardCheckOutcome> outcome = tap(card, pin);
    // Refusals are still successful results; only the status says the card was not accepted.
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->status, status);
    // The holder's account is filled in only on acceptance; every refusal leaves it empty.
    if (status == CardStatus::Accepted)
        QCOMPARE(outcome->card.holder.account, kAhmad);
    else
        QVERIFY(outcome->card.holder.account.isEmpty());

    // The whole table is read, so any extra row written by the tap fails the size check.
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    if (loggedAccount.isEmpty()) {
        QVERIFY(logged.isEmpty());
        return;
    }
    QCOMPARE(logged.size(), 1);
    const QSqlRecord& row = logged.first();
    QCOMPARE(row.value("log_rekening").toString(), loggedAccount);
    QCOMPARE(row.value("log_rfid").toString(), card);
    QCOMPARE(row.value("log_nama").toString(), loggedName);
    QCOMPARE(row.value("log_kelas").toString(), loggedClass);
    // A refused PIN is logged with kind LOGIN, amount zero, the literal wrong-PIN remark and a
    // null log_transid.
    QCOMPARE(row.value("log_transaksi").toString(), QStringLiteral("LOGIN"));
    QCOMPARE(row.value("log_nominal").toDouble(), 0.0);
    QCOMPARE(row.value("log_keterangan").toString(), QStringLiteral("PIN TIDAK SESUAI!"));
    QVERIFY(row.value("log_transid").isNull());
}

// Taps, not direct inserts, drive the lock here, so the whole path from card check to refusal is
// covered.
void TestPinAttempts::fifthWrongPinLocksTheCardUntilTheWindowPasses()
{
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(tap(kAhmadCard, QStringLiteral("000000")).value().status, CardStatus::NotAccepted);
        // lockedOut turns true only right after the fifth wrong tap, never earlier.
        QCOMPARE(attempts().lockedOut(kAhmad).value(), i == 5);
    }
    // Refused without comparing: the right PIN opens nothing, a wrong one writes nothing.
    QCOMPARE(tap(kAhmadCard, kAhmadPin).value().status, CardStatus::PinLockedOut);
    // Once locked, even a wrong PIN is refused as locked out and adds no row, so the total stays
    // at the five wrong-PIN rows.
    QCOMPARE(tap(kAhmadCard, QStringLiteral("000000")).value().status, CardStatus::PinLockedOut);
    QCOMPARE(wrongPinRows(), 5);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 5);
    // Other cards are not affected.
    QCOMPARE(tap(QStringLiteral("CARD000002"), QStringLiteral("654321")).value().status, CardStatus::Accepted);

    // A minute short of the window the account stays shut; past it, it opens.
    age(kAhmad, 14);
    // All five rows are now 14 minutes old; the next age call takes them to 16.
    QCOMPARE(tap(kAhmadCard, kAhmadPin).value().status, CardStatus::PinLockedOut);
    age(kAhmad, 2);
    const Result<CardCheckOutcome> accepted = tap(kAhmadCard, kAhmadPin);
    // After 16 minutes the right PIN is accepted again, and the acceptance itself writes no
    // wrong-PIN row.
    QCOMPARE(accepted.value().status, CardStatus::Accepted);
    QCOMPARE(accepted->card.holder.name, QStringLiteral("Ahmad Pratama"));
    QCOMPARE(wrongPinRows(), 5);
}

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestPinAttempts)
#include "tst_pinattempts.moc"
