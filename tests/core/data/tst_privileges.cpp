#include "TestDatabase.h"
#include "core/data/Database.h"

#include <QTest>

// The kiosk's own database account may add rows and run the back office's
// routines, nothing more: whatever goes wrong in the kiosk, it cannot rewrite
// or remove the ledger, read the server's accounts or change the schema.
class TestPrivileges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void allowedWritesStillWork();

private:
    std::unique_ptr<Database> m_db;
};

void TestPrivileges::initTestCase()
{
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
    // The tests must run as the kiosk's account, not as the administrator.
    Result<QSqlQuery> user = m_db->query(QStringLiteral("SELECT CURRENT_USER()"));
    QVERIFY(user.ok() && user->next());
    QVERIFY2(user->value(0).toString().startsWith(QLatin1String("kiosk@")), qPrintable(user->value(0).toString()));
}

void TestPrivileges::refused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("update a ledger row") << "UPDATE `vovizado-dev`.data_tabungan_trans SET trans_jumlah_masuk = 1";
    QTest::newRow("delete ledger rows") << "DELETE FROM `vovizado-dev`.data_tabungan_trans";
    QTest::newRow("update a journal row") << "UPDATE data_transaksi SET trans_jumlah = 1";
    QTest::newRow("delete activity rows") << "DELETE FROM log_transaksi";
    QTest::newRow("delete shop orders") << "DELETE FROM `aio-pelnu`.data_barang_order";
    QTest::newRow("read the server's accounts") << "SELECT * FROM mysql.user";
    QTest::newRow("read the server's privileges") << "SELECT * FROM mysql.global_priv";
    QTest::newRow("create a table in the kiosk's database") << "CREATE TABLE kiosk_probe (id INT)";
    QTest::newRow("create a table in the ledger") << "CREATE TABLE `vovizado-dev`.kiosk_probe (id INT)";
    QTest::newRow("create a table in the shop") << "CREATE TABLE `aio-pelnu`.kiosk_probe (id INT)";
    QTest::newRow("change a ledger column") << "ALTER TABLE `vovizado-dev`.data_tabungan_trans ADD COLUMN probe INT";
    QTest::newRow("drop a table") << "DROP TABLE log_transaksi";
    QTest::newRow("create a database") << "CREATE DATABASE kiosk_probe";
    QTest::newRow("grant itself more") << "GRANT ALL ON *.* TO CURRENT_USER()";
}

void TestPrivileges::refused()
{
    QFETCH(QString, sql);
    const int ledgerRows =
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans")).toInt();
    const Result<void> done = m_db->exec(sql);
    QVERIFY2(!done.ok(), qPrintable(sql));
    QVERIFY2(done.error().message.contains(QLatin1String("denied"), Qt::CaseInsensitive),
             qPrintable(done.error().message));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans")).toInt(),
             ledgerRows);
}

void TestPrivileges::allowedWritesStillWork()
{
    // What the kiosk must be able to do: add an activity row and run a routine.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO log_transaksi SET log_tanggal = NOW(), log_time = NOW(), "
                                      "log_keterangan = 'probe'"))
                .ok());
    QVERIFY(m_db->exec(QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah('0110000001')")).ok());
}

QTEST_GUILESS_MAIN(TestPrivileges)
#include "tst_privileges.moc"
