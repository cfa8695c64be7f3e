/*
 * Exercises Database transactions against a real cluster: each test opens its own Database
 * connections through connect(), which can put any node first, and checks results by counting
 * prefixed rows through a separate administrator session on node 1. init() and cleanup() both
 * delete every row whose number starts with the prefix, so each test starts and ends at a count of
 * zero. testNumbers() makes the administrator session wait for what the cluster has committed, so
 * a count taken right after a commit on another node already sees it.
 */
#include "TestDatabase.h"
#include "core/data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Transactions on a node of the three-node test cluster, run by cluster_smoke
// while every node is Synced ($LUMORA_TEST_CONFIG lists the nodes,
// $LUMORA_CLUSTER_ADMIN_SOCKET is node 1's administrator socket). A node may
// roll a transaction back for another node's commit without any statement
// saying so; nothing run after that may commit.
class TestClusterTransaction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void silentRollbackCommitsNothing();
    void otherNodesCommitRollsThisOneBack();
    void committedTransactionLeavesAutocommitOn();

private:
    // firstNode counts from 1 and picks which configured server is tried first; the rest follow in
    // their configured order, wrapping round.
    std::unique_ptr<Database> connect(const QString& connectionName, int firstNode = 1);
    static QSqlDatabase admin();
    static int testNumbers();
};

namespace {
const QString kPrefix = QStringLiteral("TESTCLUSTER");
}

// The named connection is opened on the first call and reused after; failing to reach node 1 ends
// the whole run through qFatal.
QSqlDatabase TestClusterTransaction::admin()
{
    const QString name = QStringLiteral("cluster-admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(QStringLiteral("localhost"));
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(QStringLiteral("lumora"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + qEnvironmentVariable("LUMORA_CLUSTER_ADMIN_SOCKET"));
    if (!db.open())
        qFatal("cannot reach node 1 as administrator: %s", qPrintable(db.lastError().text()));
    return db;
}

int TestClusterTransaction::testNumbers()
{
    QSqlQuery query(admin());
    // Reads wait for what the cluster has committed.
    query.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    // Only rows with the prefix are counted, so rows the cluster holds from elsewhere never change
    // the result.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM lumora_numbers WHERE number LIKE '") + kPrefix +
                    QStringLiteral("%'")) ||
        !query.next())
        qFatal("cannot count: %s", qPrintable(query.lastError().text()));
    return query.value(0).toInt();
}

std::unique_ptr<Database> TestClusterTransaction::connect(const QString& connectionName, int firstNode)
{
    DatabaseSettings settings = TestDatabase::config().database;
    // The same nodes, starting with `firstNode`.
    QList<DatabaseServer> servers = settings.servers();
    QStringList hosts;
    for (int i = 0; i < servers.size(); ++i) {
        // With three servers and firstNode 2, the indexes are (1+0)%3=1, (1+1)%3=2, (1+2)%3=0,
        // giving node 2, node 3, node 1.
        const DatabaseServer& server = servers.at((firstNode - 1 + i) % servers.size());
        hosts << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    }
    // The rotated list reaches Database as one comma-separated host string.
    settings.host = hosts.join(QLatin1Char(','));
    auto db = std::make_unique<Database>(settings, connectionName);
    if (Result<void> opened = db->open(); !opened)
        qFatal("cannot connect: %s", qPrintable(opened.error().message));
    return db;
}

void TestClusterTransaction::init()
{
    QSqlQuery query(admin());
    QVERIFY(
        query.exec(QStringLiteral("DELETE FROM lumora_numbers WHERE number LIKE '") + kPrefix + QStringLiteral("%'")));
}

void TestClusterTransaction::cleanup()
{
    // Repeating the delete after each test keeps a failed test's rows from reaching the next one.
    init();
}

void TestClusterTransaction::silentRollbackCommitsNothing()
{
    // The connection name matters: the raw ROLLBACK below reaches this same session through
    // QSqlDatabase::database, behind Database's back.
    std::unique_ptr<Database> db = connect(QStringLiteral("kiosk"));
    QVERIFY(db->isClusterNode());
    const QString insert = QStringLiteral("INSERT INTO lumora_numbers (number) VALUES (?)");
    QVERIFY(db->beginTransaction());
    QVERIFY(db->execPrepared(insert, {kPrefix + QStringLiteral("1")}));
    // What the node does when it rolls the transaction back for a conflict
    // that no statement reports.
    QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("kiosk"))).exec(QStringLiteral("ROLLBACK")));
    // This insert still succeeds; the test requires commit() to report the lost transaction and
    // neither row to land.
    QVERIFY(db->execPrepared(insert, {kPrefix + QStringLiteral("2")}));

    const Result<void> committed = db->commit();
    QVERIFY(!committed);
    QCOMPARE(committed.error().kind, Error::Kind::Conflict);
    QVERIFY2(committed.error().message.contains(QLatin1String("rolled the transaction back")),
             qPrintable(committed.error().message));
    // Zero means neither the first nor the second insert was committed.
    QCOMPARE(testNumbers(), 0);

    // The session is usable again, a statement outside a transaction commits on its own.
    QVERIFY(!db->inTransaction());
    QVERIFY(db->execPrepared(insert, {kPrefix + QStringLiteral("3")}));
    // One means only the insert made after the failed commit was kept.
    QCOMPARE(testNumbers(), 1);
}

void TestClusterTransaction::otherNodesCommitRollsThisOneBack()
{
    std::unique_ptr<Database> db = connect(QStringLiteral("kiosk"), 1);
    // The second connection starts at node 2, so the conflicting insert is certified through a
    // different node.
    std::unique_ptr<Database> other = connect(QStringLiteral("other kiosk"), 2);
    const QString insert = QStringLiteral("INSERT INTO lumora_numbers (number) VALUES (?)");
    QVERIFY(db->beginTransaction());
    QVERIFY(db->execPrepared(insert, {kPrefix + QStringLiteral("1")}));
    // The same number committed through node 2 first.
    QVERIFY(other->execPrepared(insert, {kPrefix + QStringLiteral("1")}));

    const Result<void> committed = db->commit();
    QVERIFY(!committed);
    QCOMPARE(committed.error().kind, Error::Kind::Conflict);
    // The one row is node 2's; the kiosk's insert of the same number was dropped.
    QCOMPARE(testNumbers(), 1);
    QVERIFY(db->execPrepared(insert, {kPrefix + QStringLiteral("2")}));
    QCOMPARE(testNumbers(), 2);
}

void TestClusterTransaction::committedTransactionLeavesAutocommitOn()
{
    std::unique_ptr<Database> db = connect(QStringLiteral("kiosk"));
    QVERIFY(db->beginTransaction());
    QVERIFY(db->execPrepared(QStringLiteral("INSERT INTO lumora_numbers (number) VALUES (?)"),
                             {kPrefix + QStringLiteral("1")}));
    QVERIFY(db->commit());
    QCOMPARE(testNumbers(), 1);
    // Autocommit must read 1 after a commit, so later statements outside a transaction commit on
    // their own.
    Result<QSqlQuery> autocommit = db->query(QStringLiteral("SELECT @@autocommit"));
    QVERIFY(autocommit && autocommit->next());
    QCOMPARE(autocommit->value(0).toInt(), 1);
}

// The tests need no GUI application, only the event loop and the SQL drivers.
QTEST_GUILESS_MAIN(TestClusterTransaction)
#include "tst_clustertransaction.moc"
