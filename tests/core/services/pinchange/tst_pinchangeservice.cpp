/*
 * Runs the kiosk's PIN change against the test database. Before each test, init starts a new
 * harness and logs in one card with its PIN, and every call goes through the change helper into
 * PinChangeService::process. Results are then read back with direct SQL: the stored PIN column and
 * the activity log rows. The tests cover the order of the validation refusals, a successful change
 * and its single log row, repeated wrong old PINs and the lockout that follows them, a blocked
 * PIN, and back-office edits made before or during the kiosk's attempt. cleanup must run after
 * each test so that fault triggers and any open admin transaction do not reach the next one.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/pinchange/PinChangeService.h"
#include "core/session/CardCheck.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <thread>

using namespace PostingFixture;
using Status = PinChangeService::Status;

// Registers Status with Qt's meta-type system so that QTest::addColumn<Status> and QFETCH can
// carry it through the data rows.
Q_DECLARE_METATYPE(PinChangeService::Status)

namespace {
const QString kCard = QStringLiteral("CARD000001");
const QString kPin = QStringLiteral("123456");

// Reads the PIN column through TestDatabase rather than the kiosk's own connection; it defaults to
// the account the session logs in with.
QString storedPin(const QString& account = kAhmad)
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT tab_pin FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?"),
               {account})
        .toString();
}

// Overwrites the session account's stored PIN directly, as the back office would after the card
// was accepted.
void setStoredPin(const QString& pin)
{
    TestDatabase::exec(
        QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = ? WHERE tab_rekening = ?"),
        {pin, kAhmad});
}

// Counts activity rows of every remark; refusal tests compare it with 0 to prove that validation
// failures log nothing.
int activityRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi"));
}
} // namespace

// The PIN change of Ahmad Pratama's session (card CARD000001, PIN 123456).
class TestPinChangeService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void changeStoresTheNewPinWithItsActivityRow_data();
    void changeStoresTheNewPinWithItsActivityRow();
    void wrongOldPinIsRecordedEachTime();
    void fifthWrongOldPinLocksTheChange();
    void blockedPinCannotBeChanged();
    void pinChangedByTheBackOfficeIsNotOverwritten();
    void pinBeingChangedByTheBackOfficeIsNotOverwritten();
    void failedActivityRowLeavesThePin();

private:
    // Builds a new PinChangeService on the harness parts for each call, so only the session and
    // the database carry state from one attempt to the next.
    Result<Status> change(const QString& oldPin, const QString& newPin, const QString& repeated);
    // Repeats the new PIN as its confirmation, so that tests aimed at the old PIN or at the stored
    // result always pass the repetition check.
    Result<Status> change(const QString& oldPin, const QString& newPin) { return change(oldPin, newPin, newPin); }
    // Recreated in init and reset in cleanup, so every test starts from a newly started kiosk with
    // a newly opened session.
    std::unique_ptr<CoreHarness> m_kiosk;
};

void TestPinChangeService::initTestCase()
{
    // The driver library is set up on the main thread before a worker uses it.
    TestDatabase::admin();
}

void TestPinChangeService::init()
{
    // start must succeed before login; a failure in either aborts the test before any change is
    // tried.
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login(kCard, kPin));
}

void TestPinChangeService::cleanup()
{
    // The harness is released first; triggers are dropped and the admin transaction is rolled back
    // afterwards.
    m_kiosk.reset();
    // failedActivityRowLeavesThePin relies on this call removing its fault trigger before the next
    // insert into the log.
    dropTriggers();
    // Whatever a failed test left held by the administrator's session.
    TestDatabase::admin().rollback();
}

Result<Status> TestPinChangeService::change(const QString& oldPin, const QString& newPin, const QString& repeated)
{
    // Refusals come back as an ok Result holding a Status, while a failing statement comes back as
    // an error, as failedActivityRowLeavesThePin shows.
    return PinChangeService(*m_kiosk->parts).process({oldPin, newPin, repeated});
}

// Each row passes one more check than the row before it, so the expected statuses fix the order of
// validation: old PIN present, new PIN present, repetition present, repetition equal, then the
// six-digit format, and only after all of these the old PIN itself.
void TestPinChangeService::checksInTheirOrder_data()
{
    QTest::addColumn<QString>("oldPin");
    QTest::addColumn<QString>("newPin");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<Status>("status");
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << Status::OldPinMissing;
    QTest::newRow("no new PIN") << "123456"
                                << ""
                                << "111111" << Status::NewPinMissing;
    QTest::newRow("no repetition") << "123456"
                                   << "111111"
                                   << "" << Status::RepeatMissing;
    QTest::newRow("repetition differs") << "123456"
                                        << "111111"
                                        << "111112" << Status::RepeatDiffers;
    // Both values would also fail the digit check, so getting RepeatDiffers shows that the
    // comparison is case-sensitive and runs before the format check.
    QTest::newRow("repetition differs in letter case") << "123456"
                                                       << "abcdef"
                                                       << "ABCDEF" << Status::RepeatDiffers;
    QTest::newRow("five digits") << "123456"
                                 << "12345"
                                 << "12345" << Status::NewPinNotSixDigits;
    QTest::newRow("letters") << "123456"
                             << "abcdef"
                             << "abcdef" << Status::NewPinNotSixDigits;
    QTest::newRow("a letter among digits") << "123456"
                                           << "12345a"
                                           << "12345a" << Status::NewPinNotSixDigits;
    // A trailing blank is not trimmed before the length and digit check.
    QTest::newRow("a blank") << "123456"
                             << "12345 "
                             << "12345 " << Status::NewPinNotSixDigits;
    // The marker that blockedPinCannotBeChanged stores can never be chosen as a PIN, because it is
    // not digits.
    QTest::newRow("the blocked marker") << "123456"
                                        << "#*#*#*"
                                        << "#*#*#*" << Status::NewPinNotSixDigits;
    // Characters that Unicode classes as digits are still refused when they are outside ASCII.
    QTest::newRow("digits of another script")
        << "123456" << QStringLiteral("١٢٣٤٥٦") << QStringLiteral("١٢٣٤٥٦") << Status::NewPinNotSixDigits;
    // The new PIN is judged before the old one is asked for.
    QTest::newRow("wrong old PIN, five digits") << "999999"
                                                << "12345"
                                                << "12345" << Status::NewPinNotSixDigits;
}

// Every row must come back ok with its status, leave the stored PIN as it was at login, and write
// no activity row. This includes the last row's wrong old PIN, which is never compared.
void TestPinChangeService::checksInTheirOrder()
{
    QFETCH(QString, oldPin);
    QFETCH(QString, newPin);
    QFETCH(QString, repeated);
    QFETCH(Status, status);
    const Result<Status> outcome = change(oldPin, newPin, repeated);
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome, status);
    QCOMPARE(storedPin(), kPin);
    QCOMPARE(activityRows(), 0);
}

void TestPinChangeService::changeStoresTheNewPinWithItsActivityRow_data()
{
    QTest::addColumn<QString>("newPin");
    // The new PIN starts with 0, so it must be stored as text with its leading zero kept.
    QTest::newRow("another PIN") << "024680";
    // The server counts no changed row then; the change still stands and is recorded.
    QTest::newRow("the same PIN") << "123456";
}

void TestPinChangeService::changeStoresTheNewPinWithItsActivityRow()
{
    QFETCH(QString, newPin);
    QCOMPARE(change(kPin, newPin).value(), Status::Changed);
    QCOMPARE(storedPin(), newPin);
    // The other seeded account keeps its own PIN, so the update reaches only the session's
    // account.
    QCOMPARE(storedPin(kSiti), QStringLiteral("654321"));

    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    const QSqlRecord& row = logged.first();
    // The single row is read field by field: kind, remark, account, card, holder's name and class.
    QCOMPARE(row.value("log_transaksi").toString(), QStringLiteral("GANTI PIN"));
    QCOMPARE(row.value("log_keterangan").toString(), QStringLiteral("GANTI PIN SUKSES"));
    QCOMPARE(row.value("log_rekening").toString(), kAhmad);
    QCOMPARE(row.value("log_rfid").toString(), kCard);
    QCOMPARE(row.value("log_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(row.value("log_kelas").toString(), QStringLiteral("7A"));
    // A PIN change moves no money, so the logged amount is zero and no transaction id is attached.
    QCOMPARE(moneyFromDatabase(row.value("log_nominal")), Money(0));
    QVERIFY(row.value("log_transid").isNull());

    // The card opens with the new PIN only.
    QVERIFY(checkCard(*m_kiosk->db, kCard, newPin)->has_value());
    // For the same-PIN row, the old and new PINs are equal, so the negative check would contradict
    // the positive one and is skipped.
    if (newPin != kPin)
        QVERIFY(!checkCard(*m_kiosk->db, kCard, kPin)->has_value());
    // The change has committed, and no transaction is left open on the kiosk connection.
    QVERIFY(!m_kiosk->db->inTransaction());
}

// The wrong-old-PIN rows are counted after every attempt, so a batched or skipped write would show
// up as a mismatch at that attempt.
void TestPinChangeService::wrongOldPinIsRecordedEachTime()
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QCOMPARE(change(QStringLiteral("654321"), QStringLiteral("111111")).value(), Status::WrongOldPin);
        QCOMPARE(activityRows(PinChangeService::kWrongOldPinRemark), attempt);
    }
    QCOMPARE(activityRows(), 3);
    // The refusal rows carry the same kind, account, name and zero amount as a successful change's
    // row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'GANTI PIN' AND "
                                  "log_rekening = ? AND log_nama = 'Ahmad Pratama' AND log_nominal = 0"),
                   {kAhmad}),
             3);
    QCOMPARE(storedPin(), kPin);
}

void TestPinChangeService::fifthWrongOldPinLocksTheChange()
{
    // The first five wrong attempts are still answered WrongOldPin; only the sixth call, even with
    // the right old PIN, gets PinLockedOut.
    for (int attempt = 1; attempt <= 5; ++attempt)
        QCOMPARE(change(QStringLiteral("654321"), QStringLiteral("111111")).value(), Status::WrongOldPin);
    // The right old PIN is not even compared now, and nothing more is written.
    QCOMPARE(change(kPin, QStringLiteral("111111")).value(), Status::PinLockedOut);
    QCOMPARE(storedPin(), kPin);
    // The remark is written out here as literal text; the lockout adds no row of its own, so the
    // total stays at the five refusals.
    QCOMPARE(activityRows(QStringLiteral("PIN LAMA TIDAK VALID, GANTI PIN GAGAL")), 5);
    QCOMPARE(activityRows(), 5);
    QVERIFY(!m_kiosk->db->inTransaction());
}

void TestPinChangeService::blockedPinCannotBeChanged()
{
    // Blocked after the session opened: typing the marker as the old PIN does not unblock it.
    setStoredPin(QStringLiteral("#*#*#*"));
    // With the marker stored, neither the marker itself nor the login PIN matches, both are logged
    // as wrong, and the marker stays in place.
    QCOMPARE(change(QStringLiteral("#*#*#*"), QStringLiteral("111111")).value(), Status::WrongOldPin);
    QCOMPARE(change(kPin, QStringLiteral("111111")).value(), Status::WrongOldPin);
    QCOMPARE(storedPin(), QStringLiteral("#*#*#*"));
    QCOMPARE(activityRows(PinChangeService::kWrongOldPinRemark), 2);
}

void TestPinChangeService::pinChangedByTheBackOfficeIsNotOverwritten()
{
    // The office set a new PIN after the card was read and before SIMPAN.
    setStoredPin(QStringLiteral("777777"));
    // The old PIN is compared with the value stored at the time of the change, not the one the
    // card was accepted with.
    QCOMPARE(change(kPin, QStringLiteral("111111")).value(), Status::WrongOldPin);
    QCOMPARE(storedPin(), QStringLiteral("777777"));
    // No success row is logged, and the office's PIN survives.
    QCOMPARE(activityRows(PinChangeService::kChangedRemark), 0);
}

void TestPinChangeService::pinBeingChangedByTheBackOfficeIsNotOverwritten()
{
    // The office's change is not committed yet when the kiosk asks for the old PIN.
    QSqlDatabase office = TestDatabase::admin();
    // The admin connection opens a transaction and updates the row without committing, so it holds
    // that row's lock until the commit below.
    QVERIFY(office.transaction());
    QSqlQuery officeChange(office);
    QVERIFY(officeChange.exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = '777777' "
                                             "WHERE tab_rekening = '0110000001'")));

    // The kiosk runs on a connection and a thread of its own, as another client would.
    Result<Status> outcome = Error{QStringLiteral("the kiosk did not run")};
    // The kiosk runs on its own thread so that the main thread can watch for it blocking on the
    // row and then commit. outcome is read only after join.
    std::thread kiosk([&] {
        // A Qt SQL connection may only be used on the thread that created it, so the kiosk opens
        // its own named connection here instead of using the harness's.
        Database db(m_kiosk->config.database, QStringLiteral("kiosk-racing"));
        if (!db.open())
            return;
        KioskParts parts(m_kiosk->config, db, m_kiosk->clock, m_kiosk->printer);
        const Result<std::optional<AcceptedCard>> card = checkCard(db, kCard, kPin);
        // An early return leaves outcome at its initial error, and the checks below then report
        // that error.
        if (!card || !card->has_value())
            return;
        // The session must be open before process is called, just as login opens it for the
        // harness.
        parts.session().open(**card);
        outcome = PinChangeService(parts).process({kPin, QStringLiteral("111111"), QStringLiteral("111111")});
    });
    // Bounded, so that a kiosk that never waits for the row fails the test instead of hanging it.
    bool waiting = false;
    const QDeadlineTimer deadline(20000);
    // A transaction in LOCK WAIT shows that the kiosk read the PIN with a locking read rather than
    // from a snapshot that would miss the pending change.
    while (!waiting && !deadline.hasExpired()) {
        QSqlQuery waits(TestDatabase::admin());
        waiting = waits.exec(QStringLiteral(
                      "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'")) &&
                  waits.next() && waits.value(0).toInt() > 0;

        // The server refreshes its list of transactions only when it was not read for 100 ms.
        if (!waiting)
            QThread::msleep(150);
    }
    // The commit runs even if no wait was seen, so that the kiosk thread can finish and join
    // cannot hang.
    QVERIFY(office.commit());
    kiosk.join();

    QVERIFY(waiting);
    QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
    // Once the commit has released the row, the kiosk sees 777777, refuses the old PIN, and writes
    // nothing over the office's value.
    QCOMPARE(*outcome, Status::WrongOldPin);
    QCOMPARE(storedPin(), QStringLiteral("777777"));
    // Exactly one refusal row is logged for the kiosk's attempt.
    QCOMPARE(activityRows(PinChangeService::kWrongOldPinRemark), 1);
}

void TestPinChangeService::failedActivityRowLeavesThePin()
{
    // The trigger makes every insert into the log fail, so the success row written with the change
    // raises the server's message.
    createTrigger(QStringLiteral("lumora.test_fault"),
                  QStringLiteral("CREATE TRIGGER lumora.test_fault BEFORE INSERT ON lumora.log_transaksi FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test fault'"));
    const Result<Status> outcome = change(kPin, QStringLiteral("111111"));
    QVERIFY(!outcome.ok());
    QVERIFY(outcome.error().message.contains(QLatin1String("test fault")));
    // The PIN update is undone together with the failed log insert, and no transaction stays open.
    QCOMPARE(storedPin(), kPin);
    QVERIFY(!m_kiosk->db->inTransaction());
    // The connection is fit for the next attempt.
    dropTriggers();
    // With the trigger gone, the same request succeeds on the same harness connection.
    QCOMPARE(change(kPin, QStringLiteral("111111")).value(), Status::Changed);
}

// Runs the test class under a non-GUI application object.
QTEST_GUILESS_MAIN(TestPinChangeService)
#include "tst_pinchangeservice.moc"
