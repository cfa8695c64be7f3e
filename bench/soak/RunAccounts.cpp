/*
 * Creates one run's card holders directly in the back-office tables, and later deletes every row
 * the run wrote. create numbers the run one past the highest SOAK run found, writes a customer, a
 * savings master row and an opening deposit for each holder, and saves the operator's session
 * stamp. remove needs that same RunAccounts and the days the run used, so it can give the stamp
 * back and clear rows numbered by day. RunDays searches forward from a start day for the first day
 * on which none of its three daily counters has been used.
 */
#include "RunAccounts.h"

#include "AdminSql.h"
#include "BenchSupport.h"
#include "core/posting/TransactionNumbering.h"
#include "core/services/shop/OrderNumbering.h"
#include "core/session/LoginLog.h"

#include <QSqlQuery>

using AdminSql::must;
using AdminSql::scalar;

namespace {

const QString kAccountStem = QStringLiteral("SOAK");
const QString kCardStem = QStringLiteral("SK");
const QString kPin = QStringLiteral("135790");
// Far above anything a run can spend or move in a day.
const Money kLimit = 1'000'000'000'000;

// One more than the highest run number in the database, so that runs kept
// with --keep never share an account.
int nextRunNumber(Database& admin)
{
    // Characters 5 to 8 of an account hold the run number: SOAK00120003 gives 0012. MAX over these
    // strings orders correctly because the number is always zero-padded to four digits.
    const QVariant highest = scalar(admin,
                                    QStringLiteral("SELECT MAX(SUBSTRING(tab_rekening, 5, 4)) "
                                                   "FROM `vovizado-dev`.data_tabungan_master "
                                                   "WHERE tab_rekening LIKE ?"),
                                    {kAccountStem + QLatin1Char('%')});
    // NULL means no SOAK account exists, so the first run is 1; otherwise 0012 gives run 13.
    const int run = highest.isNull() ? 1 : highest.toString().toInt() + 1;
    // The account holds only four digits for the run number, so run 10000 cannot be written.
    if (run > 9999)
        BenchSupport::fail(QStringLiteral("9,999 earlier runs are kept in the database; remove their SOAK accounts."));
    return run;
}

void addHolder(Database& admin, const RunHolder& holder, Money openingBalance)
{
    must(admin,
         QStringLiteral("INSERT INTO `vovizado-dev`.data_nasabah (nasabah_kode, nasabah_nama, nasabah_alamat, "
                        "nasabah_kelas) VALUES (?, ?, 'Jl. Beban No. 1', '9A')"),
         {holder.account, holder.name});
    // The stored balance starts at the opening balance, the same amount as the deposit row written
    // next, so the stored balance and the ledger start out equal.
    must(admin,
         QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_master (tab_rekening, tab_rfid, tab_pin, "
                        "tab_nasabah, tab_saldo_efektif, tab_alternatif, tab_limit_jajan, tab_limit_transfer) "
                        "VALUES (?, ?, ?, ?, ?, '', ?, ?)"),
         {holder.account, holder.card, holder.pin, holder.account, QVariant(openingBalance), QVariant(kLimit),
          QVariant(kLimit)});
    // Dated now, before every run day, so every balance the kiosks ask for counts it.
    must(admin,
         QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                        "trans_rekening, trans_nasabah, trans_channel, trans_jumlah_masuk, trans_uraian, "
                        "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
                        "VALUES (?, NOW(), '01', ?, ?, 'TELLER', ?, 'SETORAN BEBAN', 1, NOW(), NOW(), 'soak')"),
         {RunAccounts::depositNumber(holder.account), holder.account, holder.account, QVariant(openingBalance)});
}

} // namespace

RunAccounts RunAccounts::create(Database& admin, const KioskConfig& config, int holders, Money openingBalance)
{
    RunAccounts run;
    const int number = nextRunNumber(admin);
    // For run 12 the prefix is SOAK0012, holder 3 gets account SOAK00120003 (twelve characters)
    // and card SK00120003 (ten characters).
    run.m_prefix = kAccountStem + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    run.m_openingBalance = openingBalance;
    for (int k = 1; k <= holders; ++k) {
        const QString index = QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
        RunHolder holder;
        holder.account = run.m_prefix + index;
        holder.card = kCardStem + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')) + index;
        holder.pin = kPin;
        // An apostrophe in every name: it goes into descriptions and journal rows.
        holder.name = QStringLiteral("Beban O'Kiosk %1").arg(k);
        addHolder(admin, holder, openingBalance);
        run.m_holders.push_back(holder);
    }

    run.m_operatorAlias = config.operatorAlias;
    // Read before any kiosk logs in; if the alias has no row, both saved values stay empty
    // QVariants.
    QSqlQuery record = must(admin,
                            QStringLiteral("SELECT user_session, user_last_login FROM data_pengguna_alias "
                                           "WHERE user_alias = ?"),
                            {boundText(config.operatorAlias)});
    if (record.next()) {
        run.m_savedSession = record.value(0);
        run.m_savedLastLogin = record.value(1);
    }
    return run;
}

void RunAccounts::remove(Database& admin, const std::vector<QDate>& runDays) const
{
    const QString like = pattern();
    // Accounts outside the run that it paid: their stored balance is recomputed once the credits are gone.
    std::vector<QString> paid;
    // This must be read before the deletes below: it finds the code '15' rows whose counterpart is
    // a run account but whose own account is not, which are the credits the run paid to outside
    // accounts.
    QSqlQuery receivers = must(admin,
                               QStringLiteral("SELECT DISTINCT trans_rekening FROM `vovizado-dev`.data_tabungan_trans "
                                              "WHERE trans_kode = '15' AND trans_ob_rekening LIKE ? "
                                              "AND trans_rekening NOT LIKE ?"),
                               {like, like});
    while (receivers.next())
        paid.push_back(receivers.value(0).toString());

    // Deletes every ledger row on a run account first, then the outside accounts' credits whose
    // counterpart is a run account.
    must(admin, QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_rekening LIKE ?"), {like});
    must(admin,
         QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '15' "
                        "AND trans_ob_rekening LIKE ?"),
         {like});
    must(admin, QStringLiteral("DELETE FROM `lumora`.data_transaksi WHERE trans_rekening LIKE ?"), {like});
    must(admin, QStringLiteral("DELETE FROM `lumora`.log_transaksi WHERE log_rekening LIKE ?"), {like});
    // Order lines are found through their headers, so they must go before the headers are deleted.
    must(admin,
         QStringLiteral("DELETE l FROM `aio-pelnu`.data_barang_order_list l JOIN `aio-pelnu`.data_barang_order o "
                        "ON o.order_kode = l.list_order WHERE o.order_rekening LIKE ?"),
         {like});
    must(admin, QStringLiteral("DELETE FROM `aio-pelnu`.data_barang_order WHERE order_rekening LIKE ?"), {like});
    must(admin, QStringLiteral("DELETE FROM `aio-pelnu`.data_transaksi WHERE trans_rekening LIKE ?"), {like});
    for (const QDate& day : runDays) {
        // Lines of an order whose header is missing would be a finding of the
        // checks; the run's days belong to the run alone.
        must(admin, QStringLiteral("DELETE FROM `aio-pelnu`.data_barang_order_list WHERE list_order LIKE ?"),
             {OrderNumbering::dayPrefix(day) + QLatin1Char('%')});
        must(admin, QStringLiteral("DELETE FROM `lumora`.log_login WHERE log_session LIKE ?"),
             {LoginLog::dayPrefix(day) + QLatin1Char('%')});
        // Numbers a cluster's kiosks recorded as taken, where that table exists.
        if (scalar(admin, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                         "'lumora' AND TABLE_NAME = 'lumora_numbers'"))
                .toInt() > 0) {
            // Covers both day-numbered series kept there, transaction numbers and login sessions.
            for (const QString& prefix : {TransactionNumbering::dayPrefix(day), LoginLog::dayPrefix(day)})
                must(admin, QStringLiteral("DELETE FROM `lumora`.lumora_numbers WHERE number LIKE ?"),
                     {prefix + QLatin1Char('%')});
        }
        // The operator record keeps its own stamp unless a run login replaced it.
        must(admin,
             QStringLiteral("UPDATE `lumora`.data_pengguna_alias SET user_session = ?, user_last_login = ? "
                            "WHERE user_alias = ? AND user_session LIKE ?"),
             {m_savedSession, m_savedLastLogin, boundText(m_operatorAlias),
              LoginLog::dayPrefix(day) + QLatin1Char('%')});
    }
    // Runs only after the credits are gone, so each recomputed balance leaves the run's payments
    // out.
    for (const QString& account : paid)
        must(admin, QStringLiteral("CALL `vovizado-dev`.HitungTabSaldoNasabah(?)"), {account});
    // Master and customer rows are deleted last, after every row that names the account.
    must(admin, QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening LIKE ?"), {like});
    must(admin, QStringLiteral("DELETE FROM `vovizado-dev`.data_nasabah WHERE nasabah_kode LIKE ?"), {like});
}

namespace RunDays {

QDate earliest()
{
    // Run days lie in 2037, just before the January 2038 timestamp limit; firstUnused fails once
    // it steps past that year.
    return QDate(2037, 1, 1);
}

std::optional<Use> use(Database& admin, const QDate& day)
{
    // One round trip reads the highest number of each daily series on the day. A failed query or a
    // missing row gives nullopt, so the caller can retry.
    Result<QSqlQuery> row = admin.query(
        QStringLiteral("SELECT (SELECT MAX(trans_id) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE ?), "
                       "(SELECT MAX(order_kode) FROM `aio-pelnu`.data_barang_order WHERE order_kode LIKE ?), "
                       "(SELECT MAX(user_session) FROM `lumora`.data_pengguna_alias WHERE user_session LIKE ?)"),
        {TransactionNumbering::dayPrefix(day) + QLatin1Char('%'), OrderNumbering::dayPrefix(day) + QLatin1Char('%'),
         LoginLog::dayPrefix(day) + QLatin1Char('%')});
    if (!row || !row->next())
        return std::nullopt;
    Use use;
    // Each counter is the trailing digits of its number: four for transactions and sessions, three
    // for orders. A NULL MAX becomes an empty string and therefore 0.
    use.transactions = row->value(0).toString().right(4).toInt();
    use.orders = row->value(1).toString().right(3).toInt();
    use.sessions = row->value(2).toString().right(4).toInt();
    return use;
}

bool nearlyFull(const Use& use)
{
    // The conductor looks four times a second; a quarter of a second of the
    // fastest run seen leaves far less than these margins behind.
    return use.transactions >= 9000 || use.orders >= 900 || use.sessions >= 9000;
}

QDate firstUnused(Database& admin, const QDate& from)
{
    QDate day = from;
    for (;;) {
        std::optional<Use> found = use(admin, day);
        if (!found)
            found = use(admin, day); // once more on a reopened connection
        if (!found)
            BenchSupport::fail(
                QStringLiteral("the server did not say which numbers %1 holds.").arg(day.toString(Qt::ISODate)));
        // A day counts as used as soon as any of the three series has a number on it, so only a
        // fully empty day is returned.
        if (found->transactions == 0 && found->orders == 0 && found->sessions == 0)
            return day;
        day = day.addDays(1);
        // Stepping into 2038 ends the run with a failure rather than using a day past the limit.
        if (day.year() > 2037)
            BenchSupport::fail(QStringLiteral("no unused run day is left in 2037; remove the kept runs' rows."));
    }
}

} // namespace RunDays
