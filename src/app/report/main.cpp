// The transaction report for the school's office: the journal's rows of a
// period as a PDF (and optionally a CSV), without a display.
#include "core/data/Database.h"
#include "core/data/KioskConfig.h"
#include "core/report/TransactionReport.h"

#include <AppVersion.h>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// The program's name in every message, in the application name and in the usage text.
const char* const kProgram = "lumora-report";

struct Options
{
    QString configPath;
    TransactionReportRequest request;
};

// Used for every command-line error: prints the reason and the usage, then exits with status 2.
[[noreturn]] void refuseUsage(const QString& reason, const QString& usage)
{
    std::fprintf(stderr, "%s: %s\n\n%s", kProgram, qPrintable(reason), qPrintable(usage));
    std::exit(2);
}

// Any text that does not match the format gives an invalid QDate, which the caller refuses.
QDate parseDay(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// USER is preferred, with LOGNAME as the fallback; when both are empty the printed-by name is
// empty.
QString loginName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

// Reads the command line before any application object exists, so that
// --help and a bad option are answered without a display or a configuration.
Options parseCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kAppVersionText));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the transaction report of the kiosks' journal for a period as a PDF."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption from(QStringLiteral("from"), QStringLiteral("First day of the period (YYYY-MM-DD)."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Last day of the period, counted whole (YYYY-MM-DD)."),
                                QStringLiteral("DATE"));
    const QCommandLineOption alias(QStringLiteral("alias"),
                                   QStringLiteral("Only the rows registered under this user alias (default: all)."),
                                   QStringLiteral("ALIAS"));
    const QCommandLineOption printedBy(QStringLiteral("printed-by"),
                                       QStringLiteral("Name in the printed-by line (default: the login name)."),
                                       QStringLiteral("NAME"));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Kiosk configuration (default $LUMORA_CONFIG, else /etc/lumora/kiosk.ini)."),
        QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PDF to write."), QStringLiteral("FILE"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Also write the rows as CSV to this file."),
                                 QStringLiteral("FILE"));
    parser.addOptions({from, to, alias, printedBy, config, out, csv});

    // No application object exists yet to tell the parser the program's name.
    const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgram));
    // parse is used, not process, because no application object exists yet.
    if (!parser.parse(arguments))
        refuseUsage(parser.errorText(), usage);
    // Help and version are answered before the positional and required-option checks, so --help
    // alone works without --from, --to or --out.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(usage), stdout);
        std::exit(0);
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", kProgram, kAppVersionText);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        refuseUsage(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()), usage);
    // Each missing option is reported by its first name, such as "--out is required".
    for (const QCommandLineOption& required : {from, to, out}) {
        if (!parser.isSet(required))
            refuseUsage(QStringLiteral("--%1 is required").arg(required.names().constFirst()), usage);
    }

    Options options;
    TransactionReportRequest& request = options.request;
    request.filter.firstDay = parseDay(parser.value(from));
    request.filter.lastDay = parseDay(parser.value(to));
    if (!request.filter.firstDay.isValid())
        refuseUsage(QStringLiteral("--from: '%1' is not a date YYYY-MM-DD").arg(parser.value(from)), usage);
    if (!request.filter.lastDay.isValid())
        refuseUsage(QStringLiteral("--to: '%1' is not a date YYYY-MM-DD").arg(parser.value(to)), usage);
    // Equal days give a one-day period and are allowed; only a reversed period is refused.
    if (request.filter.firstDay > request.filter.lastDay)
        refuseUsage(QStringLiteral("--from %1 is after --to %2").arg(parser.value(from), parser.value(to)), usage);
    request.filter.alias = parser.value(alias);
    // An explicitly given but empty --printed-by is kept as empty and does not fall back to the
    // login name.
    request.printedBy = parser.isSet(printedBy) ? parser.value(printedBy) : loginName();
    request.pdfPath = parser.value(out);
    request.csvPath = parser.value(csv);
    // --out given with an empty value still counts as set, so its text is checked here.
    if (request.pdfPath.isEmpty())
        refuseUsage(QStringLiteral("--out names no file"), usage);
    options.configPath = resolveConfigPath(parser.value(config));
    return options;
}

// Status 1 for runtime failures, apart from status 2 for command-line errors.
int fail(const QString& reason)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(reason));
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    Options options = parseCommandLine(argc, argv);
    // The report is drawn, never shown: without a display, Qt's offscreen platform does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created only after QT_QPA_PLATFORM may have been set above, because the platform is chosen
    // when the application starts.
    QGuiApplication app(argc, argv);

    const Result<KioskConfig> config = loadKioskConfig(options.configPath);
    if (!config)
        return fail(config.error().message);
    Database db(config->database, QStringLiteral("report"));
    if (const Result<void> opened = db.open(); !opened)
        return fail(opened.error().message);

    // The print time is taken after the connection has opened, just before the report is written.
    options.request.printedAt = QDateTime::currentDateTime();
    TransactionReport report(db, config->amountFormat);
    const Result<TransactionReportSummary> written = report.write(options.request);
    if (!written)
        return fail(written.error().message);

    // The summary names the PDF, and the CSV only when one was asked for.
    QString files = QDir::toNativeSeparators(options.request.pdfPath);
    if (!options.request.csvPath.isEmpty())
        files += QStringLiteral(" and ") + QDir::toNativeSeparators(options.request.csvPath);
    // Singular or plural follows each count, as in "1 row" or "2 rows"; the total uses the
    // configuration's amount format.
    std::printf("Wrote %s: %lld row%s on %d page%s, total %s\n", qPrintable(files), written->rows,
                written->rows == 1 ? "" : "s", written->pages, written->pages == 1 ? "" : "s",
                qPrintable(config->amountFormat.format(written->total)));
    return 0;
}
