// The load and fault harness. Kiosks run as threads, each with its own
// connection and the real services, and post quick payments, payment-form
// payments, transfers and shop orders for their holders for a while, as fast
// as they can; meanwhile their server sessions are killed and the server is
// restarted. Every outcome the services report is recorded, and afterwards
// the run's ledger rows are checked against each other and against what the
// kiosks were told. Exit status 0: no violation; 1: a violation or a failure;
// 2: bad usage.
//   bench_soak --config FILE [--kiosks N] [--seconds T] [--kill-every MS] [--kill-lock-holder]
//              [--kill-at-commit] [--restart-at S] [--restart-mode clean|sigkill] [--keep] [--seed N]
//              [--verbose]
#include "AdminSql.h"
#include "BenchSupport.h"
#include "Killer.h"
#include "LedgerChecks.h"
#include "MessageTally.h"
#include "RunAccounts.h"
#include "RunState.h"
#include "ServerRestart.h"
#include "SoakKiosk.h"
#include "SoakOptions.h"
#include "SoakReport.h"
#include "core/data/Database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Violations printed per check unless --verbose asks for all of them.
constexpr int kViolationsShown = 100;

void printPlan(const SoakOptions& options, const KioskConfig& config, const RunAccounts& run, const QDate& firstDay)
{
    std::printf("bench_soak: %d kiosk%s for %d s against %s (seed %u)\n", options.kiosks,
                options.kiosks == 1 ? "" : "s", options.seconds, qPrintable(config.database.socket), options.seed);
    if (options.killEveryMs > 0)
        std::printf("  a kiosk session killed every %d ms%s%s\n", options.killEveryMs,
                    options.killLockHolder ? ", in turn aimed at the numbering lock's holder" : "",
                    options.killAtCommit ? ", in turn aimed at a kiosk's COMMIT" : "");
    if (options.restarts())
        std::printf("  the server restarted (%s) at %d s\n", qPrintable(restartModeName(options.restartMode)),
                    options.restartAtSecond);
    std::printf("  run accounts %s0001 to %s%04zu, %s each; numbers on days of the run from %s\n",
                qPrintable(run.prefix()), qPrintable(run.prefix()), run.holders().size(),
                qPrintable(AmountFormat(QLatin1Char(',')).format(run.openingBalance())),
                qPrintable(firstDay.toString(Qt::ISODate)));
    std::fflush(stdout);
}

// Moves the kiosks to a fresh day before the current one runs out of numbers.
void moveOnWhenDayIsFull(Database& admin, RunState& state, std::vector<QDate>& runDays)
{
    const std::optional<RunDays::Use> use = RunDays::use(admin, state.day.current());
    if (!use || !RunDays::nearlyFull(*use))
        return;
    const QDate next = RunDays::firstUnused(admin, state.day.current().addDays(1));
    runDays.push_back(next);
    state.day.set(next);
    std::printf("  %.1f s: moving to the run day %s (%d transaction, %d order, %d session numbers used)\n",
                state.elapsedMs() / 1000.0, qPrintable(next.toString(Qt::ISODate)), use->transactions, use->orders,
                use->sessions);
    std::fflush(stdout);
}

// With --kill-at-commit the restart is aimed too: it waits, with every commit
// held back, until a kiosk stands in COMMIT, and takes the server away under
// it. That kiosk cannot ask the ledger afterwards: its outcome is unknown.
void catchACommit(Database& admin, const KioskConfig& config, RunState& state)
{
    if (!holdCommits(admin))
        return;
    const std::optional<ConnectionRegistry::Target> caught =
        findKioskCommit(admin, config.database.user, state, state.elapsedMs() + 1000, CommitSeen::HeldBack);
    if (caught) {
        std::printf("  %.1f s: the restart catches kiosk %d in COMMIT\n", state.elapsedMs() / 1000.0,
                    caught->kiosk + 1);
        return; // the hold ends with the server
    }
    releaseCommits(admin);
}

SoakReport::Restart restartServer(const ServerRestart& restart, RunState& state, bool& failed)
{
    SoakReport::Restart times;
    times.beganMs = state.elapsedMs();
    std::printf("  %.1f s: restarting the server\n", times.beganMs / 1000.0);
    std::fflush(stdout);
    const ServerRestart::Outcome outcome = restart.run();
    times.backMs = times.beganMs + outcome.downMs;
    std::printf("  %.1f s: %s after %.2f s\n%s", times.backMs / 1000.0,
                outcome.ok ? "the server is back" : "THE RESTART FAILED", outcome.downMs / 1000.0,
                qPrintable(outcome.log));
    std::fflush(stdout);
    failed = !outcome.ok;
    return times;
}

void printChecks(const LedgerChecks& checks, bool verbose)
{
    std::printf("\nChecks over the run's accounts and rows\n");
    for (const LedgerChecks::Check& check : checks.checks()) {
        if (check.violations.isEmpty()) {
            std::printf("  ok    %s (%d examined)\n", qPrintable(check.name), check.examined);
            continue;
        }
        std::printf("  FAIL  %s (%d examined, %lld violations)\n", qPrintable(check.name), check.examined,
                    static_cast<long long>(check.violations.size()));
        const qsizetype shown = verbose ? check.violations.size() : qMin(check.violations.size(), kViolationsShown);
        for (qsizetype i = 0; i < shown; ++i)
            std::printf("        VIOLATION: %s\n", qPrintable(check.violations.at(i)));
        if (shown < check.violations.size())
            std::printf("        ... and %lld more (--verbose prints all)\n",
                        static_cast<long long>(check.violations.size() - shown));
    }
    std::printf("\nOutcomeUnknown: %lld\n", static_cast<long long>(checks.unknownOutcomes().size()));
    for (const QString& line : checks.unknownOutcomes())
        std::printf("  %s\n", qPrintable(line));
}

void printMessages()
{
    const std::vector<MessageTally::Entry> messages = MessageTally::summary();
    if (messages.empty())
        return;
    std::printf("\nMessages of the kiosk code (count, first of its kind)\n");
    for (const MessageTally::Entry& entry : messages)
        std::printf("  %6d  %s\n", entry.count, qPrintable(entry.text.left(240)));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_soak"));
    const SoakOptions options = parseSoakOptions(QCoreApplication::arguments());
    const KioskConfig config = BenchSupport::loadConfig();
    KioskConfig adminConfig = config;
    if (!options.adminSocket.isEmpty())
        adminConfig.database.socket = options.adminSocket;
    MessageTally::install(options.verbose);
    std::optional<ServerRestart> restart;
    if (options.restarts())
        restart = ServerRestart::forConfig(config, options.restartMode, options.freezeSeconds);

    // The driver library is set up here, on the main thread, before any kiosk uses it.
    Database admin(AdminSql::settings(adminConfig), QStringLiteral("soak-admin"));
    if (Result<void> opened = admin.open(); !opened)
        BenchSupport::fail(opened.error().message);

    const RunAccounts run = RunAccounts::create(admin, config, options.kiosks, options.openingBalance);
    std::vector<QDate> runDays{RunDays::firstUnused(admin, RunDays::earliest())};
    printPlan(options, config, run, runDays.front());

    RunState state(options.kiosks, options.seconds);
    state.day.set(runDays.front());
    std::vector<std::unique_ptr<SoakKiosk>> kiosks;
    std::vector<std::thread> threads;
    const QList<DatabaseServer> servers = config.database.servers();
    for (int k = 0; k < options.kiosks; ++k) {
        KioskConfig kioskConfig = config;
        if (options.spread && servers.size() > 1) {
            QStringList turned;
            for (int i = 0; i < servers.size(); ++i) {
                const DatabaseServer& server = servers.at((k + i) % servers.size());
                turned << QStringLiteral("%1:%2").arg(server.host).arg(server.port);
            }
            kioskConfig.database.host = turned.join(QLatin1Char(','));
        }
        kiosks.push_back(std::make_unique<SoakKiosk>(k, kioskConfig, run.holders(), state, options.seed,
                                                     10 * options.openingBalance));
        threads.emplace_back(&SoakKiosk::run, kiosks.back().get());
    }
    std::unique_ptr<Killer> killer;
    if (options.killEveryMs > 0) {
        killer = std::make_unique<Killer>(adminConfig, options, state);
        threads.emplace_back(&Killer::run, killer.get());
    }

    // The conductor: the restart at its second, and a fresh day before one runs out of numbers.
    std::optional<SoakReport::Restart> restartTimes;
    bool restartFailed = false;
    double nextDayCheckMs = 0;
    while (!state.over()) {
        if (restart && !restartTimes && state.elapsedMs() >= options.restartAtSecond * 1000.0) {
            if (options.killAtCommit)
                catchACommit(admin, config, state);
            restartTimes = restartServer(*restart, state, restartFailed);
        }
        if (options.faultAtSecond >= 0 && !restartTimes && state.elapsedMs() >= options.faultAtSecond * 1000.0) {
            SoakReport::Restart times;
            times.beganMs = state.elapsedMs();
            std::printf("  %.1f s: %s\n", times.beganMs / 1000.0, qPrintable(options.faultCommand));
            const int status =
                QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), options.faultCommand});
            times.backMs = state.elapsedMs();
            restartFailed = status != 0;
            std::printf("  %.1f s: the fault command returned %d\n", times.backMs / 1000.0, status);
            restartTimes = times;
        }
        if (state.elapsedMs() >= nextDayCheckMs) {
            moveOnWhenDayIsFull(admin, state, runDays);
            nextDayCheckMs = state.elapsedMs() + 250;
        }
        std::this_thread::sleep_for(20ms);
    }
    for (std::thread& thread : threads)
        thread.join();
    const double runMs = options.seconds * 1000.0;

    std::vector<Attempt> attempts;
    bool failed = restartFailed;
    int printed = 0;
    int notPrinted = 0;
    for (const std::unique_ptr<SoakKiosk>& kiosk : kiosks) {
        attempts.insert(attempts.end(), kiosk->attempts().begin(), kiosk->attempts().end());
        printed += kiosk->receiptsPrinted();
        notPrinted += kiosk->receiptsNotPrinted();
        if (!kiosk->startupProblem().isEmpty()) {
            std::printf("A KIOSK NEVER SERVED: %s\n", qPrintable(kiosk->startupProblem()));
            failed = true;
        }
    }

    SoakReport::printOutcomes(attempts);
    SoakReport::printPostings(attempts, runMs);
    std::printf("  receipts printed after the postings: %d; not printed: %d\n", printed, notPrinted);
    if (killer)
        SoakReport::printKills(*killer, attempts);
    SoakReport::printGaps(attempts, options.kiosks, runMs, restartTimes);

    LedgerChecks checks(admin, run, runDays, attempts);
    checks.run();
    printChecks(checks, options.verbose);
    printMessages();

    if (options.keep) {
        std::printf("\nKept the run's rows: accounts %s*, run days %s to %s\n", qPrintable(run.prefix()),
                    qPrintable(runDays.front().toString(Qt::ISODate)),
                    qPrintable(runDays.back().toString(Qt::ISODate)));
    } else {
        run.remove(admin, runDays);
        std::printf("\nRemoved the run's accounts and rows\n");
    }

    const int violations = checks.violationCount();
    std::printf("\nbench_soak: %d violation%s%s\n", violations, violations == 1 ? "" : "s",
                failed ? "; the run itself failed (see above)" : "");
    return violations > 0 || failed ? 1 : 0;
}
