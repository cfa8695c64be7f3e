/*
 * Restarts, kills or freezes the database server that scripts/devdb runs, and reports how long the
 * server was away. forConfig asks the script for its socket, compares it with the socket the kiosk
 * configuration names, and keeps the socket's folder, where the server's pid file lies. run() then
 * takes one of three paths. Freeze stops and later resumes the process with signals. Clean asks
 * the script to stop, while sigkill kills the process and waits until it is gone; both then ask
 * the script to start. Every step appends what it saw to the outcome's log.
 */
#include "ServerRestart.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

// The script's path is fixed at build time from the source folder, so the harness uses the tree's
// own script whatever its working folder.
const QString kScript = QStringLiteral(LUMORA_SOURCE_DIR "/scripts/devdb");

// canonicalFilePath() is empty for a path that does not exist, so the absolute path is used
// instead; two spellings of one socket, such as one through a symbolic link, then compare equal.
QString canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

// True while the process exists and is not a zombie waiting to be reaped.
bool processAlive(pid_t pid)
{
    // Signal 0 sends nothing and only asks whether the process exists and may be signalled; a
    // failure counts as gone.
    if (::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without a readable stat file the zombie check cannot be made, so a process that answered
    // signal 0 counts as alive.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the command name, which sits in parentheses and may itself contain
    // ')', hence the last one; in "123 (srv) Z 1 ..." the letter is two characters after ')'. Text
    // with no ')' counts as alive.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

} // namespace

ServerRestart::ServerRestart(QString script, QString folder, SoakOptions::RestartMode mode, int freezeSeconds)
    : m_script(std::move(script)), m_folder(std::move(folder)), m_mode(mode), m_freezeSeconds(freezeSeconds)
{}

ServerRestart ServerRestart::forConfig(const KioskConfig& config, SoakOptions::RestartMode mode, int freezeSeconds)
{
    QProcess socket;
    socket.start(kScript, {QStringLiteral("socket")});
    // The script gets ten seconds to print its socket; a timeout or a non-zero exit ends the
    // program through fail().
    if (!socket.waitForFinished(10000) || socket.exitCode() != 0)
        BenchSupport::fail(QStringLiteral("%1 socket did not answer.").arg(kScript));
    const QString devdbSocket = QString::fromLocal8Bit(socket.readAllStandardOutput()).trimmed();
    // An empty configured socket is refused as well, since there is then nothing to match against
    // the script's socket.
    if (config.database.socket.isEmpty() || canonical(devdbSocket) != canonical(config.database.socket))
        BenchSupport::fail(QStringLiteral("--restart-at restarts the server of scripts/devdb (socket %1), but the "
                                          "configuration names socket %2; set DEVDB_DIR and DEVDB_PORT to its server.")
                               .arg(devdbSocket, config.database.socket));
    // The socket's folder is the server's folder; serverPid() reads the pid file from it.
    return ServerRestart(kScript, QFileInfo(devdbSocket).absolutePath(), mode, freezeSeconds);
}

ServerRestart::Outcome ServerRestart::run() const
{
    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    // Freeze never calls the script: downMs is the time the process stood stopped, about
    // freezeSeconds, plus the signalling.
    if (m_mode == SoakOptions::RestartMode::Freeze) {
        outcome.ok = freezeServerProcess(outcome.log);
        outcome.downMs = double(timer.nsecsElapsed()) / 1e6;
        return outcome;
    }
    // The && on the next line skips start when stopping failed; downMs runs from the stop or kill
    // until start returns, so it includes the server's start-up.
    const bool stopped = m_mode == SoakOptions::RestartMode::Clean ? devdb(QStringLiteral("stop"), outcome.log)
                                                                   : killServerProcess(outcome.log);
    outcome.ok = stopped && devdb(QStringLiteral("start"), outcome.log);
    outcome.downMs = double(timer.nsecsElapsed()) / 1e6;
    return outcome;
}

bool ServerRestart::devdb(const QString& command, QString& log) const
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(m_script, {command});
    // Stop or start gets up to two minutes; output is collected even after a timeout, so the log
    // shows how far the script got.
    const bool finished = script.waitForFinished(120000);
    log += QString::fromLocal8Bit(script.readAll());
    if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        log += QStringLiteral("scripts/devdb %1 failed\n").arg(command);
        return false;
    }
    return true;
}

pid_t ServerRestart::serverPid(QString& log) const
{
    QFile pidFile(m_folder + QStringLiteral("/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        log += QStringLiteral("cannot read %1\n").arg(pidFile.fileName());
        return 0;
    }
    // A file that does not parse as a number gives 0, which the callers refuse like an unreadable
    // file.
    return pid_t(pidFile.readAll().trimmed().toLongLong());
}

bool ServerRestart::freezeServerProcess(QString& log) const
{
    const pid_t pid = serverPid(log);
    // A pid of 0 or below would address a process group and 1 is init, so only a pid above 1 read
    // from the file is signalled.
    if (pid <= 1 || ::kill(pid, SIGSTOP) != 0) {
        log += QStringLiteral("cannot stop the server process %1\n").arg(pid);
        return false;
    }
    log += QStringLiteral("stopped the server process %1 for %2 s\n").arg(pid).arg(m_freezeSeconds);
    QThread::sleep(static_cast<unsigned long>(m_freezeSeconds));
    // ok reports only whether SIGCONT was delivered; if it fails, the server stays stopped.
    return ::kill(pid, SIGCONT) == 0;
}

bool ServerRestart::killServerProcess(QString& log) const
{
    const pid_t pid = serverPid(log);
    if (pid <= 1 || ::kill(pid, SIGKILL) != 0) {
        log += QStringLiteral("cannot kill the server process %1\n").arg(pid);
        return false;
    }
    log += QStringLiteral("killed the server process %1 with SIGKILL\n").arg(pid);
    // Start must wait until the old process has ended; processAlive() counts a zombie as ended.
    // Polling every 20 ms, the loop gives up once more than 30,000 ms have been waited, after
    // 1,501 sleeps.
    for (int waited = 0; processAlive(pid); waited += 20) {
        if (waited > 30000) {
            log += QStringLiteral("the server process %1 is still there after 30 s\n").arg(pid);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}
