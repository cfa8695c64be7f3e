/*
 * Checks how Database handles a comma-separated list of host:port servers: it connects to the
 * first that accepts, moves to the next after a lost connection, keeps using the server that
 * answered, and reports every server's failure when none answers. listOf builds the settings for
 * such a list from the test configuration, and serverPort asks the server for @@port so each test
 * can tell which server actually answered. Servers that refuse connections come from closedPort. A
 * server that can be cut off mid-session comes from a FaultyLink proxy in front of the real port.
 */
#include "FaultyLink.h"
#include "TestDatabase.h"
#include "core/data/Database.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <memory>

// A kiosk given several database servers connects to the first that answers
// and, when its connection is lost, to the next.
class TestServerList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void skipsAServerThatDoesNotAnswer();
    void movesOnWhenTheServerInUseGoesAway();
    void saysWhyEveryServerFailed();

private:
    DatabaseSettings listOf(const QStringList& servers) const;
    static int closedPort();
    static int serverPort(Database& db);

    DatabaseSettings m_settings;
};

void TestServerList::init()
{
    TestDatabase::reset();
    m_settings = TestDatabase::config().database;
}

DatabaseSettings TestServerList::listOf(const QStringList& servers) const
{
    DatabaseSettings settings = m_settings;
    settings.socket.clear();
    settings.host = servers.join(QLatin1Char(','));
    return settings;
}

// Binds a free local port and gives it back up when the QTcpServer is destroyed on return, so
// connecting to it is refused.
int TestServerList::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("no free port");
    return probe.serverPort(); // closed again when the probe goes
}

int TestServerList::serverPort(Database& db)
{
    Result<QSqlQuery> port = db.query(QStringLiteral("SELECT @@port"));
    // Returns -1 when the query fails or returns no row.
    return port && port->next() ? port->value(0).toInt() : -1;
}

void TestServerList::skipsAServerThatDoesNotAnswer()
{
    const QString real = QStringLiteral("127.0.0.1:%1").arg(m_settings.port);
    // The first entry refuses the connection, so the open only succeeds if Database moves on to
    // the real server.
    Database db(listOf({QStringLiteral("127.0.0.1:%1").arg(closedPort()), real}), QStringLiteral("list"));
    QVERIFY(db.open().ok());
    QCOMPARE(serverPort(db), m_settings.port);
    QVERIFY(!db.isClusterNode());
    QVERIFY(!db.numbersByRow());
}

void TestServerList::movesOnWhenTheServerInUseGoesAway()
{
    FaultyLink link(m_settings.port);
    const QString viaLink = QStringLiteral("127.0.0.1:%1").arg(link.port());
    const QString real = QStringLiteral("127.0.0.1:%1").arg(m_settings.port);
    Database db(listOf({viaLink, real}), QStringLiteral("list"));
    QVERIFY(db.open().ok());
    // The link accepted exactly one connection, so the session is running through the first entry.
    QCOMPARE(link.connectionsAccepted(), 1);

    link.breakNow(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Lost the connection")));
    // The broken statement fails with ConnectionLost and is not retried on another server.
    const Result<void> lost = db.exec(QStringLiteral("SELECT 1"));
    QVERIFY(!lost.ok());
    QCOMPARE(lost.error().kind, Error::Kind::ConnectionLost);

    QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Using the database server %1 (list).").arg(real)));
    QTest::ignoreMessage(QtInfoMsg, "Connected to the database server again (list).");
    // The next statement reconnects, skips the broken link and reaches the real port. The two
    // ignored messages expect the log lines that this switch produces.
    QCOMPARE(serverPort(db), m_settings.port);
    // The server in use stays first: the link is not tried again while the
    // second answers.
    const int attempts = link.connectionsAccepted();
    db.close();
    QVERIFY(db.open().ok());
    // An unchanged count shows the reopen went straight to the second server.
    QCOMPARE(link.connectionsAccepted(), attempts);
}

void TestServerList::saysWhyEveryServerFailed()
{
    const QString first = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const QString second = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    Database db(listOf({first, second}), QStringLiteral("list"));
    const Result<void> opened = db.open();
    QVERIFY(!opened.ok());
    QCOMPARE(opened.error().kind, Error::Kind::ConnectionLost);
    // The message must name each server followed by ": " and its own reason, not only the last
    // failure.
    QVERIFY2(opened.error().message.contains(first + QStringLiteral(": ")), qPrintable(opened.error().message));
    QVERIFY2(opened.error().message.contains(second + QStringLiteral(": ")), qPrintable(opened.error().message));
}

QTEST_GUILESS_MAIN(TestServerList)
#include "tst_serverlist.moc"
