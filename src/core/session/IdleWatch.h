#pragma once

#include "core/session/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

// Notices when nobody has touched the kiosk for a while: any key, card
// character, mouse press or touch counts as activity. Installed on the
// application so input reaching any window counts.
class IdleWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IdleWatch)

public:
    // timeoutSeconds 0 turns the watch off.
    IdleWatch(const Clock& clock, int timeoutSeconds, QObject* parent = nullptr);

    void noteActivity();
    // Emits idle() once when the timeout has passed since the last activity.
    void check();
    int timeoutSeconds() const { return m_timeoutSeconds; }

signals:
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Clock& m_clock;
    int m_timeoutSeconds;
    QDateTime m_lastActivity;
    bool m_reported = false;
    QTimer m_ticker;
};
