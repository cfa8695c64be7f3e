/*
 * Tests the driver message filter installed by quietenDriverWarnings, and the logging around a
 * lost and restored database connection. The connection is killed on the server, and the test
 * checks that the next statement fails as ConnectionLost with a single warning, after which a
 * later statement reconnects.
 */
#include "TestDatabase.h"
#include "core/data/Database.h"
#include "core/data/DriverLog.h"

#include <QRegularExpression>
#include <QTest>

// A dropped connection is logged once, in the kiosk's words, not once per
// statement handle the driver could not free.
class TestDriverLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dropsOnlyTheDriversStatementWarning();
    void lossIsLoggedOnceAndTheNextStatementReconnects();
};

void TestDriverLog::initTestCase()
{
    // The filter is installed once before any test, so both tests run with it in place.
    quietenDriverWarnings();
}

void TestDriverLog::dropsOnlyTheDriversStatementWarning()
{
    // If any of the 100 driver warnings got past the filter, failOnWarning would fail the test.
    // The printer warning that follows must still arrive, or ignoreMessage fails the test, which
    // shows that other warnings pass through.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QMYSQLResult::cleanup")));
    for (int i = 0; i < 100; ++i)
        qWarning("QMYSQLResult::cleanup: unable to free statement handle");
    QTest::ignoreMessage(QtWarningMsg, "the printer is out of paper");
    qWarning("the printer is out of paper");
}

void TestDriverLog::lossIsLoggedOnceAndTheNextStatementReconnects()
{
    TestDatabase::reset();
    Database db(TestDatabase::config().database, QStringLiteral("driver-log"));
    QVERIFY(db.open().ok());
    Result<QSqlQuery> id = db.query(QStringLiteral("SELECT CONNECTION_ID()"));
    QVERIFY(id.ok() && id->next());
    // The KILL runs on TestDatabase's own connection, using the id that db reported, so db's
    // session is dropped on the server without db noticing.
    TestDatabase::exec(QStringLiteral("KILL CONNECTION ?"), {id->value(0)});

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Lost the connection to the database "
                                                                         "server \\(driver-log\\): ")));
    // The first matching warning is absorbed by ignoreMessage, and any second "Lost the
    // connection" warning would fail the test. That is what proves the loss is logged only once.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Lost the connection")));
    const Result<void> lost = db.exec(QStringLiteral("SELECT 1"));
    QVERIFY(!lost.ok());
    QCOMPARE(lost.error().kind, Error::Kind::ConnectionLost);
    QTest::ignoreMessage(QtInfoMsg, "Connected to the database server again (driver-log).");
    // The statement after the failure reconnects and logs the expected info line. The next
    // statement shows that the restored connection keeps working.
    QVERIFY(db.exec(QStringLiteral("SELECT 1")).ok());
    QVERIFY(db.exec(QStringLiteral("SELECT 2")).ok());
}

QTEST_GUILESS_MAIN(TestDriverLog)
#include "tst_driverlog.moc"
