#pragma once

#include "core/data/DatabaseRunner.h"

#include <QObject>
#include <QThread>

// The kiosk's database thread: every call of the windows that reaches the
// server runs here, one at a time, on the connection this thread opens and
// owns. While a call runs, the window's thread goes on: the running text
// moves, taps and keys are held back so that no second action starts, and
// after a moment "Mohon tunggu..." covers the active window.
class DatabaseThread final : public QObject, public DatabaseRunner
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatabaseThread)

public:
    // The notice shows when a call takes longer than this.
    static constexpr int kNoticeDelayMs = 300;
    static inline const QString kWaitText = QStringLiteral("Mohon tunggu...");

    DatabaseThread();
    ~DatabaseThread() override;

    void run(const std::function<void()>& work) override;

    bool isBusy() const { return m_depth > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QThread m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
    int m_depth = 0;
};
