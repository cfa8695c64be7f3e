#include "app/MainWindow.h"
#include "app/QtMessageSeam.h"
#include "app/Startup.h"
#include "data/Database.h"
#include "data/KioskConfig.h"
#include "print/ReceiptPrinter.h"

#include <AppVersion.h>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <cstdio>

namespace {
void printUsage()
{
    QTextStream(stdout) << "Usage: lumora-kiosk [--config FILE] [--windowed] [--check]\n"
                           "  --config FILE  kiosk configuration (default $LUMORA_CONFIG, else /etc/lumora/kiosk.ini)\n"
                           "  --windowed     run in a window instead of full screen\n"
                           "  --check        connect, read the parameters and products, print one line, exit\n";
}

// The operator's test of a kiosk's configuration: no window, one line out.
int runCheck(const QString& configPath)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Result<KioskConfig> config = loadKioskConfig(configPath);
    if (!config) {
        err << "FAILED: " << config.error().message << "\n";
        return 1;
    }
    Database db(config->database);
    if (const Result<void> opened = db.open(); !opened) {
        err << "FAILED: " << opened.error().message << "\n";
        return 1;
    }
    const Result<StartupData> data = loadStartupData(db);
    if (!data) {
        err << "FAILED: " << data.error().message << "\n";
        return 1;
    }
    out << "OK: server " << data->serverVersion << ", " << data->parameters.settingsRecognised << " parameters read, "
        << (data->productEntries.size() - 1) << " products\n";
    return 0;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        printUsage();
        return 0;
    }
    const QString configPath = configPathFromArguments(arguments);
    if (arguments.contains(QStringLiteral("--check"))) {
        QCoreApplication app(argc, argv);
        return runCheck(configPath);
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "lumora-kiosk: no display found (DISPLAY is not set).\n"
                             "Run it on the kiosk's screen, or under a virtual one:\n"
                             "  xvfb-run -a lumora-kiosk --windowed --config FILE\n");
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumora-kiosk"));
    QApplication::setApplicationVersion(QString::fromLatin1(kAppVersionText));

    Result<KioskConfig> loaded = loadKioskConfig(configPath);
    if (!loaded) {
        std::fprintf(stderr, "lumora-kiosk: %s\n", qPrintable(loaded.error().message));
        QMessageBox::critical(nullptr, QStringLiteral("LumoraApp"), loaded.error().message);
        return 1;
    }
    KioskConfig config = std::move(loaded.value());
    if (arguments.contains(QStringLiteral("--windowed")))
        config.windowed = true;

    Result<std::unique_ptr<ReceiptPrinter>> printer = ReceiptPrinter::fromTarget(config.printerTarget);
    if (!printer) {
        const QString text =
            QStringLiteral("Configuration file %1: printer/target: %2").arg(config.sourceFile, printer.error().message);
        std::fprintf(stderr, "lumora-kiosk: %s\n", qPrintable(text));
        QMessageBox::critical(nullptr, QStringLiteral("LumoraApp"), text);
        return 1;
    }
    Database db(config.database);
    QtMessageSeam messages;
    SystemClock clock;
    MainWindow window(config, db, messages, clock, **printer);
    if (config.windowed) {
        window.show();
    } else {
        window.setWindowFlag(Qt::FramelessWindowHint);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->geometry()); // without a window manager nobody else sizes it
        window.showFullScreen();
    }
    QTimer::singleShot(0, &window, &MainWindow::start);
    return app.exec();
}
