// The cost of one whole posting and of the day's counting query as the ledger
// grows from ten thousand to a million rows, against a local server. Fills the
// ledger as the server's administrator (root over the configured socket) with
// rows of its own, measures, and removes everything it added.
//   bench_posting --config FILE [--postings N] [--queries N]
#include "BenchSupport.h"
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/posting/PostingService.h"
#include "core/posting/TransactionNumbering.h"
#include "core/session/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace BenchSupport;

namespace {
// Bench numbers live on a day of their own, far from any real one.
const QDate kBenchDay(2099, 12, 31);
// Every filler row carries this alias in trans_reg_alias, both the ledger filler and the rows
// added by countingByDaySize, so removeBenchRows can delete them all by alias whatever their
// number or account.
const QString kFillAlias = QStringLiteral("BENCHFILL");
// Bench accounts are named with this prefix, and removal deletes by LIKE 'BENCH%' on the account
// columns. The filler's own 'BF…' accounts do not match, which is why they are removed by alias
// instead.
const QString kAccountPrefix = QStringLiteral("BENCH");

// A clock pinned to 10:00 on the bench day, so the posting service numbers every bench posting
// under that day's prefix, where removeBenchRows finds it again.
class BenchClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime(kBenchDay, QTime(10, 0)); }
};

// Returns only the first plan row's access type, chosen key and row estimate, in that order; the
// report in measure reads them by position 0, 1 and 2. A statement with no plan row ends the
// bench.
QStringList explain(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = admin(QStringLiteral("EXPLAIN ") + sql, values);
    if (!query.next())
        fail(QStringLiteral("EXPLAIN returned no row\n") + sql);
    return {query.value(QStringLiteral("type")).toString(), query.value(QStringLiteral("key")).toString(),
            query.value(QStringLiteral("rows")).toString()};
}

// Runs before filling, to clear what a broken earlier run left, and again at the end. The master
// accounts are deleted last, once every row naming them is gone.
void removeBenchRows()
{
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_reg_alias = ?"), {kFillAlias});
    // Postings made under BenchClock are caught here by their bench-day number, whatever alias
    // they were written with.
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE ?"),
          {TransactionNumbering::dayPrefix(kBenchDay) + QLatin1Char('%')});
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_rekening LIKE ?"),
          {kAccountPrefix + QLatin1Char('%')});
    // The journal rows have no bench alias or account prefix to go by, so only the bench-day
    // number finds them.
    admin(QStringLiteral("DELETE FROM data_transaksi WHERE trans_id LIKE ?"),
          {TransactionNumbering::dayPrefix(kBenchDay) + QLatin1Char('%')});
    // Log rows carry no transaction number, so only the account prefix finds them.
    admin(QStringLiteral("DELETE FROM log_transaksi WHERE log_rekening LIKE ?"), {kAccountPrefix + QLatin1Char('%')});
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening LIKE ?"),
          {kAccountPrefix + QLatin1Char('%')});
}

// Filler rows first..last: 1,000 numbers a day from 2000-01-01 on, spread over
// a thousand accounts, as a school's ledger of several years would be.
void fill(int first, int last)
{
    // seq comes from the MariaDB sequence table seq_first_to_last. For seq 1234: day 1234 DIV 1000
    // = 1, so 2000-01-02; counter 1234 MOD 1000 + 1 = 235; id 'LMR200001020235'; account
    // BF00000234. Even seq gives a code-14 row with 1,000 out, odd seq a code-15 row with 1,000
    // in. Each day thus holds counters 0001 to 1000.
    admin(QStringLiteral(
              "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
              "trans_rekening, trans_nasabah, trans_channel, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
              "trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
              "SELECT CONCAT('LMR', DATE_FORMAT(DATE '2000-01-01' + INTERVAL (seq DIV 1000) DAY, '%Y%m%d'), "
              "LPAD(seq MOD 1000 + 1, 4, '0')), DATE '2000-01-01' + INTERVAL (seq DIV 1000) DAY, "
              "IF(seq MOD 2 = 0, '14', '15'), '01', CONCAT('BF', LPAD(seq MOD 1000, 8, '0')), 'BENCH', 'BENCH', "
              "IF(seq MOD 2 = 0, 0, 1000), IF(seq MOD 2 = 0, 1000, 0), 1, 'bench filler', 0, NOW(), NOW(), ? "
              "FROM seq_%1_to_%2")
              .arg(first)
              .arg(last),
          {kFillAlias});
    // Refreshes the table's statistics, so the plans and the row estimates EXPLAIN prints reflect
    // the table at its new size.
    admin(QStringLiteral("ANALYZE TABLE `vovizado-dev`.data_tabungan_trans"));
}

// Takes its own copy to sort. For an even count it returns the upper of the two middle values, and
// it needs at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time in milliseconds at nanosecond resolution, covering whatever the work does, including
// its checks.
double timeMillis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Medians in milliseconds for one ledger size. counting and original hold only the bench day's
// query figures.
struct Figures
{
    double floor = 0;
    double posting = 0;
    double counting = 0;
    // Median of the older MAX(RIGHT(trans_id, 4)) counting text.
    double original = 0;
    // Each posting over the floor run right after it: the spread shows how
    // much of the ratio is the machine (on a virtual machine an idle core
    // wakes slowly, which every round trip pays).
    double pairLow = 0;
    // Third quartile of the per-pair posting-to-floor ratio.
    double pairHigh = 0;
};

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[std::size_t(q * double(values.size() - 1))];
}

// The least a posting can cost on this server: one transaction that locks the
// payer's row, reads one count and writes the posting's rows, as plain text
// statements over the kiosk's own account. Rolled back, so it leaves nothing.
class Floor
{
public:
    // Opens a connection of its own under kName with the kiosk's credentials rather than the
    // administrator's. The statements are built once, with the accounts and numbers spliced in as
    // text, and are replayed unchanged on every run.
    Floor(const KioskConfig& config, const QString& payer, const QString& receiver)
    {
        QSqlDatabase link = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kName);
        const DatabaseSettings& s = config.database;
        // When a socket is configured the host becomes "localhost", which the MySQL client takes
        // as a socket connection, and UNIX_SOCKET names which socket.
        link.setHostName(s.socket.isEmpty() ? s.host : QStringLiteral("localhost"));
        link.setPort(s.port);
        link.setUserName(s.user);
        link.setPassword(s.password);
        link.setDatabaseName(s.name);
        if (!s.socket.isEmpty())
            link.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1").arg(s.socket));
        if (!link.open())
            fail(link.lastError().text());
        // The numbers sit a week before the bench day, apart from the service's postings. The
        // rollback discards them, so the same two numbers can be reused on every run.
        const QString day = TransactionNumbering::dayPrefix(kBenchDay.addDays(-7));
        // The COUNT range runs from the prefix up to the prefix followed by '~', which sorts after
        // the digits. It therefore covers every id that starts with the prefix, as a range an
        // index on trans_id can serve.
        m_statements = {
            QStringLiteral("START TRANSACTION"),
            QStringLiteral("SELECT tab_rekening FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = '%1' "
                           "FOR UPDATE")
                .arg(payer),
            QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id >= '%1' AND "
                           "trans_id < '%1~'")
                .arg(day),
            QStringLiteral(
                "INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = '%1', trans_tanggal = "
                "NOW(), trans_kode = '14', trans_kantor = '01', trans_rekening = '%2', trans_jumlah_keluar = 1000, "
                "trans_ob_rekening = '%3', trans_uraian = 'floor', trans_status = 0, trans_reg_alias = 'LMR|'")
                .arg(day + QStringLiteral("0001"), payer, receiver),
            QStringLiteral("INSERT INTO data_transaksi SET trans_id = '%1', trans_tanggal = NOW(), trans_kode = '14', "
                           "trans_kantor = '01', trans_rekening = '%2', trans_jumlah = 1000, trans_uraian = 'floor', "
                           "trans_status = 0")
                .arg(day + QStringLiteral("0001"), payer),
            QStringLiteral("INSERT INTO log_transaksi SET log_tanggal = NOW(), log_time = NOW(), log_rekening = '%1', "
                           "log_nominal = 1000, log_keterangan = 'floor'")
                .arg(payer),
            QStringLiteral(
                "INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = '%1', trans_tanggal = "
                "NOW(), trans_kode = '15', trans_kantor = '01', trans_rekening = '%2', trans_jumlah_masuk = 1000, "
                "trans_ob_rekening = '%3', trans_uraian = 'floor', trans_status = 0, trans_reg_alias = 'LMR|'")
                .arg(day + QStringLiteral("0002"), receiver, payer),
            QStringLiteral("ROLLBACK"),
        };
    }

    // database() returns a temporary handle that is gone by the time removeDatabase runs, so no
    // handle to the connection outlives it.
    ~Floor()
    {
        QSqlDatabase::database(kName).close();
        QSqlDatabase::removeDatabase(kName);
    }

    // One query object runs every statement in order. The first failure ends the bench, showing
    // the statement that failed.
    void runOnce()
    {
        QSqlQuery query(QSqlDatabase::database(kName));
        for (const QString& sql : m_statements) {
            if (!query.exec(sql))
                fail(query.lastError().text() + QStringLiteral("\n") + sql);
        }
    }

private:
    static inline const QString kName = QStringLiteral("bench-floor");
    QStringList m_statements;
};

// phase makes the account names differ per size (BENCHPAY1 and BENCHRCV1, then BENCHPAY2 and
// BENCHRCV2), so each size starts from accounts with no history.
Figures measure(Database& db, const KioskConfig& config, int phase, int postings, int queries)
{
    // Fresh accounts for each size, so that only the ledger's size differs.
    const QString payer = QStringLiteral("%1PAY%2").arg(kAccountPrefix).arg(phase);
    const QString receiver = QStringLiteral("%1RCV%2").arg(kAccountPrefix).arg(phase);
    admin(QStringLiteral(
              "INSERT INTO `vovizado-dev`.data_tabungan_master (tab_rekening, tab_nasabah) VALUES (?, ?), (?, ?)"),
          {payer, QStringLiteral("BENCH"), receiver, QStringLiteral("BENCH")});
    // A posted deposit of 100,000,000 on the payer, far above what the postings move at 1,000 each
    // (210,000 with the default 200 plus the 10 warm-ups). Its number has no bench-day prefix; it
    // is removed through the payer's account prefix.
    admin(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = ?, trans_tanggal = NOW(), "
                         "trans_kode = '01', trans_rekening = ?, trans_jumlah_masuk = 100000000, trans_status = 1"),
          {QStringLiteral("BENCHDEP%1").arg(phase), payer});

    BenchClock clock;
    PostingService service(db, clock, 30);
    Holder holder;
    holder.account = payer;
    holder.customerNumber = QStringLiteral("BENCH");
    holder.card = QStringLiteral("BENCHCARD");
    holder.name = QStringLiteral("Bench O'Holder");
    holder.className = QStringLiteral("7A");
    PostingRequest request = PostingRequest::of(holder, receiver, 1000, QStringLiteral("03 : BUKU TULIS"));
    request.debitDescription = request.creditDescription =
        PostingTexts::quickPaymentDescription(QStringLiteral("03 : BUKU TULIS"), payer, holder.name);
    request.channel = QStringLiteral("BENCH");
    request.recomputeReceivingAccount = true;

    // A posting that fails with an error reports the error's message. One that succeeds but is not
    // posted is reported as refused.
    auto postOnce = [&] {
        Result<PostingOutcome> outcome = service.post(request);
        if (!outcome || !outcome->posted())
            fail(outcome ? QStringLiteral("posting refused") : outcome.error().message);
    };
    // Postings and floors take turns, so that both meet the same load on the
    // machine and their ratio holds even while it changes.
    Floor floor(config, payer, receiver);
    // Ten untimed pairs, so connections, caches and statement preparation are warm before anything
    // is measured.
    for (int i = 0; i < 10; ++i) {
        postOnce();
        floor.runOnce();
    }
    std::vector<double> postingTimes;
    std::vector<double> floorTimes;
    // Each posting is timed right before its floor, so a pair meets the same machine state.
    for (int i = 0; i < postings; ++i) {
        postingTimes.push_back(timeMillis(postOnce));
        floorTimes.push_back(timeMillis([&] { floor.runOnce(); }));
    }

    Figures figures;
    figures.posting = median(postingTimes);
    figures.floor = median(floorTimes);
    std::vector<double> pairs;
    // Ratio pair by pair: for example, a posting of 6 ms against the floor of 2 ms right after it
    // gives 3.0.
    for (std::size_t i = 0; i < postingTimes.size(); ++i)
        pairs.push_back(postingTimes[i] / floorTimes[i]);
    figures.pairLow = quantile(pairs, 0.25);
    figures.pairHigh = quantile(pairs, 0.75);
    // Both counting queries, for the day the postings numbered and for a full
    // day of the filler (1,000 numbers).
    const QString original = QStringLiteral("SELECT MAX(RIGHT(trans_id, 4)) as Nomor "
                                            "FROM `vovizado-dev`.data_tabungan_trans WHERE LEFT(trans_id, 11) = ?");
    // Returns the first column of the first row as text, through the kiosk connection. A query
    // error or an empty result ends the bench.
    auto run = [&](const QString& sql, const QVariantList& bound) {
        Result<QSqlQuery> result = db.query(sql, bound);
        if (!result || !result->next())
            fail(result ? QStringLiteral("no row") : result.error().message);
        return result->value(0).toString();
    };
    // The bench day holds the numbers the postings took. 2000-01-01 is a complete filler day,
    // whose highest counter must come out as 1000 from both queries.
    for (const QDate& day : {kBenchDay, QDate(2000, 1, 1)}) {
        const QVariantList values = TransactionNumbering::countingValues(day);
        const QVariantList originalValues = {TransactionNumbering::dayPrefix(day)};
        // Only the last four characters are kept, so the answer compares with the four-character
        // counter the older query returns.
        const QString newAnswer = run(TransactionNumbering::countingQuery(), values).right(4);
        const QString oldAnswer = run(original, originalValues);
        // The two answers are compared before any timing, so a faster query that counts
        // differently cannot pass as an improvement.
        if (newAnswer != oldAnswer)
            fail(QStringLiteral("the two counting queries disagree: %1 vs %2").arg(newAnswer, oldAnswer));
        std::vector<double> countingTimes;
        std::vector<double> originalTimes;
        for (int i = 0; i < queries; ++i) {
            countingTimes.push_back(timeMillis([&] { run(TransactionNumbering::countingQuery(), values); }));
            originalTimes.push_back(timeMillis([&] { run(original, originalValues); }));
        }
        // The plans are read after timing, so EXPLAIN does not warm anything for the timed runs.
        const QStringList plan = explain(TransactionNumbering::countingQuery(), values);
        const QStringList originalPlan = explain(original, originalValues);
        std::printf("  %s (highest counter %s): counting query median %.3f ms, %s on %s (~%s rows); "
                    "original median %.3f ms, %s on %s (~%s rows); ratio %.0fx\n",
                    qPrintable(TransactionNumbering::dayPrefix(day)), qPrintable(newAnswer), median(countingTimes),
                    qPrintable(plan.at(0)), qPrintable(plan.at(1)), qPrintable(plan.at(2)), median(originalTimes),
                    qPrintable(originalPlan.at(0)), qPrintable(originalPlan.at(1)), qPrintable(originalPlan.at(2)),
                    median(originalTimes) / median(countingTimes));
        // Only the bench day's figures feed the summary; the filler day is printed and nothing
        // more.
        if (day == kBenchDay) {
            figures.counting = median(countingTimes);
            figures.original = median(originalTimes);
        }
    }
    return figures;
}

// Days of their own holding one number and 9,000 numbers: the day's counting
// should cost the same at the first and at the 9,000th number.
const QDate kOneNumberDay(2099, 12, 29);
const QDate kFullDay(2099, 12, 28);

// Adds 9,000 rows numbered 0001 to 9000 on one day and a single row numbered 1 on another, all
// under the fill alias so removeBenchRows clears them. It then times the counting on each day,
// against the older query.
void countingByDaySize(Database& db, int queries)
{
    // LPAD(seq, 4, '0') turns seq 1 into '0001' and seq 9000 into '9000', so the highest counter
    // on the full day is 9000.
    admin(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                         "trans_rekening, trans_status, trans_reg_alias) "
                         "SELECT CONCAT(?, LPAD(seq, 4, '0')), NOW(), '15', 'BF00000000', 0, ? FROM seq_1_to_9000"),
          {TransactionNumbering::dayPrefix(kFullDay), kFillAlias});
    admin(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                         "trans_rekening, trans_status, trans_reg_alias) VALUES (?, NOW(), '15', 'BF00000000', 0, ?)"),
          {TransactionNumbering::format(kOneNumberDay, 1), kFillAlias});
    admin(QStringLiteral("ANALYZE TABLE `vovizado-dev`.data_tabungan_trans"));
    const QString original = QStringLiteral("SELECT MAX(RIGHT(trans_id, 4)) as Nomor "
                                            "FROM `vovizado-dev`.data_tabungan_trans WHERE LEFT(trans_id, 11) = ?");
    // Slot 0 holds the one-number day and slot 1 the full day, in the order the loop visits them
    // and the report prints them.
    double counting[2] = {0, 0};
    double originals[2] = {0, 0};
    int slot = 0;
    for (const QDate& day : {kOneNumberDay, kFullDay}) {
        const QVariantList values = TransactionNumbering::countingValues(day);
        const BenchClock clock;
        TransactionNumbering numbering(db, clock);
        std::vector<double> times;
        std::vector<double> originalTimes;
        for (int i = 0; i < queries; ++i) {
            times.push_back(timeMillis([&] {
                if (!numbering.highestCounter(day))
                    fail(QStringLiteral("counting failed"));
            }));
            originalTimes.push_back(timeMillis([&] {
                Result<QSqlQuery> result = db.query(original, {TransactionNumbering::dayPrefix(day)});
                if (!result || !result->next())
                    fail(QStringLiteral("the original counting failed"));
            }));
        }
        counting[slot] = median(times);
        originals[slot] = median(originalTimes);
        ++slot;
    }
    // A ratio near 1 for the counting query shows its cost does not grow with the number of rows
    // on the day.
    std::printf("day's counting at the 1st number: median %.3f ms; at the 9,000th: median %.3f ms (ratio %.2fx); "
                "the original query: %.3f ms and %.3f ms (ratio %.1fx)\n",
                counting[0], counting[1], counting[1] / counting[0], originals[0], originals[1],
                originals[1] / originals[0]);
}

// f.posting / f.floor is the headline ratio against the 3x goal. The quartile pair shows how much
// of that ratio is noise.
void print(const char* label, const Figures& f)
{
    std::printf("%s: posting median %.3f ms, floor median %.3f ms (posting / floor = %.1fx; goal: at most 3x; "
                "pair by pair %.1f-%.1fx between the quartiles); counting query for the posting day median %.3f ms; "
                "original query median %.3f ms (original / counting = %.0fx)\n",
                label, f.posting, f.floor, f.posting / f.floor, f.pairLow, f.pairHigh, f.counting, f.original,
                f.original / f.counting);
}
} // namespace

// Order matters: clear leftovers, fill 10,000 rows and measure, grow to a million and measure
// again, then the day-size test on the big table, then clear everything.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The default of 51 query runs is odd, so the median is a true middle value (index 25).
    const int postings = BenchSupport::option(QStringLiteral("--postings"), 200);
    const int queries = BenchSupport::option(QStringLiteral("--queries"), 51);
    const KioskConfig config = BenchSupport::loadConfig();
    BenchSupport::openAdmin(config);

    // The kiosk's own connection, used for the postings and the timed queries. Filling, EXPLAIN
    // and removal go through the administrator connection opened just before.
    Database db(config.database, QStringLiteral("bench-kiosk"));
    if (Result<void> opened = db.open(); !opened)
        fail(opened.error().message);

    removeBenchRows();
    std::printf("filling the ledger with 10,000 rows...\n");
    // seq 0 to 9999 fills the ten days from 2000-01-01 at 1,000 numbers each.
    fill(0, 9999);
    const Figures small = measure(db, config, 1, postings, queries);
    print("ledger of 10,000 rows", small);

    std::printf("filling the ledger up to 1,000,000 rows...\n");
    QElapsedTimer fillTimer;
    fillTimer.start();
    // Continues the sequence where the first fill stopped, so no id repeats. It adds 990,000 rows
    // on the following days, up to day 999 after 2000-01-01.
    fill(10000, 999999);
    std::printf("  (filled in %.1f s)\n", fillTimer.elapsed() / 1000.0);
    const Figures large = measure(db, config, 2, postings, queries);
    print("ledger of 1,000,000 rows", large);

    // The same posting on accounts without history, compared across the two ledger sizes.
    std::printf("posting at 1,000,000 / at 10,000 rows: %.2fx (goal: at most 1.5x)\n", large.posting / small.posting);
    std::printf("counting query for the posting day at 1,000,000 rows: %.0fx faster than the original text "
                "(goal: at least 50x)\n",
                large.original / large.counting);
    std::printf("(%d postings and %d runs of each query per size; medians)\n", postings, queries);

    // Runs after the million-row measurements, so its days sit in the full-size table.
    countingByDaySize(db, queries);

    std::printf("removing the bench's rows...\n");
    removeBenchRows();
    return 0;
}
