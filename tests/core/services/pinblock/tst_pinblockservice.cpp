/*
 * Tests PinBlockService, which blocks the PIN of the session's account once that account's
 * registration number and current PIN are given, against a test database. A successful block
 * writes the marker #*#*#* over the stored PIN; after that, card login and the PIN check accept
 * neither the old PIN nor the marker. Each refusal and each block logs exactly one BLOKIR PIN
 * activity row. Missing fields, and attempts after five failed proofs, log nothing. The harness
 * starts with no session open, and each test that needs one logs in itself.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/pinblock/PinBlockService.h"
#include "core/session/CardCheck.h"

#include <QTest>

using namespace PostingFixture;
using Status = PinBlockService::Status;

// Registered so that QTest data columns and QFETCH can carry a Status.
Q_DECLARE_METATYPE(PinBlockService::Status)

namespace {
const QString kCard = QStringLiteral("CARD000001");
const QString kPin = QStringLiteral("123456");
const QString kRegistration = QStringLiteral("20240001");
// The value a blocked account's stored PIN holds; it is written in place of the PIN and is not
// itself accepted as a PIN.
const QString kBlocked = QStringLiteral("#*#*#*");

// Reads the PIN as stored in the account's master row, to show whether an attempt changed it.
QString storedPin(const QString& account)
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT tab_pin FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?"),
               {account})
        .toString();
}

// Counts every activity row whatever its remark; activityRows with a remark counts only the rows
// that carry it.
int activityRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi"));
}

// The one activity row there is, with the holder it names.
void verifyActivityRow(const QString& remark, const QString& account, const QString& card, const QString& name,
                       const QString& className)
{
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    const QSqlRecord& row = logged.first();
    QCOMPARE(row.value("log_transaksi").toString(), QStringLiteral("BLOKIR PIN"));
    QCOMPARE(row.value("log_keterangan").toString(), remark);
    QCOMPARE(row.value("log_rekening").toString(), account);
    QCOMPARE(row.value("log_rfid").toString(), card);
    QCOMPARE(row.value("log_nama").toString(), name);
    QCOMPARE(row.value("log_kelas").toString(), className);
    QCOMPARE(moneyFromDatabase(row.value("log_nominal")), Money(0));
    QVERIFY(row.value("log_transid").isNull());
}
} // namespace

// Blocking the PIN of Ahmad Pratama's session (card CARD000001, PIN 123456,
// registration 20240001), and attempts without a session.
class TestPinBlockService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void checksInTheirOrder_data();
    void checksInTheirOrder();
    void proofNotTheSessionAccountsIsRefused_data();
    void proofNotTheSessionAccountsIsRefused();
    void blockLocksTheOldPinOut();
    void fifthFailedProofLocksTheBlock();
    void withoutASessionEveryAttemptIsRefused();

private:
    Result<Status> block(const QString& registration, const QString& pin);
    std::unique_ptr<CoreHarness> m_kiosk;
};

// No login here, because withoutASessionEveryAttemptIsRefused needs a kiosk with no session open.
void TestPinBlockService::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
}

Result<Status> TestPinBlockService::block(const QString& registration, const QString& pin)
{
    // A new service for every call, yet five failures still lock the block, so the failure count
    // is kept outside the service object.
    return PinBlockService(*m_kiosk->parts).process({registration, pin});
}

// The registration is checked before the PIN, and a missing field leaves the PIN as it was and
// logs nothing.
void TestPinBlockService::checksInTheirOrder_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<Status>("status");
    QTest::newRow("both empty") << ""
                                << "" << Status::RegistrationMissing;
    QTest::newRow("no registration") << ""
                                     << "123456" << Status::RegistrationMissing;
    QTest::newRow("no PIN") << "20240001"
                            << "" << Status::PinMissing;
}

void TestPinBlockService::checksInTheirOrder()
{
    QFETCH(QString, registration);
    QFETCH(QString, pin);
    QFETCH(Status, status);
    QVERIFY(m_kiosk->login(kCard, kPin));
    const Result<Status> outcome = block(registration, pin);
    QVERIFY(outcome.ok());
    QCOMPARE(*outcome, status);
    QCOMPARE(storedPin(kAhmad), kPin);
    QCOMPARE(activityRows(), 0);
}

// Each proof fails to match the session's own registration and stored PIN. The proof must belong
// to the session's account, so another student's registration is refused even with the 654321 that
// kSiti stores. Only the whole registration counts; a prefix does not.
void TestPinBlockService::proofNotTheSessionAccountsIsRefused_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("pinBefore");
    QTest::newRow("another student's registration") << "20240002"
                                                    << "123456"
                                                    << "123456";
    QTest::newRow("another student's registration and PIN") << "20240002"
                                                            << "654321"
                                                            << "123456";
    QTest::newRow("wrong PIN") << "20240001"
                               << "123457"
                               << "123456";
    QTest::newRow("part of the registration") << "2024000"
                                              << "123456"
                                              << "123456";
    // Blocked by the office while the session is open: the marker is no PIN.
    QTest::newRow("the marker as the PIN") << "20240001"
                                           << "#*#*#*"
                                           << "#*#*#*";
}

void TestPinBlockService::proofNotTheSessionAccountsIsRefused()
{
    QFETCH(QString, registration);
    QFETCH(QString, pin);
    QFETCH(QString, pinBefore);
    QVERIFY(m_kiosk->login(kCard, kPin));
    // Sets the stored PIN after login, the way an office block during an open session would.
    TestDatabase::exec(
        QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = ? WHERE tab_rekening = ?"),
        {pinBefore, kAhmad});

    QCOMPARE(block(registration, pin).value(), Status::NotValid);
    QCOMPARE(storedPin(kAhmad), pinBefore);
    QCOMPARE(storedPin(kSiti), QStringLiteral("654321"));
    // Each refusal logs one row naming the session's holder and leaves both stored PINs as they
    // were.
    verifyActivityRow(PinBlockService::kRefusedRemark, kAhmad, kCard, QStringLiteral("Ahmad Pratama"),
                      QStringLiteral("7A"));
}

void TestPinBlockService::blockLocksTheOldPinOut()
{
    QVERIFY(m_kiosk->login(kCard, kPin));
    QCOMPARE(block(kRegistration, kPin).value(), Status::Blocked);
    QCOMPARE(storedPin(kAhmad), kBlocked);
    QCOMPARE(storedPin(kSiti), QStringLiteral("654321"));
    verifyActivityRow(PinBlockService::kBlockedRemark, kAhmad, kCard, QStringLiteral("Ahmad Pratama"),
                      QStringLiteral("7A"));
    // The session stays open, but neither the old PIN nor the marker opens anything.
    QVERIFY(m_kiosk->session().isOpen());
    // Neither the old PIN nor the marker passes card login or the PIN check, so the marker cannot
    // be typed in as a PIN.
    for (const QString& pin : {kPin, kBlocked}) {
        QVERIFY(!checkCard(*m_kiosk->db, kCard, pin)->has_value());
        QVERIFY(!verifyPin(*m_kiosk->db, kAhmad, pin)->has_value());
    }
    // A second attempt with the old PIN finds nothing to block.
    QCOMPARE(block(kRegistration, kPin).value(), Status::NotValid);
    QCOMPARE(activityRows(PinBlockService::kRefusedRemark), 1);
    QVERIFY(!m_kiosk->db->inTransaction());
}

void TestPinBlockService::fifthFailedProofLocksTheBlock()
{
    QVERIFY(m_kiosk->login(kCard, kPin));
    // Five wrong proofs, each refused and logged.
    for (int attempt = 1; attempt <= 5; ++attempt)
        QCOMPARE(block(kRegistration, QStringLiteral("123457")).value(), Status::NotValid);
    // The right proof is not even compared now, and nothing more is written.
    QCOMPARE(block(kRegistration, kPin).value(), Status::PinLockedOut);
    // The locked attempt neither blocks the PIN nor adds a row, so all five rows carry the
    // refused-proof remark.
    QCOMPARE(storedPin(kAhmad), kPin);
    QCOMPARE(activityRows(QStringLiteral("BLOKIR GAGAL, REG/PIN tidak valid")), 5);
    QCOMPARE(activityRows(), 5);
    QVERIFY(!m_kiosk->db->inTransaction());
}

void TestPinBlockService::withoutASessionEveryAttemptIsRefused()
{
    // With no session there is no account to match the proof against, so even the right
    // registration and PIN are refused. The row is logged with an empty account, card, name and
    // class.
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(block(kRegistration, kPin).value(), Status::NotValid);
    QCOMPARE(storedPin(kAhmad), kPin);
    verifyActivityRow(PinBlockService::kRefusedRemark, QString(), QString(), QString(), QString());
}

QTEST_GUILESS_MAIN(TestPinBlockService)
#include "tst_pinblockservice.moc"
