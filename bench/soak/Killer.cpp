#include "Killer.h"

#include "AdminSql.h"
#include "core/data/Database.h"
#include "core/posting/NumberingLock.h"

#include <QSqlQuery>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Between two looks at the server: often enough to find a short commit,
// seldom enough to leave the two cores to the kiosks and the server.
constexpr auto kPollPause = 200us;

// How long the harness holds every commit back while it waits for a kiosk's.
constexpr double kHoldCommitsMs = 150;

} // namespace

QString killAimName(KillAim aim)
{
    switch (aim) {
    case KillAim::RandomKiosk:
        return QStringLiteral("random kiosk session");
    case KillAim::LockHolder:
        return QStringLiteral("numbering lock holder");
    case KillAim::HeldCommit:
        return QStringLiteral("COMMIT held back");
    case KillAim::CommitInFlight:
        return QStringLiteral("COMMIT in flight");
    }
    return QStringLiteral("unnamed aim");
}

std::optional<ConnectionRegistry::Target> findKioskCommit(Database& admin, const QString& kioskUser, RunState& state,
                                                          double untilMs, CommitSeen seen)
{
    // A commit that got past the hold before it began shows as COMMIT too,
    // finishing; only one that waits for the hold has not committed.
    const QString waiting = seen == CommitSeen::HeldBack ? QStringLiteral("Waiting for backup lock") : QString();
    while (state.elapsedMs() < untilMs && !state.over()) {
        Result<QSqlQuery> committing =
            admin.query(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                       "WHERE USER = ? AND INFO = 'COMMIT' AND (? = '' OR STATE = ?)"),
                        {kioskUser, boundText(waiting), boundText(waiting)});
        while (committing && committing->next()) {
            const quint64 id = committing->value(0).toULongLong();
            const int kiosk = state.connections.kioskOf(id);
            if (kiosk >= 0)
                return ConnectionRegistry::Target{kiosk, id};
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return std::nullopt;
}

bool holdCommits(Database& admin)
{
    if (!admin.exec(QStringLiteral("BACKUP STAGE START"))) {
        // A stage left open before would refuse a new one.
        releaseCommits(admin);
        return false;
    }
    if (admin.exec(QStringLiteral("BACKUP STAGE BLOCK_COMMIT")))
        return true;
    releaseCommits(admin);
    return false;
}

void releaseCommits(Database& admin)
{
    (void)admin.exec(QStringLiteral("BACKUP STAGE END"));
}

Killer::Killer(const KioskConfig& config, const SoakOptions& options, RunState& state)
    : m_config(config), m_everyMs(options.killEveryMs), m_state(state), m_rng(options.seed ^ 0x5eedu)
{
    m_aims.push_back(KillAim::RandomKiosk);
    if (options.killLockHolder)
        m_aims.push_back(KillAim::LockHolder);
    if (options.killAtCommit) {
        m_aims.push_back(KillAim::HeldCommit);
        m_aims.push_back(KillAim::CommitInFlight);
    }
}

void Killer::run()
{
    Database admin(AdminSql::settings(m_config), QStringLiteral("soak-killer"));
    m_admin = &admin;
    double nextMs = m_everyMs;
    for (size_t tick = 0; !m_state.over(); ++tick) {
        while (m_state.elapsedMs() < nextMs && !m_state.over())
            std::this_thread::sleep_for(1ms);
        if (m_state.over())
            break;
        const double untilMs = nextMs + m_everyMs;
        nextMs = untilMs;
        const KillAim aim = m_aims[tick % m_aims.size()];
        std::optional<Found> found;
        switch (aim) {
        case KillAim::RandomKiosk:
            found = m_state.connections.random(m_rng);
            if (found)
                kill(aim, *found);
            break;
        case KillAim::LockHolder:
            found = findLockHolder(untilMs);
            if (found)
                kill(aim, *found);
            break;
        case KillAim::CommitInFlight:
            found = findKioskCommit(*m_admin, m_config.database.user, m_state, untilMs, CommitSeen::Running);
            if (found)
                kill(aim, *found);
            break;
        case KillAim::HeldCommit:
            found = killHeldCommit(untilMs); // kills inside, while the commits are held
            break;
        }
        if (!found)
            ++m_missed[int(aim)];
    }
    m_admin = nullptr;
}

std::optional<Killer::Found> Killer::findLockHolder(double untilMs)
{
    while (m_state.elapsedMs() < untilMs && !m_state.over()) {
        Result<QSqlQuery> holder =
            m_admin->query(QStringLiteral("SELECT IS_USED_LOCK(?)"), {NumberingLock::defaultName()});
        if (holder && holder->next() && !holder->value(0).isNull()) {
            const quint64 id = holder->value(0).toULongLong();
            const int kiosk = m_state.connections.kioskOf(id);
            if (kiosk >= 0)
                return Found{kiosk, id};
        }
        std::this_thread::sleep_for(kPollPause);
    }
    return std::nullopt;
}

std::optional<Killer::Found> Killer::killHeldCommit(double untilMs)
{
    // Killed while it waits at COMMIT, a kiosk's transaction never commits and
    // the kiosk sees its connection drop during the commit.
    if (!holdCommits(*m_admin))
        return std::nullopt;
    const std::optional<Found> found =
        findKioskCommit(*m_admin, m_config.database.user, m_state, qMin(untilMs, m_state.elapsedMs() + kHoldCommitsMs),
                        CommitSeen::HeldBack);
    if (found) {
        kill(KillAim::HeldCommit, *found);
        // Released before the killed session has ended, the commit could still
        // go through; this aim is the commit that never happens.
        waitUntilGone(found->id, m_state.elapsedMs() + kHoldCommitsMs);
    }
    releaseCommits(*m_admin);
    return found;
}

void Killer::waitUntilGone(quint64 id, double untilMs)
{
    while (m_state.elapsedMs() < untilMs) {
        Result<QSqlQuery> left =
            m_admin->query(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id});
        if (!left || !left->next() || left->value(0).toInt() == 0)
            return;
        std::this_thread::sleep_for(kPollPause);
    }
}

void Killer::kill(KillAim aim, const Found& found)
{
    Kill kill;
    kill.atMs = m_state.elapsedMs();
    kill.aim = aim;
    kill.kiosk = found.kiosk;
    kill.connectionId = found.id;
    // Unknown thread (1094): the session ended before the kill reached it.
    kill.delivered = m_admin->exec(QStringLiteral("KILL CONNECTION ?"), {QVariant(found.id)}).ok();
    m_kills.push_back(kill);
}
