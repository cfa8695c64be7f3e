// The time and memory of one transaction report as a PDF, for 1,000 and for
// 10,000 journal rows, against a local server. Inserts the rows as the
// server's administrator (root over the configured socket) under an alias of
// its own, on a day far from any real one, and removes them afterwards.
//   bench_report --config FILE [--runs N]
#include "BenchSupport.h"
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/report/TransactionReport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

using namespace BenchSupport;

namespace {
const QDate kBenchDay(2099, 11, 30);
const QString kAlias = QStringLiteral("BENCHREPORT");

void removeBenchRows()
{
    admin(QStringLiteral("DELETE FROM data_transaksi WHERE trans_reg_alias = ?"), {kAlias});
}

// Rows spread over the bench day's 86,400 seconds, with names of a usual length.
void fill(int rows)
{
    removeBenchRows();
    admin(
        QStringLiteral("INSERT INTO data_transaksi (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
                       "trans_nasabah, trans_nasabah_nama, trans_nasabah_kelas, trans_jumlah, trans_reg_alias) "
                       "SELECT CONCAT('LMR20991130', LPAD(seq, 5, '0')), "
                       "TIMESTAMP '2099-11-30 00:00:00' + INTERVAL (seq * 86399 DIV %1) SECOND, '14', '01', "
                       "CONCAT('0110', LPAD(seq MOD 300, 8, '0')), 'BENCH', "
                       "CONCAT('Siswa Bangku Panjang Nomor ', seq), '8B', 1000 + seq MOD 97 * 500, ? "
                       "FROM seq_1_to_%1")
            .arg(rows),
        {kAlias});
}

long peakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures
{
    double median = 0;
    double min = 0;
    double max = 0;
    long peakRss = 0;
    int pages = 0;
};

Figures measure(Database& db, const AmountFormat& amounts, int rows, int runs, const QString& folder)
{
    fill(rows);
    TransactionReport report(db, amounts);
    TransactionReportRequest request;
    request.filter = {kBenchDay, kBenchDay, kAlias};
    request.printedBy = QStringLiteral("bench");
    request.printedAt = QDateTime::currentDateTime();
    request.pdfPath = folder + QStringLiteral("/report-%1.pdf").arg(rows);
    std::vector<double> times;
    Figures figures;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Result<TransactionReportSummary> summary = report.write(request);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!summary)
            fail(summary.error().message);
        if (summary->rows != rows)
            fail(QStringLiteral("%1 rows in the report where %2 were inserted").arg(summary->rows).arg(rows));
        figures.pages = summary->pages;
    }
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    figures.min = times.front();
    figures.max = times.back();
    figures.peakRss = peakRssKilobytes();
    return figures;
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = qMax(1, BenchSupport::option(QStringLiteral("--runs"), 7));
    const KioskConfig config = BenchSupport::loadConfig();
    BenchSupport::openAdmin(config);
    Database db(config.database, QStringLiteral("bench-report"));
    if (Result<void> opened = db.open(); !opened)
        fail(opened.error().message);
    QTemporaryDir folder;
    if (!folder.isValid())
        fail(QStringLiteral("no temporary folder"));

    // The smaller size first: the peak resident size only ever grows, so the
    // second figure shows what the larger report added.
    const Figures small = measure(db, config.amountFormat, 1000, runs, folder.path());
    std::printf("1,000 rows (%d pages): median %.0f ms, min %.0f ms, max %.0f ms; peak RSS %.1f MB\n", small.pages,
                small.median, small.min, small.max, small.peakRss / 1024.0);
    const Figures large = measure(db, config.amountFormat, 10000, runs, folder.path());
    std::printf("10,000 rows (%d pages): median %.0f ms, min %.0f ms, max %.0f ms; peak RSS %.1f MB\n", large.pages,
                large.median, large.min, large.max, large.peakRss / 1024.0);
    std::printf("goal: at most 2,000 ms median for 10,000 rows (%s); peak RSS growth from 1,000 to 10,000 rows: "
                "%.1f MB\n",
                large.median <= 2000 ? "met" : "NOT met", (large.peakRss - small.peakRss) / 1024.0);
    std::printf("(%d reports per size)\n", runs);
    removeBenchRows();
    return 0;
}
