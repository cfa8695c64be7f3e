#include "FaultyLink.h"
#include "FixedClock.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/posting/PostingService.h"

#include <QTest>

using namespace PostingFixture;

Q_DECLARE_METATYPE(FaultyLink::AtCommit)

// The connection breaks while a posting commits. Whether the COMMIT reached
// the server decides whether the money moved; the kiosk must find out when it
// can, and say that it cannot know when it cannot.
class TestCommitLost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outcomeFollowsTheLedger_data();
    void outcomeFollowsTheLedger();
    void failureRowIsKeptUntilTheServerAnswers();
    void stoppedServerIsNotAskedAgain_data();
    void stoppedServerIsNotAskedAgain();

private:
    std::unique_ptr<FaultyLink> m_link;
    std::unique_ptr<Database> m_db;
    FixedClock m_clock;
};

void TestCommitLost::init()
{
    TestDatabase::reset();
    DatabaseSettings settings = TestDatabase::config().database;
    m_link = std::make_unique<FaultyLink>(settings.port);
    settings.socket.clear();
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = m_link->port();
    m_db = std::make_unique<Database>(settings, QStringLiteral("kiosk-behind-link"));
    QVERIFY(m_db->open().ok());
}

void TestCommitLost::cleanup()
{
    m_db.reset();
    m_link.reset();
}

void TestCommitLost::outcomeFollowsTheLedger_data()
{
    QTest::addColumn<FaultyLink::AtCommit>("fate");
    QTest::addColumn<bool>("serverGone");
    QTest::addColumn<int>("ledgerRows"); // the posting's two rows, or none
    QTest::addColumn<bool>("reportedPosted");
    QTest::addColumn<Error::Kind>("errorKind"); // when not reported as posted

    using Fate = FaultyLink::AtCommit;
    // The server never saw the COMMIT and rolled back when the session ended.
    QTest::newRow("commit lost, server back")
        << Fate::DropRequest << false << 0 << false << Error::Kind::ConnectionLost;
    // The server committed; asked again, the ledger says so.
    QTest::newRow("answer lost, server back") << Fate::DropResponse << false << 2 << true << Error::Kind::Failed;
    // Nobody can be asked: the holder must be told the outcome is unknown,
    // whichever way it went.
    QTest::newRow("commit lost, server gone") << Fate::DropRequest << true << 0 << false << Error::Kind::OutcomeUnknown;
    QTest::newRow("answer lost, server gone")
        << Fate::DropResponse << true << 2 << false << Error::Kind::OutcomeUnknown;
}

void TestCommitLost::outcomeFollowsTheLedger()
{
    QFETCH(FaultyLink::AtCommit, fate);
    QFETCH(bool, serverGone);
    QFETCH(int, ledgerRows);
    QFETCH(bool, reportedPosted);
    QFETCH(Error::Kind, errorKind);

    m_link->armCommit(fate, serverGone);
    const Result<PostingOutcome> outcome = PostingService(*m_db, m_clock).post(quickPayment(kAhmad, 15000));
    QVERIFY(m_link->commitBroken());
    QCOMPARE(postedLedgerRows(), ledgerRows);
    QVERIFY(numberingLockFreeWithin(5));
    if (reportedPosted) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.ok() ? QString() : outcome.error().message));
        QVERIFY(outcome->posted());
        QCOMPARE(activityRows(PostingTexts::failureRemark()), 0);
        return;
    }
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().kind, errorKind);
    // A failure is on record when the server could be told; an unknown
    // outcome is not recorded as a failure, since the posting may stand.
    QCOMPARE(activityRows(PostingTexts::failureRemark()), serverGone ? 0 : 1);
    QCOMPARE(activityRows(PostingTexts::successRemark()), ledgerRows > 0 ? 1 : 0);
}

void TestCommitLost::failureRowIsKeptUntilTheServerAnswers()
{
    PostingService posting(*m_db, m_clock);
    m_link->breakNow(true);
    const Result<PostingOutcome> failed = posting.post(quickPayment(kAhmad, 15000));
    QVERIFY(!failed.ok());
    QCOMPARE(failed.error().kind, Error::Kind::ConnectionLost);
    QCOMPARE(posting.pendingActivityRows(), 1);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 0);

    // The server answers again: the next posting writes the kept row first,
    // with the time of the attempt.
    m_link->allow();
    const Result<PostingOutcome> posted = posting.post(quickPayment(kAhmad, 15000));
    QVERIFY2(posted.ok(), qPrintable(posted.ok() ? QString() : posted.error().message));
    QVERIFY(posted->posted());
    QCOMPARE(posting.pendingActivityRows(), 0);
    QCOMPARE(activityRows(PostingTexts::failureRemark()), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT log_time FROM log_transaksi WHERE log_keterangan = ?"),
                                  {PostingTexts::failureRemark()})
                 .toDateTime(),
             m_clock.now());
    QCOMPARE(activityRows(PostingTexts::successRemark()), 1);
}

void TestCommitLost::stoppedServerIsNotAskedAgain_data()
{
    QTest::addColumn<bool>("atCommit");
    QTest::addColumn<Error::Kind>("kind");
    QTest::newRow("stopped before the posting") << false << Error::Kind::ConnectionLost;
    QTest::newRow("stopped at the commit") << true << Error::Kind::OutcomeUnknown;
}

void TestCommitLost::stoppedServerIsNotAskedAgain()
{
    QFETCH(bool, atCommit);
    QFETCH(Error::Kind, kind);
    // A short read timeout stands for the configured one.
    DatabaseSettings settings = m_db->settings();
    settings.readTimeoutSeconds = 2;
    Database db(settings, QStringLiteral("kiosk-short-timeout"));
    QVERIFY(db.open().ok());
    const int connections = m_link->connectionsAccepted();
    if (atCommit)
        m_link->armCommit(FaultyLink::AtCommit::Stall, false);
    else
        m_link->stall();

    PostingService posting(db, m_clock);
    const Result<PostingOutcome> outcome = posting.post(quickPayment(kAhmad, 15000));
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error().kind, kind);
    // One read timeout was spent; no reconnect and no second try followed,
    // and the failure's row waits for the server.
    QCOMPARE(m_link->connectionsAccepted(), connections);
    QCOMPARE(posting.pendingActivityRows(), atCommit ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestCommitLost)
#include "tst_commitlost.moc"
