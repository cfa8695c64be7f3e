/*
 * Records the time of the last user input and checks it once a second, emitting idle() a single
 * time when the timeout has passed since then. New input re-arms the report. A timeout of zero or
 * less never starts the ticker, and check() then returns at once.
 */
#include "core/session/IdleWatch.h"

#include <QEvent>

IdleWatch::IdleWatch(const Clock& clock, int timeoutSeconds, QObject* parent)
    : QObject(parent), m_clock(clock), m_timeoutSeconds(timeoutSeconds), m_lastActivity(clock.now())
{
    if (m_timeoutSeconds > 0) {
        m_ticker.setInterval(1000);
        connect(&m_ticker, &QTimer::timeout, this, &IdleWatch::check);
        m_ticker.start();
    }
}

void IdleWatch::noteActivity()
{
    m_lastActivity = m_clock.now();
    m_reported = false;
}

void IdleWatch::check()
{
    if (m_timeoutSeconds <= 0 || m_reported)
        return;
    // For example, with a 60 s timeout and activity at 10:00:00, the first tick at or after
    // 10:01:00 emits. m_reported then stops repeats until noteActivity() runs again.
    if (m_lastActivity.secsTo(m_clock.now()) >= m_timeoutSeconds) {
        m_reported = true;
        emit idle();
    }
}

bool IdleWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        noteActivity();
        break;
    default:
        break;
    }
    // The filter only observes: every event, counted or not, goes on to its target unchanged.
    return QObject::eventFilter(watched, event);
}
