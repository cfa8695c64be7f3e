/*
 * Helpers the posting tests use to set up and inspect the database over the administrator
 * connection. run and rows execute prepared statements with positional values and stop the whole
 * run on any SQL error, so a broken fixture never reads as a failed assertion. quickPayment builds
 * a PostingRequest from the fixture's holder data, and setBalance moves an account to a given
 * spendable balance through one adjusting ledger row plus a recomputation. StatementLog switches
 * the server's general query log on while it exists, and writesInOrder reduces the logged
 * statements of one connection to short names that tests compare against an expected order.
 * Triggers created here are remembered in a function-local list until dropTriggers removes them.
 */
#include "PostingFixture.h"

#include "TestDatabase.h"
#include "core/data/Database.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace PostingFixture {

namespace {
// A function-local static, so the list exists before the first createTrigger and lasts across test
// functions until dropTriggers empties it.
QStringList& createdTriggers()
{
    static QStringList names;
    return names;
}

QSqlQuery run(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(TestDatabase::admin());
    // Values are bound even if prepare failed, but exec is skipped because ok is already false.
    bool ok = query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    // qFatal ends the run, so a setup query that fails can never look like a posting that wrote
    // nothing.
    if (!ok)
        qFatal("PostingFixture: %s\n%s", qPrintable(query.lastError().text()), qPrintable(sql));
    return query;
}
} // namespace

PostingRequest quickPayment(const QString& payer, Money amount, const QString& kindText,
                            const QString& receivingAccount)
{
    const QSqlRecord holder = row(QStringLiteral("SELECT m.tab_nasabah, m.tab_rfid, n.nasabah_nama, n.nasabah_kelas "
                                                 "FROM `vovizado-dev`.data_tabungan_master m "
                                                 "JOIN `vovizado-dev`.data_nasabah n ON n.nasabah_kode = m.tab_nasabah "
                                                 "WHERE m.tab_rekening = ?"),
                                  {payer});
    Holder payerHolder;
    payerHolder.account = payer;
    payerHolder.customerNumber = holder.value(0).toString();
    payerHolder.card = holder.value(1).toString();
    payerHolder.name = holder.value(2).toString();
    payerHolder.className = holder.value(3).toString();
    PostingRequest request = PostingRequest::of(payerHolder, receivingAccount, amount, kindText);
    // Debit and credit rows carry the same description. The payer's name comes from the row read
    // above.
    request.debitDescription = PostingTexts::quickPaymentDescription(kindText, payer, request.payer.name);
    request.creditDescription = request.debitDescription;
    request.channel = QStringLiteral("KIOSK01");
    request.recomputeReceivingAccount = true;
    return request;
}

Money spendableBalance(const QString& account)
{
    return moneyFromDatabase(
        TestDatabase::scalar(QStringLiteral("SELECT `vovizado-dev`.GetTabSaldoAktif(?, CURDATE())"), {account}));
}

Money storedBalance(const QString& account)
{
    return moneyFromDatabase(TestDatabase::scalar(
        QStringLiteral("SELECT tab_saldo_efektif FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?"),
        {account}));
}

// If Ahmad is at 500,000 and the target is 10,000, change is −490,000, and the row carries 0 in
// and 490,000 out. The row is dated yesterday with status 1, which activeBalance counts, and a
// movement from yesterday does not count against today's quota. The stored balance is recomputed
// even when no row was needed.
void setBalance(const QString& account, Money balance)
{
    const Money change = balance - spendableBalance(account);
    if (change != 0) {
        TestDatabase::exec(
            QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = CONCAT('ADJ', ?), "
                           "trans_tanggal = NOW() - INTERVAL 1 DAY, trans_kode = '01', "
                           "trans_rekening = ?, trans_jumlah_masuk = ?, trans_jumlah_keluar = ?, "
                           "trans_status = 1"),
            {account, account, qMax<Money>(change, 0), qMax<Money>(-change, 0)});
    }
    // Without this call, tab_saldo_efektif would still show the old figure.
    TestDatabase::exec(QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah(?)"), {account});
}

void storeNumber(const QString& transId)
{
    // Status 9 rows do not count in the spendable balance, so this takes up the number without
    // moving any money.
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = ?, "
                                      "trans_tanggal = NOW() - INTERVAL 1 DAY, trans_kode = '01', "
                                      "trans_rekening = '9000000005', trans_status = 9"),
                       {transId});
}

int count(const QString& sql, const QVariantList& values)
{
    return TestDatabase::scalar(sql, values).toInt();
}

QSqlRecord row(const QString& sql, const QVariantList& values)
{
    const QList<QSqlRecord> all = rows(sql, values);
    // A query returning zero rows or several rows gives an empty record, so later value() calls
    // read null rather than an arbitrary row.
    if (all.size() != 1) {
        qWarning("PostingFixture::row: %d rows for %s", int(all.size()), qPrintable(sql));
        return {};
    }
    return all.first();
}

QList<QSqlRecord> rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(sql, values);
    QList<QSqlRecord> result;
    while (query.next())
        result.append(query.record());
    return result;
}

int postedLedgerRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'LMR%'"));
}

int journalRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM data_transaksi")) +
           count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_transaksi"));
}

int activityRows(const QString& remark)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = ?"), {remark});
}

bool numberingLockFreeWithin(int seconds)
{
    // GET_LOCK returns 1 when this connection gets the lock within `seconds`, and 0 on timeout.
    const QVariant got = TestDatabase::scalar(QStringLiteral("SELECT GET_LOCK('lumora.trans_id', ?)"), {seconds});
    // The lock is released at once, so this check does not block the next posting.
    TestDatabase::exec(QStringLiteral("DO RELEASE_LOCK('lumora.trans_id')"));
    return got.toInt() == 1;
}

qint64 connectionId(Database& db)
{
    // CONNECTION_ID() is the value that general_log stores as thread_id, which is what
    // StatementLog::statements filters on.
    Result<QSqlQuery> id = db.query(QStringLiteral("SELECT CONNECTION_ID()"));
    if (!id || !id->next())
        qFatal("PostingFixture: no connection id");
    return id->value(0).toLongLong();
}

StatementLog::StatementLog()
{
    // The output is switched to the table before logging is turned on, and the table is emptied so
    // statements from an earlier log do not mix in.
    TestDatabase::exec(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    TestDatabase::exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    TestDatabase::exec(QStringLiteral("SET GLOBAL general_log = 1"));
}

StatementLog::~StatementLog()
{
    // Only logging is turned off; log_output is left as 'TABLE'.
    TestDatabase::exec(QStringLiteral("SET GLOBAL general_log = 0"));
}

QStringList StatementLog::statements(qint64 connectionId) const
{
    // The log is a CSV table: its rows come back in the order they were written.
    QSqlQuery query = run(QStringLiteral("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                                         "WHERE thread_id = ? AND command_type IN ('Query', 'Execute')"),
                          {connectionId});
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString().simplified());
    return result;
}

QStringList writesInOrder(const QStringList& statements)
{
    QStringList written;
    for (const QString& statement : statements) {
        // Matching uses the lowercased text. The order of the tests matters: the specific inserts
        // must be checked before the generic insert/update/delete fallback, or they would be
        // reported verbatim.
        const QString s = statement.toLower();
        // A ledger insert with trans_kode '14' is a debit, and any other ledger insert is a
        // credit.
        if (s.startsWith("insert into `vovizado-dev`.data_tabungan_trans"))
            written << (s.contains("trans_kode = '14'") ? QStringLiteral("debit") : QStringLiteral("credit"));
        else if (s.startsWith("insert into data_transaksi"))
            written << QStringLiteral("journal");
        else if (s.startsWith("insert into `aio-pelnu`.data_transaksi"))
            written << QStringLiteral("shop journal");
        else if (s.startsWith("insert into `aio-pelnu`.data_barang_order"))
            written << QStringLiteral("order");
        else if (s.startsWith("insert into log_transaksi"))
            written << QStringLiteral("activity");
        else if (s.startsWith("call"))
            written << QStringLiteral("recompute ") + statement.section(QLatin1Char('\''), 1, 1);
        else if (s == QLatin1String("commit") || s.startsWith(QLatin1String("commit;")))
            written << QStringLiteral("commit");
        else if (s.startsWith("insert") || s.startsWith("update") || s.startsWith("delete"))
            written << statement;
    }
    // For a CALL, the account is the text between the first pair of single quotes, taken from the
    // original statement, e.g. "recompute 0110000001". Reads and other statements are left out.
    return written;
}

void createTrigger(const QString& name, const QString& definition)
{
    // Compound statements do not go through the prepared-statement protocol.
    QSqlQuery query(TestDatabase::admin());
    // exec(definition) sends the statement unprepared, with no values to bind.
    if (!query.exec(definition))
        qFatal("PostingFixture: %s\n%s", qPrintable(query.lastError().text()), qPrintable(definition));
    createdTriggers().append(name);
}

void dropTriggers()
{
    // IF EXISTS lets a trigger that a test already dropped pass without error.
    for (const QString& name : std::as_const(createdTriggers()))
        TestDatabase::exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    createdTriggers().clear();
}

} // namespace PostingFixture
