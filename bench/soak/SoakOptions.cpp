/*
 * Turns the soak harness's command line into SoakOptions, checking each value as it is read. Any
 * bad value ends the program through refuse(), which prints the reason and the help and exits with
 * status 2. Numbers go through wholeNumber(), which returns a fallback for absent options. The
 * cross-checks at the end keep restart and fault times inside the run and apart from each other.
 */
#include "SoakOptions.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace {

// Declared [[noreturn]], so its callers need no path after a refusal.
[[noreturn]] void refuse(const QCommandLineParser& parser, const QString& why)
{
    std::fprintf(stderr, "bench_soak: %s\n\n%s", qPrintable(why), qPrintable(parser.helpText()));
    std::exit(2);
}

// An absent option returns the fallback unchecked, so a fallback below least, such as -1 for
// --restart-at, means "not given". A given value must parse as an int and be at least least:
// --kiosks 0 and --kiosks 3x are both refused.
int wholeNumber(const QCommandLineParser& parser, const QString& name, int fallback, int least)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least)
        refuse(parser, QStringLiteral("--%1 wants a whole number of at least %2, not '%3'.")
                           .arg(name)
                           .arg(least)
                           .arg(parser.value(name)));
    return value;
}

} // namespace

// A value outside the three gives an empty name.
QString restartModeName(SoakOptions::RestartMode mode)
{
    switch (mode) {
    case SoakOptions::RestartMode::Clean:
        return QStringLiteral("clean");
    case SoakOptions::RestartMode::Sigkill:
        return QStringLiteral("sigkill");
    case SoakOptions::RestartMode::Freeze:
        return QStringLiteral("freeze");
    }
    return {};
}

SoakOptions parseSoakOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kiosks as threads post through the real services against one server while their "
                       "connections are killed and the server restarts; then the run's ledger rows are checked."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("config"), QStringLiteral("The kiosk's configuration (else the kiosk's default)."),
         QStringLiteral("FILE")},
        {QStringLiteral("kiosks"), QStringLiteral("Kiosks, each a thread with its own connection (default 8)."),
         QStringLiteral("N")},
        {QStringLiteral("seconds"), QStringLiteral("How long the kiosks post (default 60)."), QStringLiteral("T")},
        {QStringLiteral("kill-every"),
         QStringLiteral("Kill a kiosk's server session every MS milliseconds (default: no kills; 200 when a "
                        "--kill-... aim is given)."),
         QStringLiteral("MS")},
        {QStringLiteral("kill-lock-holder"),
         QStringLiteral("Also aim kills at the session that holds the numbering lock.")},
        {QStringLiteral("kill-at-commit"), QStringLiteral("Also aim kills at a kiosk's session while it commits.")},
        {QStringLiteral("restart-at"), QStringLiteral("Restart the server (scripts/devdb) at second S."),
         QStringLiteral("S")},
        {QStringLiteral("restart-mode"),
         QStringLiteral("clean (devdb stop, start), sigkill (kill -9, devdb start) or freeze (the server stops "
                        "answering for --freeze-seconds, SIGSTOP then SIGCONT); default clean."),
         QStringLiteral("MODE")},
        {QStringLiteral("freeze-seconds"), QStringLiteral("How long --restart-mode freeze stops the server (60)."),
         QStringLiteral("S")},
        {QStringLiteral("keep"), QStringLiteral("Leave the run's accounts and rows in the database.")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the kiosks' choices (default: the time)."),
         QStringLiteral("N")},
        {QStringLiteral("verbose"), QStringLiteral("Print every message of the kiosk code as it comes.")},
        {QStringLiteral("spread"),
         QStringLiteral("Start kiosk k on the k-th server of the configuration's host list (a cluster's nodes).")},
        {QStringLiteral("admin-socket"),
         QStringLiteral("The socket the harness's root sessions use (default: the configuration's)."),
         QStringLiteral("PATH")},
        {QStringLiteral("fault-at"), QStringLiteral("Run --fault-command at second S."), QStringLiteral("S")},
        {QStringLiteral("fault-command"),
         QStringLiteral("A shell command that harms the servers, e.g. \"scripts/galera kill 3\"."),
         QStringLiteral("CMD")},
    });
    // process() handles --help and unknown options itself, printing and exiting before anything
    // below runs.
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        refuse(parser, QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));

    SoakOptions options;
    // The struct's own defaults serve as fallbacks, so an absent --kiosks keeps the value
    // SoakOptions starts with.
    options.kiosks = wholeNumber(parser, QStringLiteral("kiosks"), options.kiosks, 1);
    options.seconds = wholeNumber(parser, QStringLiteral("seconds"), options.seconds, 1);
    options.killLockHolder = parser.isSet(QStringLiteral("kill-lock-holder"));
    options.killAtCommit = parser.isSet(QStringLiteral("kill-at-commit"));
    const bool aimed = options.killLockHolder || options.killAtCommit;
    // An aim without --kill-every means a kill every 200 ms; with no aim the fallback 0 means no
    // kills. A given value must be 1 or more, so 0 cannot be given explicitly.
    options.killEveryMs = wholeNumber(parser, QStringLiteral("kill-every"), aimed ? 200 : 0, 1);
    // The fallback -1 means no restart; a given value may be 0, the run's first second. With
    // --seconds 60, --restart-at 59 passes and 60 is refused.
    options.restartAtSecond = wholeNumber(parser, QStringLiteral("restart-at"), -1, 0);
    if (options.restarts() && options.restartAtSecond >= options.seconds)
        refuse(parser, QStringLiteral("--restart-at must fall within the run's --seconds."));
    // An absent or empty mode keeps the default restartMode.
    const QString mode = parser.value(QStringLiteral("restart-mode"));
    if (mode == QLatin1String("sigkill"))
        options.restartMode = SoakOptions::RestartMode::Sigkill;
    else if (mode == QLatin1String("freeze"))
        options.restartMode = SoakOptions::RestartMode::Freeze;
    else if (!mode.isEmpty() && mode != QLatin1String("clean"))
        refuse(parser, QStringLiteral("--restart-mode is clean or sigkill, not '%1'.").arg(mode));
    options.freezeSeconds = wholeNumber(parser, QStringLiteral("freeze-seconds"), options.freezeSeconds, 1);
    options.keep = parser.isSet(QStringLiteral("keep"));
    options.verbose = parser.isSet(QStringLiteral("verbose"));
    options.spread = parser.isSet(QStringLiteral("spread"));
    options.adminSocket = parser.value(QStringLiteral("admin-socket"));
    options.faultAtSecond = wholeNumber(parser, QStringLiteral("fault-at"), -1, 0);
    options.faultCommand = parser.value(QStringLiteral("fault-command"));
    // Both or neither: a time without a command, or a command without a time, is refused.
    if ((options.faultAtSecond >= 0) != !options.faultCommand.isEmpty())
        refuse(parser, QStringLiteral("--fault-at and --fault-command go together."));
    // An absent fault time, -1, passes the first test; a fault may not share a run with a restart.
    if (options.faultAtSecond >= options.seconds || (options.faultAtSecond >= 0 && options.restarts()))
        refuse(parser, QStringLiteral("--fault-at must fall within the run, and not beside --restart-at."));
    // A given seed is parsed as an int, so it ranges from 0 to the int maximum. Otherwise the
    // clock's milliseconds modulo 1,000,000 give a seed from 0 to 999,999.
    options.seed = parser.isSet(QStringLiteral("seed")) ? quint32(wholeNumber(parser, QStringLiteral("seed"), 0, 0))
                                                        : quint32(QDateTime::currentMSecsSinceEpoch() % 1000000);
    return options;
}
