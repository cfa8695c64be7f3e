// Opening the savings statement to a fully painted list, for an account of
// 500 and one of 5,000 posted ledger rows, against a local server on the
// offscreen platform. Adds the rows as the server's administrator (root over
// the configured socket) to accounts of its own, prints the plans of the
// statement's two queries, and removes everything it added.
//   bench_statement --config FILE [--runs N]
#include "BenchSupport.h"
#include "SilentSeam.h"
#include "core/KioskParts.h"
#include "core/data/BackOfficeRoutines.h"
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/print/FileReceiptPrinter.h"
#include "core/services/statement/StatementService.h"
#include "ui/common/MessageSeam.h"
#include "ui/services/statement/StatementWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace BenchSupport;

namespace {
// Bench accounts are BENCHST followed by their row count. Removal matches LIKE 'BENCHST%' in all
// three tables.
const QString kAccountPrefix = QStringLiteral("BENCHST");

// The offscreen platform warns about every window it sizes; the figures are what matters here.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Messages containing propagateSizeHints are dropped. Every other message is still written to
    // stderr in Qt's usual format.
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Ledger and log rows go first and the master accounts last, all matched by the account prefix.
void removeBenchRows()
{
    const QVariantList accounts = {kAccountPrefix + QLatin1Char('%')};
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_rekening LIKE ?"), accounts);
    admin(QStringLiteral("DELETE FROM log_transaksi WHERE log_rekening LIKE ?"), accounts);
    admin(QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening LIKE ?"), accounts);
}

// An account with `rows` posted rows, one an hour back from now, deposits and
// payments in turn, plus a pending posting the statement leaves out.
Holder addAccount(int rows)
{
    Holder holder;
    holder.account = kAccountPrefix + QString::number(rows);
    holder.customerNumber = QStringLiteral("BENCH");
    holder.card = QStringLiteral("BENCHCARD");
    holder.name = QStringLiteral("Bench O'Holder");
    holder.className = QStringLiteral("7A");
    admin(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_master (tab_rekening, tab_nasabah) VALUES (?, ?)"),
          {holder.account, holder.customerNumber});
    // seq 1 to rows, each row dated seq hours before now. Every third row is a code-01 deposit of
    // 25,000 + seq (seq 3 gives 25,003); the others are code-14 payments of 5,000 + (seq MOD 7) ×
    // 1,000 (seq 4 gives 9,000). All are posted, with status 1.
    admin(QStringLiteral(
              "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
              "trans_nasabah, trans_channel, trans_jumlah_masuk, trans_jumlah_keluar, trans_uraian, trans_status, "
              "trans_reg_date, trans_reg_time, trans_reg_alias) "
              "SELECT CONCAT('BST', LPAD(seq, 8, '0')), NOW() - INTERVAL seq HOUR, IF(seq MOD 3 = 0, '01', '14'), ?, "
              "'BENCH', 'BENCH', IF(seq MOD 3 = 0, 25000 + seq, 0), IF(seq MOD 3 = 0, 0, 5000 + seq MOD 7 * 1000), "
              "IF(seq MOD 3 = 0, 'SETORAN TUNAI', CONCAT('PEMBAYARAN 03 : BUKU TULIS DARI REK. ', ?)), 1, "
              "NOW() - INTERVAL seq HOUR, NOW() - INTERVAL seq HOUR, 'LMR|' FROM seq_1_to_%1")
              .arg(rows),
          {holder.account, holder.account});
    // A row with status 0. measure insists the list shows exactly rows rows, so the bench fails if
    // this pending row appears in the statement.
    admin(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans SET trans_id = 'BSTPENDING', "
                         "trans_tanggal = NOW(), trans_kode = '14', trans_rekening = ?, trans_jumlah_keluar = 1000, "
                         "trans_status = 0, trans_reg_time = NOW()"),
          {holder.account});
    return holder;
}

// Prints every plan row in full, with NULLs written out. It flags each plan row whose chosen key
// is not idx_tabungan_trans_rekening.
void printPlan(const char* name, const QString& sql, const QVariantList& values)
{
    QSqlQuery plan = admin(QStringLiteral("EXPLAIN ") + sql, values);
    while (plan.next()) {
        const QSqlRecord row = plan.record();
        QStringList fields;
        for (int i = 0; i < row.count(); ++i)
            fields << row.fieldName(i) + QLatin1Char('=') +
                          (row.isNull(i) ? QStringLiteral("NULL") : row.value(i).toString());
        std::printf("  EXPLAIN %s: %s\n", name, qPrintable(fields.join(QStringLiteral(", "))));
        const QString key = row.value(QStringLiteral("key")).toString();
        if (key != QLatin1String("idx_tabungan_trans_rekening"))
            std::printf("  ** %s does not use the index on (trans_rekening, trans_tanggal)\n", name);
    }
}

struct Figures
{
    double median = 0;
    double min = 0;
    double max = 0;
};

// Each run builds a fresh window, shows it, lets pending events run and grabs a pixmap, which
// forces a full paint. The clock stops before the checks, so checking is not counted.
Figures measure(KioskParts& parts, MessageSeam& seam, int rows, int runs)
{
    std::vector<double> millis;
    // Starting at −1 gives one untimed warm-up run ahead of the runs counted runs.
    for (int run = -1; run < runs; ++run) { // the first run warms the caches and is not counted
        QElapsedTimer timer;
        timer.start();
        StatementWindow window(parts, seam);
        window.show();
        QCoreApplication::processEvents();
        const QPixmap painted = window.grab();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        // The list is found by its object name, and its model must hold exactly the account's
        // posted rows.
        const auto* list = window.findChild<QTableView*>(QStringLiteral("ListView1"));
        if (!list || list->model()->rowCount() != rows || painted.isNull())
            fail(QStringLiteral("the statement did not show the %1 rows").arg(rows));
        if (run >= 0)
            millis.push_back(elapsed);
    }
    std::sort(millis.begin(), millis.end());
    // Sound only because main keeps runs at 1 or more.
    return {millis[millis.size() / 2], millis.front(), millis.back()};
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QApplication exists, so messages from the platform's start-up are filtered
    // too.
    qInstallMessageHandler(dropPlatformNoise);
    QApplication app(argc, argv);
    const int runs = std::max(1, BenchSupport::option(QStringLiteral("--runs"), 21));
    const KioskConfig config = BenchSupport::loadConfig();
    BenchSupport::openAdmin(config);

    Database db(config.database, QStringLiteral("bench-kiosk"));
    if (Result<void> opened = db.open(); !opened)
        fail(opened.error().message);
    SilentSeam seam;
    SystemClock clock;
    FileReceiptPrinter printer(QStringLiteral("/dev/null"));
    KioskParts parts(config, db, clock, printer);
    // Startup data is loaded once here, as the windows opened in measure share these parts.
    if (Result<void> loaded = parts.loadStartupData(); !loaded)
        fail(loaded.error().message);

    removeBenchRows();
    // The date passed with the account to build the statement queries' bound values.
    const Result<QDate> firstDay = BackOfficeRoutines::migrationDate(db);
    if (!firstDay)
        fail(firstDay.error().message);
    std::vector<std::pair<int, Figures>> results;
    for (const int rows : {500, 5000}) {
        const Holder holder = addAccount(rows);
        // Fresh statistics after each insert, so the plans printed next reflect the account just
        // added.
        admin(QStringLiteral("ANALYZE TABLE `vovizado-dev`.data_tabungan_trans"));
        std::printf("account of %d posted rows:\n", rows);
        // The plans are taken for the values StatementService builds for this account and date.
        const QVariantList values = StatementService::queryValues(holder.account, *firstDay);
        printPlan("net sum", StatementService::netSumQuery(), values);
        printPlan("rows   ", StatementService::linesQuery(), values);
        AcceptedCard card;
        card.holder = holder;
        // Opening the session on the new holder makes each StatementWindow in measure show this
        // account.
        parts.session().open(card);
        const Figures figures = measure(parts, seam, rows, runs);
        std::printf("  opening the statement to a painted list: median %.1f ms, min %.1f ms, max %.1f ms "
                    "over %d runs\n",
                    figures.median, figures.min, figures.max, runs);
        results.emplace_back(rows, figures);
    }
    std::printf("goals: 500 rows at most 50 ms median (%s), 5,000 rows at most 200 ms median (%s)\n",
                results.at(0).second.median <= 50 ? "met" : "MISSED",
                results.at(1).second.median <= 200 ? "met" : "MISSED");

    std::printf("removing the bench's rows...\n");
    // The session is closed before its account's rows are deleted.
    parts.session().clear();
    removeBenchRows();
    return 0;
}
