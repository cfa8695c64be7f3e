#pragma once

#include "Attempt.h"
#include "Killer.h"

#include <optional>
#include <vector>

// What the run did, printed after it: outcomes, rates, times, kills and the
// restart. The checks print their own findings.
namespace SoakReport {

// Counts per operation and outcome, each with the p50 and p99 of its time.
void printOutcomes(const std::vector<Attempt>& attempts);

// Postings per second and the p50 and p99 of a posting's time.
void printPostings(const std::vector<Attempt>& attempts, double runMs);

// Kills per aim, and what the killed kiosk's operation was told.
void printKills(const Killer& killer, const std::vector<Attempt>& attempts);

struct Restart
{
    double beganMs = 0;
    double backMs = 0; // when scripts/devdb start returned
};
// Per kiosk: its longest time without a posting over the whole run, and the
// longest such time that the restart falls into.
void printGaps(const std::vector<Attempt>& attempts, int kiosks, double runMs, const std::optional<Restart>& restart);

// The p-th percentile (0 to 100) of the values; 0 for none.
double percentile(std::vector<double> values, double p);

} // namespace SoakReport
