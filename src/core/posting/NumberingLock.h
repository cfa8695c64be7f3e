#pragma once

#include "core/data/Result.h"

#include <QString>

class Database;

// The server-wide named lock that serialises transaction numbering across all
// kiosks. The server drops it by itself when the session that holds it ends,
// so a kiosk that dies cannot keep it.
class NumberingLock
{
public:
    static QString defaultName();

    explicit NumberingLock(Database& db, QString name = defaultName());
    ~NumberingLock();
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;

    // Waits at most `waitSeconds` for the lock. A timeout is an error with
    // busyMessage() as its text.
    Result<void> acquire(int waitSeconds);

    // Gives the lock back. When the server cannot be told, the connection is
    // closed so that the server ends the session and drops the lock itself.
    void release();

    // The session that held the lock is gone (its connection was closed or
    // lost), and the lock with it.
    void forget() { m_held = false; }

    bool isHeld() const { return m_held; }
    const QString& name() const { return m_name; }

    static QString busyMessage();

private:
    Database& m_db;
    QString m_name;
    bool m_held = false;
};
