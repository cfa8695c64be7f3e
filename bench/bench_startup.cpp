// Start-up to a ready main window against a database: connect, read the
// parameters and the product list, build and lay out the window. Prints the
// median of several runs and the process's peak memory.
//   bench_startup --config FILE [--runs N]
#include "BenchSupport.h"
#include "SilentSeam.h"
#include "core/KioskParts.h"
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/print/FileReceiptPrinter.h"
#include "ui/common/MessageSeam.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = BenchSupport::option(QStringLiteral("--runs"), 15);
    const KioskConfig config = BenchSupport::loadConfig();
    SilentSeam seam;
    SystemClock clock;
    FileReceiptPrinter printer(QStringLiteral("/dev/null"));
    std::vector<double> millis;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        Database db(config.database, QStringLiteral("bench%1").arg(i));
        KioskParts parts(config, db, clock, printer);
        MainWindow window(parts, seam);
        window.start();
        if (!window.inService()) {
            std::fprintf(stderr, "start-up failed\n");
            return 1;
        }
        window.show();
        QCoreApplication::processEvents();
        millis.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(millis.begin(), millis.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("start-up to ready main window: median %.2f ms, min %.2f ms, max %.2f ms over %d runs; "
                "peak memory %.1f MiB\n",
                millis[millis.size() / 2], millis.front(), millis.back(), runs, usage.ru_maxrss / 1024.0);
    return 0;
}
