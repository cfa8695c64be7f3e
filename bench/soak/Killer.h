#pragma once

#include "RunState.h"
#include "SoakOptions.h"
#include "core/data/KioskConfig.h"

#include <QString>
#include <random>
#include <vector>

class Database;

// Where a kill is aimed.
enum class KillAim
{
    RandomKiosk,    // any kiosk's recorded session
    LockHolder,     // the session that holds the numbering lock
    HeldCommit,     // a kiosk session in COMMIT while the harness holds all commits back (it never commits)
    CommitInFlight, // a kiosk session seen in COMMIT without holding anything (it may have committed)
};

QString killAimName(KillAim aim);

enum class CommitSeen
{
    Running,  // any kiosk session in COMMIT
    HeldBack, // one that waits at COMMIT for holdCommits() to end
};

// Looks for a kiosk session (one the kiosks recorded, never another client's)
// in COMMIT, until `untilMs` of the run.
std::optional<ConnectionRegistry::Target> findKioskCommit(Database& admin, const QString& kioskUser, RunState& state,
                                                          double untilMs, CommitSeen seen);

// Holds every commit on the server back (a backup stage), so that a kiosk
// that reaches COMMIT waits there, visibly, until releaseCommits() or until
// the administrator's session ends.
bool holdCommits(Database& admin);
void releaseCommits(Database& admin);

struct Kill
{
    double atMs = 0;
    KillAim aim = KillAim::RandomKiosk;
    int kiosk = -1;
    quint64 connectionId = 0;
    bool delivered = false; // false: the session was gone before the kill reached it
};

// The thread that kills kiosk sessions as the server's administrator: every
// --kill-every milliseconds it takes the next aim in turn (a random kiosk
// always; the lock holder and the two commit aims when asked for), looks for
// a session that fits for at most the interval, and kills it with KILL
// CONNECTION. It stops when the run is over.
class Killer
{
public:
    Killer(const KioskConfig& config, const SoakOptions& options, RunState& state);

    void run();

    // Read once the thread has ended.
    const std::vector<Kill>& kills() const { return m_kills; }
    // Ticks of each aim that found no session to kill.
    int missed(KillAim aim) const { return m_missed[int(aim)]; }
    const std::vector<KillAim>& aims() const { return m_aims; }

private:
    using Found = ConnectionRegistry::Target;

    std::optional<Found> findLockHolder(double untilMs);
    std::optional<Found> killHeldCommit(double untilMs);
    void waitUntilGone(quint64 id, double untilMs);
    void kill(KillAim aim, const Found& found);

    const KioskConfig m_config;
    const int m_everyMs;
    RunState& m_state;
    std::vector<KillAim> m_aims;
    std::mt19937 m_rng;
    Database* m_admin = nullptr; // set while run() is on the killer's thread
    std::vector<Kill> m_kills;
    int m_missed[4] = {0, 0, 0, 0};
};
