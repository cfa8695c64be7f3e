#pragma once

#include "core/data/Amount.h"

#include <QStringList>

// The harness's command line.
struct SoakOptions
{
    enum class RestartMode
    {
        Clean,   // scripts/devdb stop, then start
        Sigkill, // kill -9 the server, then scripts/devdb start
        Freeze,  // stop the server (SIGSTOP) for freezeSeconds, then let it go on (SIGCONT)
    };

    int kiosks = 8;
    int seconds = 60;
    int killEveryMs = 0; // 0: no kills
    bool killLockHolder = false;
    bool killAtCommit = false;
    int restartAtSecond = -1; // -1: no restart
    RestartMode restartMode = RestartMode::Clean;
    int freezeSeconds = 60; // --restart-mode freeze
    bool keep = false;
    quint32 seed = 0;
    // Far more than a run spends. A posting whose connection the service
    // reopens itself (after a lost lock request) runs on a session with the
    // server's own date instead of the run's, whose balance leaves out the
    // run's rows; with this much money that changes no outcome. The payments
    // beyond the balance ask for ten times as much, which no session covers.
    Money openingBalance = 1'000'000'000;
    bool verbose = false;

    // On a cluster: the kiosks' server lists, each turned so that kiosk k
    // starts on server k; the administrator's socket (on one node); and a
    // fault of the operator's choosing (e.g. "scripts/galera kill 3") run
    // at a second of the run.
    bool spread = false;
    QString adminSocket;
    int faultAtSecond = -1;
    QString faultCommand;

    bool restarts() const { return restartAtSecond >= 0; }
};

// Reads the options; prints the usage and ends the program with status 2 on
// anything it does not understand.
SoakOptions parseSoakOptions(const QStringList& arguments);

QString restartModeName(SoakOptions::RestartMode mode);
