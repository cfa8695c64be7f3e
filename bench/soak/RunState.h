#pragma once

#include <QDate>
#include <QTime>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

// What the kiosk threads, the killer and the conductor share during a run.

// The day the kiosks' clocks and server sessions show. The run numbers its
// rows on days of its own, far from any real day, and moves to the next day
// before one day's numbers (9,999 transactions, 999 shop orders) run out.
class RunDay
{
public:
    // Before 11:00, so the shop's midday cut-off never closes.
    static inline const QTime kTimeOfDay{10, 0, 0};

    void set(const QDate& day) { m_julianDay.store(day.toJulianDay()); }
    QDate current() const { return QDate::fromJulianDay(m_julianDay.load()); }

private:
    std::atomic<qint64> m_julianDay{0};
};

// The server session of each kiosk, as the kiosk last saw it: what the killer aims at.
class ConnectionRegistry
{
public:
    explicit ConnectionRegistry(int kiosks) : m_ids(size_t(kiosks), 0) {}

    void record(int kiosk, quint64 id);
    // The kiosk whose recorded session this is, or -1.
    int kioskOf(quint64 id) const;

    struct Target
    {
        int kiosk = -1;
        quint64 id = 0;
    };
    // A kiosk with a session, chosen at random.
    std::optional<Target> random(std::mt19937& rng) const;

private:
    mutable std::mutex m_mutex;
    std::vector<quint64> m_ids;
};

class RunState
{
public:
    RunState(int kiosks, int seconds);

    // Milliseconds since the run began.
    double elapsedMs() const;
    bool over() const { return std::chrono::steady_clock::now() >= m_deadline; }

    RunDay day;
    ConnectionRegistry connections;

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_deadline;
};
