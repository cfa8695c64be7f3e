/*
 * Plays an ESC/POS printer on a background thread: the constructor opens a loopback TCP listener
 * on a kernel-chosen port, or a pseudo-terminal pair, and then starts run. run polls the wake-up
 * pipe, the listener and every client descriptor; serve reads each one, appends the bytes to
 * m_received under the mutex, and answers every complete DLE EOT n request according to the
 * current condition. The destructor sets m_stop and writes to the pipe so that poll returns at
 * once, then joins before closing descriptors.
 */
#include "EscPosTestPrinter.h"

#include <QtGlobal>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr char kDle = 0x10;
// A request is three bytes: these two and the byte n.
const QByteArray kRealTimeStatus = QByteArrayLiteral("\x10\x04"); // DLE EOT, then n
} // namespace

// The move constructor is deleted, so returning the prvalue relies on guaranteed copy elision; the
// thread's captured this stays valid.
EscPosTestPrinter EscPosTestPrinter::onTcp()
{
    return EscPosTestPrinter(Kind::Tcp);
}

EscPosTestPrinter EscPosTestPrinter::onPseudoTerminal()
{
    return EscPosTestPrinter(Kind::PseudoTerminal);
}

EscPosTestPrinter::EscPosTestPrinter(Kind kind) : m_kind(kind)
{
    // Writing to this pipe wakes run's poll early instead of waiting out its one-second timeout.
    if (::pipe(m_wakeup) != 0)
        qFatal("the test printer has no wake-up pipe");
    if (kind == Kind::Tcp) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // sin_port stays zero, so the kernel picks a free port, which getsockname then reads back
        // into the target string.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0)
            qFatal("the test printer cannot listen: %s", std::strerror(errno));
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_target = QStringLiteral("tcp:127.0.0.1:%1").arg(ntohs(address.sin_port));
    } else {
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            qFatal("no pseudo-terminal for the test printer: %s", std::strerror(errno));
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        m_target = QStringLiteral("device:") + QString::fromLocal8Bit(name);
    }
    // Started last, after every descriptor run reads is set up.
    m_thread = std::thread([this] { run(); });
}

EscPosTestPrinter::~EscPosTestPrinter()
{
    m_stop = true;
    (void)!::write(m_wakeup[1], "x", 1);
    m_thread.join();
    for (const auto& [fd, pending] : m_pending)
        ::close(fd);
    for (const int fd : {m_listener, m_master, m_slave, m_wakeup[0], m_wakeup[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QByteArray EscPosTestPrinter::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void EscPosTestPrinter::sendUnasked(const QByteArray& bytes)
{
    if (m_master < 0 || ::write(m_master, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
        qFatal("the test printer could not send unasked bytes");
}

// Starts from 0x12 and adds condition bits for the n they belong to; for example, PaperOut gives
// 0x1a for n 1 and 0x7e for n 4, and any other n gets the plain 0x12.
QByteArray EscPosTestPrinter::answerTo(char n, Condition condition)
{
    // Bits 1 and 4 are always on in an answer.
    char answer = 0x12;
    switch (condition) {
    case Condition::Silent:
        return {};
    case Condition::NotAPrinter:
        return QByteArrayLiteral("?");
    case Condition::PaperPresent:
        break;
    case Condition::PaperNearEnd:
        if (n == 4)
            answer |= 0x0c;
        break;
    case Condition::PaperOut:
        if (n == 1)
            answer |= 0x08; // offline
        if (n == 4)
            answer |= 0x0c | 0x60; // near end and end
        break;
    case Condition::Offline:
        if (n == 1)
            answer |= 0x08;
        break;
    }
    return QByteArray(1, answer);
}

void EscPosTestPrinter::run()
{
    const int served = m_kind == Kind::Tcp ? m_listener : m_master;
    // operator[] inserts the master with an empty buffer, so the loop below watches it like a
    // client.
    if (m_kind == Kind::PseudoTerminal)
        m_pending[m_master];
    while (!m_stop) {
        std::vector<pollfd> watched = {{m_wakeup[0], POLLIN, 0}};
        if (m_kind == Kind::Tcp)
            watched.push_back({m_listener, POLLIN, 0});
        for (const auto& [fd, pending] : m_pending)
            watched.push_back({fd, POLLIN, 0});
        // A timeout or an interrupted poll just goes round again, so m_stop is rechecked at least
        // once a second.
        if (::poll(watched.data(), watched.size(), 1000) <= 0)
            continue;
        for (const pollfd& ready : watched) {
            if (!(ready.revents & (POLLIN | POLLHUP | POLLERR)) || ready.fd == m_wakeup[0])
                continue;
            if (ready.fd == m_listener) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    // The new client is watched from the next round on and counted for
                    // connections().
                    m_pending[client];
                    ++m_connections;
                }
            } else if (!serve(ready.fd) && ready.fd != served) {
                ::close(ready.fd);
                // Dropping the entry stops the closed client from being polled again; the
                // pseudo-terminal master is never dropped here.
                m_pending.erase(ready.fd);
            }
        }
    }
}

bool EscPosTestPrinter::serve(int fd)
{
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    {
        std::lock_guard lock(m_mutex);
        // Locked because received() copies this buffer from the test's thread.
        m_received.append(buffer, n);
    }
    QByteArray& pending = m_pending[fd];
    pending.append(buffer, n);
    qsizetype at;
    // A request counts only once its n byte has arrived; for example, pending "ab" then DLE EOT 1
    // gives at 2, an answer to 1, and the first five bytes removed. If no request start remains,
    // only a trailing DLE is kept, since the next read may begin with EOT; an incomplete request
    // keeps just its own bytes from DLE on.
    while ((at = pending.indexOf(kRealTimeStatus)) >= 0 && at + 2 < pending.size()) {
        const QByteArray answer = answerTo(pending.at(at + 2), m_condition);
        // A failed write closes the client; Silent writes nothing yet still consumes the request.
        if (!answer.isEmpty() && ::write(fd, answer.constData(), std::size_t(answer.size())) < 0)
            return false;
        pending.remove(0, at + 3);
    }
    // Only the start of a request is worth keeping for the next read.
    if (at < 0)
        pending = pending.endsWith(kDle) ? QByteArray(1, kDle) : QByteArray();
    else
        pending.remove(0, at);
    return true;
}
