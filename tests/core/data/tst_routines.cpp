/*
 * Checks the local server's versions of the back office's stored routines and functions against
 * ledger rows that each test adds, going through the kiosk's own queries (activeBalance,
 * checkCard, BackOfficeRoutines) rather than calling the SQL directly. Every test function starts
 * from a freshly reset database, adds a few rows with addLedgerRow, then compares balances, quota,
 * transfer limit or monthly dues with figures worked out from the fixture's starting balances. The
 * dues check depends on today's date, so it derives the expected month count and periods from
 * QDate::currentDate() instead of fixed values.
 */
#include "TestDatabase.h"
#include "core/data/AccountQueries.h"
#include "core/data/BackOfficeRoutines.h"
#include "core/session/CardCheck.h"

#include <QTest>

// The local server's stand-ins for the back office's routines compute from
// the ledger, the way the kiosk relies on them to.
class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void spendableBalanceFollowsTheLedger_data();
    void spendableBalanceFollowsTheLedger();
    void quotaAndTransferLimitLeftToday();
    void recomputeRestoresTheStoredBalance();
    void duesOfTheSchoolYear();
    void migrationDate();

private:
    static void addLedgerRow(const QString& kode, const QString& account, Money in, Money out, const QString& to,
                             int status = 0, const QString& when = QStringLiteral("NOW()"));
    std::unique_ptr<Database> m_db;
};

// Runs before each test function, so ledger rows added by one test never reach the figures another
// test checks.
void TestRoutines::init()
{
    TestDatabase::reset();
    m_db = std::make_unique<Database>(TestDatabase::config().database);
    QVERIFY(m_db->open().ok());
}

// The trans_id is "TST" plus the serial padded to 12 digits, e.g. TST000000000001. The static
// serial is not reset by init, so ids keep counting across tests and never repeat. `when` is
// pasted into the SQL text rather than bound, because it is an SQL expression such as NOW() -
// INTERVAL 3 DAY and a bound value would arrive as a string.
void TestRoutines::addLedgerRow(const QString& kode, const QString& account, Money in, Money out, const QString& to,
                                int status, const QString& when)
{
    static int serial = 0;
    TestDatabase::exec(
        QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                       "trans_kode, trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, "
                       "trans_ob_rekening, trans_status) VALUES (?, %1, ?, ?, ?, ?, ?, ?)")
            .arg(when),
        {QStringLiteral("TST%1").arg(++serial, 12, 10, QLatin1Char('0')), kode, account, in, out, to, status});
}

// Ahmad starts at 500,000. A 20,000 debit posted today or confirmed three days ago gives 480,000.
// A status 9 row, or a row dated tomorrow, leaves 500,000.
void TestRoutines::spendableBalanceFollowsTheLedger_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("when");
    QTest::addColumn<qint64>("balance");
    QTest::newRow("posted today") << 0 << "NOW()" << qint64(480000);
    QTest::newRow("confirmed") << 1 << "NOW() - INTERVAL 3 DAY" << qint64(480000);
    QTest::newRow("cancelled") << 9 << "NOW()" << qint64(500000);
    QTest::newRow("tomorrow") << 0 << "NOW() + INTERVAL 1 DAY" << qint64(500000);
}

void TestRoutines::spendableBalanceFollowsTheLedger()
{
    QFETCH(int, status);
    QFETCH(QString, when);
    QFETCH(qint64, balance);
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 20000, QStringLiteral("9000000003"), status,
                 when);
    // value_or(-1) turns a missing account into -1, which no row of the table expects, so the
    // comparison fails instead of passing silently.
    const Result<std::optional<Money>> spendable = activeBalance(*m_db, QStringLiteral("0110000001"));
    QVERIFY(spendable.ok());
    QCOMPARE(spendable->value_or(-1), balance);
    // A minimum balance the account must keep is not spendable.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_saldo_minimum = 5000 "
                                      "WHERE tab_rekening = '0110000001'"));
    // With 5,000 held back, 480,000 becomes 475,000. The 500,000 rows become 495,000.
    QCOMPARE(activeBalance(*m_db, QStringLiteral("0110000001"))->value_or(-1), balance - 5000);
}

void TestRoutines::quotaAndTransferLimitLeftToday()
{
    // A failed check aborts the run with qFatal, because QVERIFY returns from the enclosing
    // function and a lambda that returns a pair cannot do that.
    const auto figures = [this] {
        const Result<std::optional<AcceptedCard>> holder =
            checkCard(*m_db, QStringLiteral("CARD000001"), QStringLiteral("123456"));
        if (!holder || !holder->has_value())
            qFatal("card check failed");
        return std::pair(holder->value().spendingQuota, holder->value().transferLimit);
    };
    // Worked through with the rows below: the quota is 50,000 − 20,000 = 30,000 and the transfer
    // limit is 100,000 − 40,000 = 60,000. Yesterday's 9,000 and the 7,000 coming in change neither
    // figure.
    QCOMPARE(figures(), std::pair(Money(50000), Money(100000)));
    // Spending today counts against the quota, a transfer to a friend against the transfer limit.
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 20000, QStringLiteral("9000000003"));
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 40000, QStringLiteral("0110000002"));
    // Yesterday's and incoming money count against nothing.
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 9000, QStringLiteral("9000000003"), 1,
                 QStringLiteral("NOW() - INTERVAL 1 DAY"));
    addLedgerRow(QStringLiteral("15"), QStringLiteral("0110000001"), 7000, 0, QStringLiteral("0110000002"));
    QCOMPARE(figures(), std::pair(Money(30000), Money(60000)));
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 45000, QStringLiteral("9000000003"));
    // A further 45,000 against the 30,000 left would be −15,000, and the quota is reported as 0.
    QCOMPARE(figures().first, Money(0)); // never below zero
}

void TestRoutines::recomputeRestoresTheStoredBalance()
{
    addLedgerRow(QStringLiteral("14"), QStringLiteral("0110000001"), 0, 12500, QStringLiteral("9000000003"));
    // The stored balance is first set to 1, so 487,500 (500,000 − 12,500) can only come from the
    // recomputation.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_saldo_efektif = 1 "
                                      "WHERE tab_rekening = '0110000001'"));
    QVERIFY(BackOfficeRoutines::recomputeBalance(*m_db, QStringLiteral("0110000001")).ok());
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM `vovizado-dev`.data_tabungan_master "
                                                 "WHERE tab_rekening = '0110000001'"))
                 .toDouble(),
             487500.0);
}

void TestRoutines::duesOfTheSchoolYear()
{
    // This month's school fee paid in full, half of its meal money.
    addLedgerRow(QStringLiteral("15"), QStringLiteral("9000000001"), 350000, 0, QStringLiteral("0110000001"));
    addLedgerRow(QStringLiteral("15"), QStringLiteral("9000000002"), 200000, 0, QStringLiteral("0110000001"));
    // Another holder's payment is not this holder's.
    addLedgerRow(QStringLiteral("15"), QStringLiteral("9000000002"), 250000, 0, QStringLiteral("0110000002"));
    // The three payments are posted on the receiving accounts' ledgers with the holder as
    // counterparty. Only the two naming 0110000001 reduce this holder's dues, so this month's meal
    // money is 450,000 − 200,000 = 250,000 and the other holder's 250,000 is ignored.
    const Result<QList<MonthlyDues>> dues = BackOfficeRoutines::monthlyDues(*m_db, QStringLiteral("0110000001"));
    QVERIFY2(dues.ok(), qPrintable(dues.ok() ? QString() : dues.error().message));
    const QDate today = QDate::currentDate();
    // The school year starts on 1 July. In March 2025, for example, first is 2024-07-01 and months
    // is (2025 − 2024) × 12 + 3 − 7 + 1 = 9, one entry per month up to and including the current
    // one.
    const QDate first(today.month() >= 7 ? today.year() : today.year() - 1, 7, 1);
    const int months = (today.year() - first.year()) * 12 + today.month() - first.month() + 1;
    QCOMPARE(dues->size(), months);
    const MonthlyDues& july = dues->first();
    QCOMPARE(july.period, first.toString(QStringLiteral("yyyy-MM")));
    QCOMPARE(july.monthName, QStringLiteral("Juli"));
    if (months > 1) {                            // in July, July is this month and holds this month's payments
        QCOMPARE(july.schoolFee, Money(350000)); // class 7A's tariff
        QCOMPARE(july.mealFee, Money(450000));
        QCOMPARE(july.total, Money(800000));
        QCOMPARE(july.remark, QStringLiteral("BELUM LUNAS"));
    }
    const MonthlyDues& now = dues->last();
    QCOMPARE(now.period, today.toString(QStringLiteral("yyyy-MM")));
    QCOMPARE(now.schoolFee, Money(0));
    QCOMPARE(now.mealFee, Money(250000));
    QCOMPARE(now.total, Money(250000));
    // The routine must not leave a transaction open on the kiosk's connection.
    QVERIFY(!m_db->inTransaction());
}

void TestRoutines::migrationDate()
{
    const Result<QDate> date = BackOfficeRoutines::migrationDate(*m_db);
    QVERIFY(date.ok());
    // The date is the one the fixture stores.
    QCOMPARE(*date, QDate(2020, 1, 1));
}

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"
