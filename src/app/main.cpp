/*
 * Starts the kiosk. The command line is read first; then either the --check run tests each
 * configured database server without a window, or the full kiosk is built. For the kiosk, logging,
 * the configuration and the receipt printer must all be set up before any window exists, and a
 * failure ends the run with a message on standard error and a dialog. The database, clock, printer
 * and parts are locals of main that outlive the window and its event loop. The window's start is
 * queued to run once the loop turns, and after the loop ends the database is released on its own
 * thread.
 */
#include "core/KioskLog.h"
#include "core/KioskParts.h"
#include "core/data/Database.h"
#include "core/data/DriverLog.h"
#include "core/data/FormHelpers.h"
#include "core/data/KioskConfig.h"
#include "core/posting/NumberingLock.h"
#include "core/print/ReceiptPrinter.h"
#include "core/session/Clock.h"
#include "core/session/Startup.h"
#include "ui/common/DatabaseThread.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/QtMessageSeam.h"
#include "ui/main/MainWindow.h"

#include <AppVersion.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {
// The parsed command line; configPath has already been passed through resolveConfigPath.
struct Options
{
    QString configPath;
    bool windowed = false;
    bool check = false;
};

// Reads the command line before any application object exists, so --check and
// --help work without a display. Unknown options end the program with the usage.
Options parseCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setApplicationName(QStringLiteral("lumora-kiosk"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kAppVersionText));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The self-service kiosk of the school's cashless savings scheme."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Kiosk configuration (default $LUMORA_CONFIG, else /etc/lumora/kiosk.ini)."),
        QStringLiteral("FILE"));
    const QCommandLineOption windowed(QStringLiteral("windowed"),
                                      QStringLiteral("Run in a window instead of full screen."));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Connect, read the parameters and products, print one line, exit."));
    parser.addOptions({config, windowed, check});

    // No application object exists yet to tell the parser the program's name.
    const QString usage =
        parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("lumora-kiosk"));
    // parse is used, not process, because process needs an application object; errors end here
    // with status 2 and the usage.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "lumora-kiosk: %s\n\n%s", qPrintable(parser.errorText()), qPrintable(usage));
        std::exit(2);
    }
    // No positional argument is accepted; only the first one is named in the error.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "lumora-kiosk: unexpected argument %s\n\n%s",
                     qPrintable(parser.positionalArguments().constFirst()), qPrintable(usage));
        std::exit(2);
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(usage), stdout);
        std::exit(0);
    }
    if (parser.isSet(versionOption)) {
        std::printf("lumora-kiosk %s\n", kAppVersionText);
        std::exit(0);
    }
    // When --config is absent, resolveConfigPath receives an empty string and picks the default
    // itself.
    return {resolveConfigPath(parser.value(config)), parser.isSet(windowed), parser.isSet(check)};
}

// "host:port" of each server, in the order the kiosk tries them.
QString serverList(const DatabaseSettings& settings)
{
    QStringList servers;
    for (const DatabaseServer& server : settings.servers())
        servers << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    return servers.join(QStringLiteral(", "));
}

// One server of the list: connects, reads the parameters and products and,
// where numbers are taken by row, checks the numbering table.
bool checkServer(const DatabaseSettings& settings, const QString& label, QTextStream& out, QTextStream& err)
{
    Database db(settings, QStringLiteral("check"));
    // Writes one FAILED line with the server's label and the reason, and returns false, so each
    // step below ends the check in one statement.
    const auto failed = [&](const QString& why) {
        err << "FAILED: " << label << why << "\n";
        return false;
    };
    if (const Result<void> opened = db.open(); !opened)
        return failed(opened.error().message);
    const Result<StartupData> data = loadStartupData(db);
    if (!data)
        return failed(data.error().message);
    // The numbering table is checked only on a database that takes numbers by row.
    if (db.numbersByRow()) {
        if (const Result<void> rows = NumberingLock::checkRows(db); !rows)
            return failed(rows.error().message);
    }
    // The product count printed is one less than the number of product entries, so 4 entries print
    // as 3 products.
    out << "OK: " << label << "server " << data->serverVersion << (db.isClusterNode() ? " (cluster node)" : "") << ", "
        << data->parameters.settingsRecognised << " parameters read, " << (data->productEntries.size() - 1)
        << " products\n";
    return true;
}

// The operator's test of a kiosk's configuration: no window, one line out
// for each database server.
int runCheck(const QString& configPath)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Result<KioskConfig> config = loadKioskConfig(configPath);
    if (!config) {
        err << "FAILED: " << config.error().message << "\n";
        return 1;
    }
    const QList<DatabaseServer> servers = config->database.servers();
    // A socket, or a single server, is checked as configured with an empty label; otherwise each
    // server is checked on its own copy of the settings, with host and port as its label.
    if (!config->database.socket.isEmpty() || servers.size() == 1)
        return checkServer(config->database, QString(), out, err) ? 0 : 1;
    bool allAnswered = true;
    for (const DatabaseServer& server : servers) {
        DatabaseSettings one = config->database;
        one.host = server.host;
        one.port = server.port;
        const QString label = QStringLiteral("%1:%2: ").arg(server.host).arg(server.port);
        // checkServer is called first, so every server is tried even after one has failed; any
        // failure makes the exit status 1.
        allAnswered = checkServer(one, label, out, err) && allAnswered;
    }
    return allAnswered ? 0 : 1;
}

bool hasDisplay()
{
    // Any one of the three variables being non-empty counts as a display; their values are not
    // tested.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int refuseToStart(const QString& text)
{
    std::fprintf(stderr, "lumora-kiosk: %s\n", qPrintable(text));
    // Shows a dialog, so it is only called once the QApplication exists.
    QMessageBox::critical(nullptr, kAppTitle, text);
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    const Options options = parseCommandLine(argc, argv);
    // The check opens no window, so a QCoreApplication is enough and no display is needed.
    if (options.check) {
        QCoreApplication app(argc, argv);
        return runCheck(options.configPath);
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "lumora-kiosk: no display found (DISPLAY is not set).\n"
                             "Run it on the kiosk's screen, or under a virtual one:\n"
                             "  xvfb-run -a lumora-kiosk --windowed --config FILE\n");
        return 2;
    }

    QApplication app(argc, argv);
    KioskLog::install();
    quietenDriverWarnings();
    Result<KioskConfig> loaded = loadKioskConfig(options.configPath);
    if (!loaded)
        return refuseToStart(loaded.error().message);
    KioskConfig config = std::move(loaded.value());
    qCInfo(lcKiosk, "lumora-kiosk %s starting: configuration %s, database %s on %s, printer %s", kAppVersionText,
           qPrintable(config.sourceFile), qPrintable(config.database.name),
           qPrintable(config.database.socket.isEmpty() ? serverList(config.database) : config.database.socket),
           qPrintable(config.printerTarget));
    // --windowed can only turn windowed mode on; it never turns the configuration's setting off.
    if (options.windowed)
        config.windowed = true;

    Result<std::unique_ptr<ReceiptPrinter>> printer = ReceiptPrinter::fromTarget(config.printerTarget);
    if (!printer) {
        return refuseToStart(QStringLiteral("Configuration file %1: printer/target: %2")
                                 .arg(config.sourceFile, printer.error().message));
    }
    // The connection is opened, used and closed on the database thread.
    DatabaseThread databaseThread;
    Database db(config.database);
    SystemClock clock;
    // KioskParts keeps references to config, db, clock and the printer; all of them are declared
    // before it, so they are destroyed after it.
    KioskParts parts(config, db, clock, **printer, std::make_unique<SystemHardwareAddressLookup>());
    parts.setDatabaseRunner(databaseThread);
    QtMessageSeam messages;
    MainWindow window(parts, messages);
    if (config.windowed) {
        window.show();
    } else {
        window.setWindowFlag(Qt::FramelessWindowHint);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->geometry()); // without a window manager nobody else sizes it
        window.showFullScreen();
    }
    // Zero delay queues start until the event loop runs, after the window has been shown.
    QTimer::singleShot(0, &window, &MainWindow::start);
    const int status = app.exec();
    // The connection is released on the database thread, where it was used, before that thread
    // object goes out of scope.
    databaseThread.run([&db] { db.release(); });
    qCInfo(lcKiosk, "lumora-kiosk stopped (status %d)", status);
    return status;
}
