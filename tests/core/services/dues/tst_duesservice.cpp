#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/dues/DuesService.h"

#include <QSqlQuery>
#include <QTest>

using namespace PostingFixture;

// The dues as the server computes them, in the work table's own order, and
// the activity row of every look.
class TestDuesService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void duesInTheWorkTablesOrder();
    void emptyResultIsStillLogged();

private:
    void verifyOneActivityRow();
    std::unique_ptr<CoreHarness> m_kiosk;
    QString m_savedProcedure; // the server's dues procedure while a test replaces it
};

namespace {
// A payment of this month's dues into the school's product account, as the ledger records one.
void payThisMonth(const QString& productAccount, Money amount)
{
    static int serial = 0;
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                                      "trans_kode, trans_rekening, trans_jumlah_masuk, trans_ob_rekening, "
                                      "trans_status) VALUES (?, NOW(), '15', ?, ?, ?, 0)"),
                       {QStringLiteral("DUES%1").arg(++serial), productAccount, amount, kAhmad});
}
} // namespace

void TestDuesService::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    QVERIFY(m_kiosk->start());
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
}

void TestDuesService::cleanup()
{
    m_kiosk.reset();
    dropTriggers();
    if (!m_savedProcedure.isEmpty()) {
        QSqlQuery restore(TestDatabase::admin());
        QVERIFY(restore.exec(QStringLiteral("DROP PROCEDURE IF EXISTS `vovizado-dev`.HitungSppMakan")));
        QVERIFY(restore.exec(m_savedProcedure));
        m_savedProcedure.clear();
    }
}

void TestDuesService::verifyOneActivityRow()
{
    const QList<QSqlRecord> logged = rows(QStringLiteral("SELECT * FROM log_transaksi"));
    QCOMPARE(logged.size(), 1);
    const QSqlRecord& row = logged.first();
    QCOMPARE(row.value("log_transaksi").toString(), QStringLiteral("INFO SPP DAN MAKAN"));
    QCOMPARE(row.value("log_keterangan").toString(), QStringLiteral("LIHAT INFO SPP DAN MAKAN SUKSES"));
    QCOMPARE(row.value("log_rekening").toString(), kAhmad);
    QCOMPARE(row.value("log_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(row.value("log_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(row.value("log_kelas").toString(), QStringLiteral("7A"));
    QCOMPARE(row.value("log_user").toString(), QString());
    QCOMPARE(moneyFromDatabase(row.value("log_nominal")), Money(0));
    QVERIFY(row.value("log_transid").isNull());
}

void TestDuesService::duesInTheWorkTablesOrder()
{
    // This month's school fee paid in full, its meal money not at all.
    payThisMonth(QStringLiteral("9000000001"), 350000);
    // The periods are scrambled as the rows are stored, so that any sorting
    // by the kiosk would show them in another order.
    createTrigger(QStringLiteral("`vovizado-dev`.test_scramble"),
                  QStringLiteral("CREATE TRIGGER `vovizado-dev`.test_scramble BEFORE INSERT ON `vovizado-dev`.temp_spp "
                                 "FOR EACH ROW SET NEW.temp_periode = CONCAT(LEFT(NEW.temp_periode, 5), "
                                 "LPAD(MOD(RIGHT(NEW.temp_periode, 2) * 5, 12) + 1, 2, '0'))"));

    const Result<QList<MonthlyDues>> dues = DuesService(*m_kiosk->parts).monthlyDues();
    QVERIFY2(dues.ok(), qPrintable(dues.ok() ? QString() : dues.error().message));

    const QList<QSqlRecord> stored =
        rows(QStringLiteral("SELECT temp_periode, temp_nama, temp_angsuran_spp, temp_angsuran_makan, temp_jumlah, "
                            "temp_keterangan FROM `vovizado-dev`.temp_spp ORDER BY temp_id"));
    const QDate today = QDate::currentDate();
    QCOMPARE(stored.size(), (today.month() - 7 + 12) % 12 + 1); // since July
    QCOMPARE(dues->size(), stored.size());
    for (int i = 0; i < stored.size(); ++i) {
        const MonthlyDues& shown = dues->at(i);
        const QSqlRecord& row = stored.at(i);
        QCOMPARE(shown.period, row.value(0).toString());
        QCOMPARE(shown.monthName, row.value(1).toString());
        QCOMPARE(shown.schoolFee, moneyFromDatabase(row.value(2)));
        QCOMPARE(shown.mealFee, moneyFromDatabase(row.value(3)));
        QCOMPARE(shown.total, moneyFromDatabase(row.value(4)));
        QCOMPARE(shown.remark, row.value(5).toString());
    }
    const MonthlyDues& july = dues->first();
    QCOMPARE(july.monthName, QStringLiteral("Juli"));
    if (dues->size() > 1) {                      // in July, July is this month and holds this month's payment
        QCOMPARE(july.schoolFee, Money(350000)); // class 7's tariff
        QCOMPARE(july.mealFee, Money(450000));
        QCOMPARE(july.total, Money(800000));
    }
    const MonthlyDues& now = dues->last();
    QCOMPARE(now.schoolFee, Money(0));
    QCOMPARE(now.mealFee, Money(450000));
    QCOMPARE(now.total, Money(450000));
    QCOMPARE(now.remark, QStringLiteral("BELUM LUNAS"));
    verifyOneActivityRow();
    QVERIFY(!m_kiosk->db->inTransaction());
}

void TestDuesService::emptyResultIsStillLogged()
{
    // The server computes nothing for this account: its procedure is replaced
    // by one that only empties the work table, and restored afterwards.
    QSqlQuery procedure(TestDatabase::admin());
    QVERIFY(procedure.exec(QStringLiteral("SHOW CREATE PROCEDURE `vovizado-dev`.HitungSppMakan")));
    QVERIFY(procedure.next());
    const QString definition = procedure.value(QStringLiteral("Create Procedure")).toString();
    QVERIFY(definition.contains(QLatin1String("PROCEDURE `HitungSppMakan`")));
    m_savedProcedure = QString(definition)
                           .replace(QLatin1String("PROCEDURE `HitungSppMakan`"),
                                    QLatin1String("PROCEDURE `vovizado-dev`.`HitungSppMakan`"));
    QVERIFY(procedure.exec(QStringLiteral("DROP PROCEDURE `vovizado-dev`.HitungSppMakan")));
    QVERIFY(procedure.exec(QStringLiteral("CREATE PROCEDURE `vovizado-dev`.HitungSppMakan(IN p_rekening VARCHAR(20)) "
                                          "MODIFIES SQL DATA DELETE FROM `vovizado-dev`.temp_spp")));

    const Result<QList<MonthlyDues>> dues = DuesService(*m_kiosk->parts).monthlyDues();
    QVERIFY2(dues.ok(), qPrintable(dues.ok() ? QString() : dues.error().message));
    QVERIFY(dues->isEmpty());
    verifyOneActivityRow();
}

QTEST_GUILESS_MAIN(TestDuesService)
#include "tst_duesservice.moc"
