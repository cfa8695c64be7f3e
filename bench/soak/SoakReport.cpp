/*
 * Turns the kiosks' recorded attempts into printed tables on stdout: counts and time percentiles
 * per operation and outcome, posting rates over the whole run and per ten-second window, what each
 * delivered kill hit, and each kiosk's longest stretch without a posting. A posting is an attempt
 * whose operation moves money and whose verdict is Posted; the posting, window and gap tables look
 * only at those. The functions only read the vectors they are given, and the order of the attempts
 * matters only when a kill's moment falls inside two attempts of the same kiosk.
 */
#include "SoakReport.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace SoakReport {

namespace {

bool isPosting(const Attempt& attempt)
{
    return movesMoney(attempt.operation) && attempt.verdict == Verdict::Posted;
}

// The kiosk's operation that was running when its session was killed.
const Attempt* victimOf(const Kill& kill, const std::vector<Attempt>& attempts)
{
    // Takes the first attempt in vector order from the killed kiosk whose span contains the kill's
    // moment, counting both ends; none means the kiosk was between operations.
    for (const Attempt& attempt : attempts) {
        if (attempt.kiosk == kill.kiosk && attempt.startedMs <= kill.atMs && kill.atMs <= attempt.endedMs())
            return &attempt;
    }
    return nullptr;
}

} // namespace

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank: with 10 values p = 99 gives ceil(9.9) = 10, the largest, and p = 50 gives 5,
    // the fifth smallest; the clamp turns p = 0 into the smallest and keeps p above 100 on the
    // largest.
    const size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void printOutcomes(const std::vector<Attempt>& attempts)
{
    // Keyed by the operation's number and then the outcome's name, so the rows print sorted by
    // operation and, within one, by outcome.
    std::map<std::pair<int, QString>, std::vector<double>> groups;
    for (const Attempt& attempt : attempts)
        groups[{int(attempt.operation), attempt.outcomeName()}].push_back(attempt.durationMs);
    std::printf("\nOutcomes, as the services told the kiosks\n");
    std::printf("  %-16s %-32s %8s %9s %9s\n", "operation", "outcome", "count", "p50 ms", "p99 ms");
    for (const auto& [key, times] : groups) {
        std::printf("  %-16s %-32s %8zu %9.1f %9.1f\n", qPrintable(operationName(Operation(key.first))),
                    qPrintable(key.second), times.size(), percentile(times, 50), percentile(times, 99));
    }
}

void printPostings(const std::vector<Attempt>& attempts, double runMs)
{
    std::vector<double> times;
    int reconnected = 0;
    for (const Attempt& attempt : attempts) {
        if (!isPosting(attempt))
            continue;
        times.push_back(attempt.durationMs);
        if (attempt.reconnectedInside)
            ++reconnected;
    }
    std::printf("\nPostings: %zu in %.1f s, %.1f per second; posting time p50 %.1f ms, p99 %.1f ms\n", times.size(),
                runMs / 1000.0, double(times.size()) / (runMs / 1000.0), percentile(times, 50), percentile(times, 99));
    // Per ten seconds, so that a posting that slows down as the ledger grows shows.
    constexpr double kWindowMs = 10000;
    std::map<int, std::vector<double>> windows;
    for (const Attempt& attempt : attempts) {
        if (isPosting(attempt))
            windows[int(attempt.endedMs() / kWindowMs)].push_back(attempt.durationMs);
    }
    for (const auto& [window, inWindow] : windows) {
        // The map is ordered, so once one window starts at or after the run's end, all later ones
        // do too.
        if (window * kWindowMs >= runMs)
            break; // the operations that ended after the run's last second
        // The last window can be short: with runMs 65 000, window 6 runs from 60 to 65 s and its
        // rate divides by 5 s, not 10.
        std::printf("  %3.0f-%3.0f s: %6zu postings, %6.1f per second, p50 %6.1f ms, p99 %6.1f ms\n",
                    window * kWindowMs / 1000.0, std::min(runMs, (window + 1) * kWindowMs) / 1000.0, inWindow.size(),
                    double(inWindow.size()) / (std::min(kWindowMs, runMs - window * kWindowMs) / 1000.0),
                    percentile(inWindow, 50), percentile(inWindow, 99));
    }
    if (reconnected > 0)
        std::printf("  %d of them reopened the connection inside the service (after a lost lock request or a "
                    "lost commit) and posted on the new session\n",
                    reconnected);
}

void printKills(const Killer& killer, const std::vector<Attempt>& attempts)
{
    std::printf("\nKills (KILL CONNECTION)\n");
    for (KillAim aim : killer.aims()) {
        int delivered = 0;
        int gone = 0;
        QMap<QString, int> victims;
        for (const Kill& kill : killer.kills()) {
            if (kill.aim != aim)
                continue;
            // A kill that was not delivered counts as a session already gone and is not matched to
            // any attempt.
            if (!kill.delivered) {
                ++gone;
                continue;
            }
            ++delivered;
            const Attempt* victim = victimOf(kill, attempts);
            QString told = QStringLiteral("between operations");
            if (victim) {
                told = operationName(victim->operation) + QStringLiteral(" ") + victim->outcomeName();
                if (victim->reconnectedInside)
                    told += QStringLiteral(" (the service reconnected)");
            }
            // Victims are grouped by the text they were told; QMap prints the groups sorted by
            // that text.
            ++victims[told];
        }
        std::printf("  %-22s %5d killed, %4d sessions already gone, %4d ticks found no target\n",
                    qPrintable(killAimName(aim)), delivered, gone, killer.missed(aim));
        for (auto it = victims.cbegin(); it != victims.cend(); ++it)
            std::printf("      %5d  %s\n", it.value(), qPrintable(it.key()));
    }
}

void printGaps(const std::vector<Attempt>& attempts, int kiosks, double runMs, const std::optional<Restart>& restart)
{
    std::printf("\nGaps between postings, per kiosk\n");
    for (int k = 0; k < kiosks; ++k) {
        // The run's start and end count as postings: a kiosk that never posts has one gap, the whole run.
        std::vector<double> ends{0.0, runMs};
        double longestWait = 0; // the longest a holder waited for one answer, whatever it was
        for (const Attempt& attempt : attempts) {
            if (attempt.kiosk == k && isPosting(attempt))
                ends.push_back(attempt.endedMs());
            // Every attempt of the kiosk counts here, whatever its verdict, unlike the postings
            // above.
            if (attempt.kiosk == k)
                longestWait = std::max(longestWait, attempt.durationMs);
        }
        std::sort(ends.begin(), ends.end());
        double longest = 0;
        double aroundRestart = 0;
        for (size_t i = 1; i < ends.size(); ++i) {
            const double gap = ends[i] - ends[i - 1];
            // The gap counts as around the restart when it overlaps the span from beganMs to
            // backMs at all, touching ends included.
            longest = std::max(longest, gap);
            // A gap the restart falls into: the kiosk could not post while the server was away.
            if (restart && ends[i] >= restart->beganMs && ends[i - 1] <= restart->backMs)
                aroundRestart = std::max(aroundRestart, gap);
        }
        // The two run-boundary entries are not postings, hence the count less two.
        std::printf("  kiosk %d: %zu postings, longest gap %.2f s, longest single wait %.2f s", k + 1, ends.size() - 2,
                    longest / 1000.0, longestWait / 1000.0);
        if (restart)
            std::printf(", longest gap around the restart %.2f s (the server was away %.2f s)", aroundRestart / 1000.0,
                        (restart->backMs - restart->beganMs) / 1000.0);
        std::printf("\n");
    }
}

} // namespace SoakReport
