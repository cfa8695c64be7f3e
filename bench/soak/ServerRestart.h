#pragma once

#include "SoakOptions.h"
#include "core/data/KioskConfig.h"

#include <QString>
#include <sys/types.h>

// Restarts the server that scripts/devdb runs (DEVDB_DIR, DEVDB_PORT of the
// environment), as an operator or a crash would.
class ServerRestart
{
public:
    // Ends the program unless scripts/devdb's server is the one the
    // configuration names (the same socket): the harness must not restart
    // any other server.
    static ServerRestart forConfig(const KioskConfig& config, SoakOptions::RestartMode mode, int freezeSeconds = 0);

    struct Outcome
    {
        bool ok = false;
        double downMs = 0; // from the first step until scripts/devdb start returned
        QString log;       // what the scripts said, and what failed
    };

    // clean: scripts/devdb stop, then start. sigkill: kill -9 of the server's
    // process (its pid file), wait until it is gone, then scripts/devdb start.
    // freeze: SIGSTOP the server process, wait, SIGCONT: a server that stops
    // answering without dropping anything.
    Outcome run() const;

private:
    ServerRestart(QString script, QString folder, SoakOptions::RestartMode mode, int freezeSeconds);

    bool devdb(const QString& command, QString& log) const;
    bool killServerProcess(QString& log) const;
    bool freezeServerProcess(QString& log) const;
    pid_t serverPid(QString& log) const;

    QString m_script;
    QString m_folder; // the server's folder: its socket and pid file
    SoakOptions::RestartMode m_mode;
    int m_freezeSeconds = 0;
};
