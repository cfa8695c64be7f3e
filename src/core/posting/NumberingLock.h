#pragma once

#include "core/data/Result.h"

#include <QString>

class Database;

// What serialises transaction numbering across all kiosks, and the
// transaction that takes the numbers: begin() takes the lock and starts the
// transaction, commit() commits and gives the lock back.
//
// On one server it is a server-wide named lock, taken before the transaction
// starts (in the same round trip); the server drops it by itself when the
// session that holds it ends, so a kiosk that dies cannot keep it. On a Galera
// cluster, which refuses named locks, it is the kind's row of the numbering
// table (db/20-cluster-numbering.sql), updated as the transaction's first
// write: the row lock orders the takers on one node, and the cluster's
// certification lets only one of two conflicting commits of different nodes
// through (the other fails with a Conflict error and runs again). The
// transaction's end releases the row.
class NumberingLock
{
public:
    // Transaction numbers (shop orders are taken under it too).
    static QString defaultName();
    // Login session numbers.
    static QString loginSessionName();

    explicit NumberingLock(Database& db, QString name = defaultName());
    ~NumberingLock();
    NumberingLock(const NumberingLock&) = delete;
    NumberingLock& operator=(const NumberingLock&) = delete;

    // Takes the lock, waiting at most `waitSeconds` (which becomes the
    // session's lock wait for rows too), and starts the transaction. A
    // timeout is an error of kind Busy with busyMessage() as its text. On
    // failure no transaction is left open and no lock held (a lost connection
    // is closed).
    Result<void> begin(int waitSeconds);

    // Commits the transaction and gives the lock back. On failure the lock is
    // still held: roll back and release().
    Result<void> commit();

    // Numbering by row: records the numbers taken in the open transaction
    // in lumora_numbers, whose primary key keeps two cluster nodes from both
    // committing one number. A number already there is a Conflict error (run
    // the posting again). Nothing to do with the named lock.
    Result<void> recordTaken(const QStringList& numbers);

    // Gives the lock back after a rollback. When the server cannot be told,
    // the connection is closed so that the server ends the session and drops
    // the lock itself.
    void release();

    // The session that held the lock is gone (its connection was closed or
    // lost), and the lock with it.
    void forget() { m_held = false; }

    bool isHeld() const { return m_held; }
    const QString& name() const { return m_name; }

    static QString busyMessage();
    static QString missingTable();

    // For the operator's check: whether numbering by row can work on the
    // connected server (the table and the rows of every kind are there).
    static Result<void> checkRows(Database& db);

private:
    // Numbering by row: updates the row, as the first write of the open
    // transaction, waiting at most the session's lock wait for another
    // taker on this node.
    Result<void> claim();

    Database& m_db;
    QString m_name;
    bool m_held = false;
    bool m_byRow = false;
};
