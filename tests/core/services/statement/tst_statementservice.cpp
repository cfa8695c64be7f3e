/*
 * Tests StatementService against a live test database through a CoreHarness that is rebuilt for
 * every test. Each test seeds ledger rows with addRow, logs a card in, calls load() and checks the
 * listed lines, their order, the running balances, netSum and the single log_transaksi row the
 * read leaves behind. init builds and starts the harness first. cleanup drops test triggers before
 * releasing it, so a refusing trigger never reaches the next test. The fixture's only listed row
 * for Ahmad is the 500,000 deposit named by kDeposit.
 */
#include "CoreHarness.h"
#include "PostingFixture.h"
#include "TestDatabase.h"
#include "core/services/statement/StatementService.h"

#include <QSqlQuery>
#include <QTest>

using namespace PostingFixture;
using Line = StatementService::Line;

// The statement read against the test database: which rows it lists, their
// order, the running balance, and the activity row it leaves.
class TestStatementService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesCarryTheirRowsValues();
    void balanceRollsBackFromTheNetSumPastAPendingPosting();
    void listsPostedRowsOfTheLedgersDaysOnly_data();
    void listsPostedRowsOfTheLedgersDaysOnly();
    void equalRegistrationTimesKeepTheServersOrder();
    void activityRowIsWrittenWithOrWithoutRows_data();
    void activityRowIsWrittenWithOrWithoutRows();
    void failuresWriteNothing();

private:
    // Builds a fresh StatementService over the harness's parts on every call, so no service state
    // carries from one load to the next.
    Result<StatementService::Statement> load() { return StatementService(*m_kiosk->parts).load(); }
    // Created in init and reset in cleanup, so each test starts with its own harness.
    std::unique_ptr<CoreHarness> m_kiosk;
};

namespace {
// A ledger row of Ahmad's (or `account`'s); `date` is an SQL expression.
void addRow(const QString& id, const QString& date, Money in, Money out, int status = 1,
            const QString& account = kAhmad, const QString& registered = QString())
{
    // The date expression fills trans_tanggal, trans_reg_date and the COALESCE fallback for
    // trans_reg_time. The code is "01" only when `in` is positive, so a zero-amount row gets "14".
    // An empty `registered` binds a null string, so COALESCE falls back to the date expression.
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                                      "trans_kode, trans_rekening, trans_nasabah, trans_channel, trans_jumlah_masuk, "
                                      "trans_jumlah_keluar, trans_uraian, trans_status, trans_reg_date, "
                                      "trans_reg_time, trans_reg_alias) VALUES (?, %1, ?, ?, 'NSB0000001', 'KIOSK01', "
                                      "?, ?, ?, ?, %1, COALESCE(?, %1), 'LMR|')")
                           .arg(date),
                       {id, in > 0 ? QStringLiteral("01") : QStringLiteral("14"), account, in, out,
                        QStringLiteral("ROW %1").arg(id), status,
                        registered.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(registered)});
}

// Keeps the list's order, so a comparison against it checks the ordering as well as membership.
QStringList ids(const QList<Line>& lines)
{
    QStringList result;
    for (const Line& line : lines)
        result.append(line.transactionId);
    return result;
}

// The fixture's seeded row; every test that lists Ahmad's rows expects it as the oldest line.
const QString kDeposit = QStringLiteral("TAB202401050001"); // Ahmad's 500,000 of 2024-01-05
} // namespace

void TestStatementService::init()
{
    m_kiosk = std::make_unique<CoreHarness>();
    // A harness that fails to start fails the test here, before any test body runs.
    QVERIFY(m_kiosk->start());
}

void TestStatementService::cleanup()
{
    // Triggers live in the database rather than the harness, so they are dropped before the
    // harness goes.
    dropTriggers();
    m_kiosk.reset();
}

void TestStatementService::linesCarryTheirRowsValues()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // Dated after the deposit with no movement, so it lists first and must show netSum unchanged:
    // 500,000.
    addRow(QStringLiteral("LMR202403010001"), QStringLiteral("'2024-03-01 09:30:15'"), 0, 0);
    const Result<StatementService::Statement> statement = load();
    QVERIFY(statement.ok());
    QCOMPARE(statement->lines.size(), 2);

    const Line& zero = statement->lines.at(0);
    QCOMPARE(zero.transactionId, QStringLiteral("LMR202403010001"));
    QCOMPARE(zero.registeredAt, QStringLiteral("2024-03-01 09:30:15"));
    QCOMPARE(zero.code, QStringLiteral("14"));
    QCOMPARE(zero.moneyIn, 0);
    QCOMPARE(zero.moneyOut, 0);
    // The top line carries netSum, and this row moves nothing, so it also equals the deposit below
    // it.
    QCOMPARE(zero.balance, 500000);
    QCOMPARE(zero.description, QStringLiteral("ROW LMR202403010001"));
    QCOMPARE(zero.userAlias, QStringLiteral("LMR|"));

    const Line& deposit = statement->lines.at(1);
    QCOMPARE(deposit.transactionId, kDeposit);
    QCOMPARE(deposit.registeredAt, QStringLiteral("2024-01-05 08:00:00"));
    QCOMPARE(deposit.code, QStringLiteral("01"));
    QCOMPARE(deposit.moneyIn, 500000);
    QCOMPARE(deposit.moneyOut, 0);
    QCOMPARE(deposit.description, QStringLiteral("SETORAN TUNAI"));
    QCOMPARE(deposit.userAlias, QStringLiteral("admin"));
}

void TestStatementService::balanceRollsBackFromTheNetSumPastAPendingPosting()
{
    // Oldest first: the fixture's deposit of 500,000, then C, B and A.
    addRow(QStringLiteral("ROWC"), QStringLiteral("'2024-02-01 10:00:00'"), 0, 15000);
    addRow(QStringLiteral("ROWB"), QStringLiteral("'2024-02-10 10:00:00'"), 20000, 0);
    addRow(QStringLiteral("ROWA"), QStringLiteral("'2024-03-01 10:00:00'"), 0, 7500);
    // A posting of the kiosk's still pending: in the session's balance, not on the statement.
    addRow(QStringLiteral("PENDING"), QStringLiteral("'2024-03-02 10:00:00'"), 0, 100000, 0);
    // The stored balance is recomputed with the pending row counted: 500,000 − 15,000 + 20,000 −
    // 7,500 − 100,000 = 397,500, which the session reports.
    TestDatabase::exec(QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah(?)"), {kAhmad});
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    QCOMPARE(m_kiosk->session().balance(), 397500);

    const Result<StatementService::Statement> statement = load();
    QVERIFY(statement.ok());
    QCOMPARE(ids(statement->lines), QStringList({"ROWA", "ROWB", "ROWC", kDeposit}));
    // netSum leaves out the pending 100,000 and sums only the posted rows: 397,500 + 100,000 =
    // 497,500.
    QCOMPARE(statement->netSum, 497500);
    // Traced from the top: ROWA shows 497,500; undoing its 7,500 out gives 505,000 for ROWB;
    // undoing ROWB's 20,000 in gives 485,000 for ROWC; undoing its 15,000 out gives 500,000.
    QList<Money> balances;
    for (const Line& line : statement->lines)
        balances.append(line.balance);
    // Each line is the one above it with that line's movement undone, so the
    // oldest shows exactly its own deposit.
    QCOMPARE(balances, QList<Money>({497500, 505000, 485000, 500000}));
}

void TestStatementService::listsPostedRowsOfTheLedgersDaysOnly_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("listed");
    const QString ahmad = kAhmad;
    // 86,399 seconds after midnight is the last second of today, the latest moment still listed.
    QTest::newRow("posted today, late") << "CURDATE() + INTERVAL 86399 SECOND" << 1 << ahmad << true;
    // The ledger's first day is 2020-01-01 (TanggalMigrasi), so its midnight is inclusive and the
    // second before it is not.
    QTest::newRow("posted at the first moment of the ledger") << "'2020-01-01 00:00:00'" << 1 << ahmad << true;
    QTest::newRow("posted the second before the ledger") << "'2019-12-31 23:59:59'" << 1 << ahmad << false;
    QTest::newRow("posted tomorrow") << "CURDATE() + INTERVAL 1 DAY" << 1 << ahmad << false;
    QTest::newRow("pending") << "NOW()" << 0 << ahmad << false;
    QTest::newRow("cancelled") << "NOW()" << 2 << ahmad << false;
    QTest::newRow("another account's") << "NOW()" << 1 << QString(kSiti) << false;
}

void TestStatementService::listsPostedRowsOfTheLedgersDaysOnly()
{
    QFETCH(QString, date);
    QFETCH(int, status);
    QFETCH(QString, account);
    QFETCH(bool, listed);
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The probe takes out 1,000, so a listed probe lowers netSum from 500,000 to 499,000.
    addRow(QStringLiteral("PROBE"), date, 0, 1000, status, account);

    const Result<StatementService::Statement> statement = load();
    QVERIFY(statement.ok());
    QCOMPARE(ids(statement->lines).contains(QStringLiteral("PROBE")), listed);
    QCOMPARE(statement->lines.size(), listed ? 2 : 1);
    QCOMPARE(statement->netSum, listed ? 499000 : 500000);
}

void TestStatementService::equalRegistrationTimesKeepTheServersOrder()
{
    // Six rows registered in the same second, stored out of their numbers'
    // order, between two rows of other times.
    const QString same = QStringLiteral("2024-02-15 12:00:00");
    // Passing `same` as the registration time makes trans_reg_time identical for all six rows, so
    // only the server decides their relative order.
    for (const char* id : {"TIE3", "TIE1", "TIE5", "TIE2", "TIE6", "TIE4"})
        addRow(QString::fromLatin1(id), QStringLiteral("'%1'").arg(same), 1000, 0, 1, kAhmad, same);
    // Added after the ties but dated later, so it lists first.
    addRow(QStringLiteral("LATER"), QStringLiteral("'2024-02-20 08:00:00'"), 0, 2000);
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));

    const Result<StatementService::Statement> statement = load();
    QVERIFY(statement.ok());

    // Runs the service's own query and bind values through the admin connection. The expected
    // order is then whatever the server returns for the ties, not a tie-break fixed by the test.
    QSqlQuery direct(TestDatabase::admin());
    QVERIFY(direct.prepare(StatementService::linesQuery()));
    for (const QVariant& value : StatementService::queryValues(kAhmad, QDate(2020, 1, 1)))
        direct.addBindValue(value);
    QVERIFY(direct.exec());
    QStringList serverOrder;
    while (direct.next())
        serverOrder.append(direct.value(0).toString());
    QCOMPARE(ids(statement->lines), serverOrder);
    // Newest first: LATER heads the list and the fixture deposit ends it.
    QCOMPARE(serverOrder.first(), QStringLiteral("LATER"));
    QCOMPARE(serverOrder.last(), kDeposit);

    // The balances follow the list as shown, ties included.
    Money balance = statement->netSum;
    // Walks down the list as shown, undoing each line's movement; netSum here is 500,000 + 6 ×
    // 1,000 − 2,000 = 504,000.
    for (const Line& line : statement->lines) {
        QCOMPARE(line.balance, balance);
        balance = balance - line.moneyIn + line.moneyOut;
    }
    // Ending at zero shows that netSum equals the sum of every listed movement, with no rows
    // skipped or counted twice.
    QCOMPARE(balance, 0);
}

void TestStatementService::activityRowIsWrittenWithOrWithoutRows_data()
{
    QTest::addColumn<bool>("hasRows");
    QTest::newRow("with rows") << true;
    QTest::newRow("nothing to list") << false;
}

void TestStatementService::activityRowIsWrittenWithOrWithoutRows()
{
    QFETCH(bool, hasRows);
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // Marking all of Ahmad's rows pending leaves nothing to list, giving an empty statement with
    // netSum 0.
    if (!hasRows)
        TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_trans SET trans_status = 0 "
                                          "WHERE trans_rekening = ?"),
                           {kAhmad});
    // Counted after the update but before load, so the later comparison sees only what load itself
    // writes.
    const int ledgerRows = count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans"));

    const Result<StatementService::Statement> statement = load();
    QVERIFY(statement.ok());
    QCOMPARE(statement->lines.size(), hasRows ? 1 : 0);
    QCOMPARE(statement->netSum, hasRows ? 500000 : 0);

    // Exactly one activity row appears, whether or not anything was listed.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
    const QSqlRecord logged = row(QStringLiteral("SELECT * FROM log_transaksi"));
    // A kiosk read logs no operator user; the account holder's card, name and class identify it
    // instead.
    QCOMPARE(logged.value("log_user").toString(), QString());
    QCOMPARE(logged.value("log_rekening").toString(), kAhmad);
    QCOMPARE(logged.value("log_rfid").toString(), QStringLiteral("CARD000001"));
    QCOMPARE(logged.value("log_nama").toString(), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(logged.value("log_kelas").toString(), QStringLiteral("7A"));
    QCOMPARE(logged.value("log_transaksi").toString(), QStringLiteral("LIHAT MUTASI"));
    QCOMPARE(logged.value("log_nominal").toDouble(), 0.0);
    QCOMPARE(logged.value("log_keterangan").toString(), QStringLiteral("LIHAT MUTASI SUKSES"));
    // A read creates no ledger transaction, so the log row refers to none.
    QVERIFY(logged.value("log_transid").isNull());
    // Confirms the row was stamped at the time of this read, not copied from older data.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_tanggal >= CURDATE() "
                                  "AND log_time >= NOW() - INTERVAL 1 MINUTE")),
             1);
    // Reading writes nothing else.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans")), ledgerRows);
    // No journal rows either: viewing a statement posts nothing.
    QCOMPARE(journalRows(), 0);
}

void TestStatementService::failuresWriteNothing()
{
    // No session: nothing to read and nothing to log.
    const Result<StatementService::Statement> withoutSession = load();
    QVERIFY(!withoutSession.ok());
    // Without a logged-in session, load is refused as invalid input before anything is written.
    QCOMPARE(withoutSession.error().kind, Error::Kind::InvalidInput);

    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The trigger raises SQLSTATE 45000 on every insert into the log, so the activity write fails
    // and its message must reach the caller.
    createTrigger(QStringLiteral("`lumora`.test_refuse_log"),
                  QStringLiteral("CREATE TRIGGER `lumora`.test_refuse_log BEFORE INSERT ON `lumora`.log_transaksi "
                                 "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'test fault'"));
    const Result<StatementService::Statement> refused = load();
    QVERIFY(!refused.ok());
    QVERIFY(refused.error().message.contains(QLatin1String("test fault")));
    // The failed log write must not leave a transaction open on the harness's connection.
    QVERIFY(!m_kiosk->db->inTransaction());

    // No valid first day of the ledger: refused rather than guessed.
    dropTriggers();
    // An unreadable ledger start date makes load fail; the count below shows that no log row was
    // written by this failure or the trigger one.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.app_info SET info_value = 'unknown' "
                                      "WHERE info_key = 'TanggalMigrasi'"));
    QVERIFY(!load().ok());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 0);

    // The connection is usable again afterwards.
    TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.app_info SET info_value = '2020-01-01' "
                                      "WHERE info_key = 'TanggalMigrasi'"));
    // With the date restored, the same harness loads again and logs exactly one row, the first
    // successful read.
    QVERIFY(load().ok());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
}

// Generates main(), which runs every private slot, calling init before each one and cleanup after
// it.
QTEST_MAIN(TestStatementService)
#include "tst_statementservice.moc"
