/*
 * Keeps, under one mutex, the connection id each kiosk last reported, indexed by kiosk number.
 * Other threads use it to map an id back to its kiosk or to pick a random known connection.
 * RunState times the run from the moment it is constructed.
 */
#include "RunState.h"

void ConnectionRegistry::record(int kiosk, quint64 id)
{
    const std::lock_guard guard(m_mutex);
    m_ids[size_t(kiosk)] = id;
}

int ConnectionRegistry::kioskOf(quint64 id) const
{
    const std::lock_guard guard(m_mutex);
    for (size_t k = 0; k < m_ids.size(); ++k) {
        // An id of 0 marks a kiosk with no recorded connection, so an id of 0 never maps to a
        // kiosk.
        if (m_ids[k] == id && id != 0)
            return int(k);
    }
    return -1;
}

std::optional<ConnectionRegistry::Target> ConnectionRegistry::random(std::mt19937& rng) const
{
    const std::lock_guard guard(m_mutex);
    std::vector<Target> known;
    for (size_t k = 0; k < m_ids.size(); ++k) {
        if (m_ids[k] != 0)
            known.push_back({int(k), m_ids[k]});
    }
    if (known.empty())
        return std::nullopt;
    // The pick is uniform over kiosks with a recorded id, so kiosks without one are never chosen.
    return known[std::uniform_int_distribution<size_t>(0, known.size() - 1)(rng)];
}

RunState::RunState(int kiosks, int seconds)
    : connections(kiosks), m_start(std::chrono::steady_clock::now()),
      m_deadline(m_start + std::chrono::seconds(seconds))
{}

double RunState::elapsedMs() const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
}
