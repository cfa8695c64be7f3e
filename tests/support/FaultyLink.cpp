/*
 * Relays TCP between clients and a database server on a loopback port and breaks the link on
 * demand. A background thread in run accepts clients, opens one server connection per client, and
 * copies bytes both ways through relay. Tests can close all pairs now, fail the next COMMIT a
 * client sends, hold traffic with stall until resume, and make the listener refuse later
 * connections. armCommit's settings are shared under m_mutex; the other switches are read by the
 * relay thread on each round, and pipe writes wake its poll.
 */
#include "FaultyLink.h"

#include <QtGlobal>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Port 0 leaves the choice of port to the kernel, as the constructor uses it.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Repeats partial sends until every byte is out; MSG_NOSIGNAL keeps a closed peer from raising
// SIGPIPE, and any failed or zero-byte send returns false.
bool sendAll(int socket, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Whether the client's bytes hold the text command COMMIT. Each packet is a
// 3-byte length, a sequence byte and the payload; a COMMIT is COM_QUERY (0x03)
// and the statement, in any case, alone or first of several ("COMMIT; ...").
// The driver sends the closing of finished statements, which get no answer,
// just before it, in the same segment.
bool holdsCommit(const char* data, ssize_t size)
{
    // The statement is compared case-insensitively over six bytes. For example, a payload of 0x03
    // followed by COMMIT has length 7 and matches exactly; a longer payload matches only if a
    // semicolon follows, so COMMITTED does not match. A packet that runs past the end of the
    // buffer fails the bounds test, and the walk then ends.
    static const char kCommit[] = "commit";
    const ssize_t length = sizeof(kCommit) - 1;
    ssize_t at = 0;
    while (at + 4 <= size) {
        const auto* header = reinterpret_cast<const unsigned char*>(data + at);
        const ssize_t payload = header[0] | (header[1] << 8) | (header[2] << 16);
        if (payload >= 1 + length && at + 4 + payload <= size && header[4] == 0x03 &&
            strncasecmp(data + at + 5, kCommit, static_cast<size_t>(length)) == 0 &&
            (payload == 1 + length || data[at + 5 + length] == ';'))
            return true;
        at += 4 + payload;
    }
    return false;
}
} // namespace

// SO_REUSEADDR lets a new link bind even while old sockets linger; the chosen port is read back
// for clients to connect to.
FaultyLink::FaultyLink(int serverPort) : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(0);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 16) != 0)
        qFatal("the faulty link cannot listen: %s", std::strerror(errno));
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (::pipe(m_wakeup) != 0)
        qFatal("the faulty link has no wake-up pipe");
    m_thread = std::thread([this] { run(); });
}

// The pairs are closed only after the join, once the relay thread no longer uses them.
FaultyLink::~FaultyLink()
{
    m_stop = true;
    (void)!::write(m_wakeup[1], "x", 1);
    m_thread.join();
    for (Pair& pair : m_pairs)
        closePair(pair);
    ::close(m_listener);
    ::close(m_wakeup[0]);
    ::close(m_wakeup[1]);
}

// Applies to the next COMMIT only, since relay resets the fate to Pass once it uses it; clearing
// m_broken lets a test see whether this arming fired.
void FaultyLink::armCommit(AtCommit fate, bool refuseAfterwards)
{
    std::lock_guard lock(m_mutex);
    m_fate = fate;
    m_refuseAfterwards = refuseAfterwards;
    m_broken = false;
}

// Refusing is switched on before the break so a reconnect right after it is already refused.
void FaultyLink::breakNow(bool refuseAfterwards)
{
    if (refuseAfterwards)
        m_refusing = true;
    // The caller spins until the relay thread clears the flag, which it does only after closing
    // and forgetting every pair.
    m_breakNow = true;
    (void)!::write(m_wakeup[1], "x", 1);
    // Broken once the relay thread has seen it.
    while (m_breakNow)
        std::this_thread::yield();
}

void FaultyLink::stall()
{
    // While stalled, run stops polling pair descriptors, so nothing is relayed; the wake-up makes
    // it rebuild its poll set now.
    m_stalled = true;
    (void)!::write(m_wakeup[1], "x", 1);
}

void FaultyLink::resume()
{
    // A COMMIT held by a Stall fate is sent to its server first, from the caller's thread, before
    // relaying resumes.
    if (!m_held.empty()) {
        sendAll(m_heldPair, m_held.data(), ssize_t(m_held.size()));
        m_held.clear();
    }
    m_stalled = false;
    (void)!::write(m_wakeup[1], "x", 1);
}

void FaultyLink::run()
{
    while (!m_stop) {
        if (m_breakNow) {
            for (Pair& pair : m_pairs)
                closePair(pair);
            m_pairs.clear();
            m_breakNow = false;
        }
        // Entry 0 is the wake-up pipe and entry 1 the listener; pair i follows at 2+2i (client)
        // and 3+2i (server).
        std::vector<pollfd> watched = {{m_wakeup[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Pair& pair : m_pairs) {
            if (m_stalled)
                break;
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), 200) <= 0)
            continue;
        // Draining the pipe keeps a past wake-up from making every later poll return at once.
        if (watched[0].revents & POLLIN) {
            char drained[64];
            (void)!::read(m_wakeup[0], drained, sizeof drained);
        }
        if (watched[1].revents & POLLIN)
            accept();
        // The size guard skips pairs with no poll entries, those accepted during this round or
        // present while stalled.
        for (size_t i = 0; i < m_pairs.size() && 2 + 2 * i + 1 < watched.size(); ++i) {
            Pair& pair = m_pairs[i];
            bool open = true;
            if (watched[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))
                open = relay(pair, true);
            if (open && (watched[3 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                open = relay(pair, false);
            if (!open)
                closePair(pair);
        }
        // Closed pairs have client set to -1 and are removed only here, after the index-based
        // loop.
        std::erase_if(m_pairs, [](const Pair& pair) { return pair.client < 0; });
    }
}

void FaultyLink::accept()
{
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0)
        return;
    // While refusing, a client is accepted and closed at once, so it sees the connection drop
    // rather than hang.
    if (m_refusing) {
        ::close(client);
        return;
    }
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(m_serverPort);
    // A blocking connect to the real server; if it fails, the client is closed too.
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(server);
        ::close(client);
        return;
    }
    // TCP_NODELAY on both sides keeps small protocol packets from waiting to be batched.
    const int yes = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    m_pairs.push_back({client, server});
    ++m_accepted;
}

bool FaultyLink::relay(Pair& pair, bool fromClient)
{
    char buffer[65536];
    const int from = fromClient ? pair.client : pair.server;
    const int to = fromClient ? pair.server : pair.client;
    const ssize_t size = ::recv(from, buffer, sizeof buffer, 0);
    if (size <= 0)
        return false;
    // Only the client-to-server direction is searched for a COMMIT.
    if (fromClient && holdsCommit(buffer, size)) {
        AtCommit fate;
        bool refuse;
        {
            std::lock_guard lock(m_mutex);
            fate = m_fate;
            refuse = m_refuseAfterwards;
            m_fate = AtCommit::Pass;
        }
        // The pair stays open while the COMMIT bytes wait in m_held for resume().
        if (fate == AtCommit::Stall) {
            // Held until resume(), then relayed as it came.
            m_stalled = true;
            m_held = std::string(buffer, static_cast<size_t>(size));
            m_heldPair = pair.server;
            m_broken = true;
            return true;
        }
        // Every other fate ends the pair; only DropResponse lets the COMMIT reach the server,
        // reading and discarding at most one chunk of its answer within five seconds.
        if (fate != AtCommit::Pass) {
            if (refuse)
                m_refusing = true;
            if (fate == AtCommit::DropResponse) {
                // The server gets the COMMIT and answers; the answer is lost.
                sendAll(to, buffer, size);
                pollfd answer{pair.server, POLLIN, 0};
                if (::poll(&answer, 1, 5000) > 0)
                    (void)::recv(pair.server, buffer, sizeof buffer, 0);
            }
            // Marks that the armed fate fired, for the test to check.
            m_broken = true;
            return false;
        }
    }
    return sendAll(to, buffer, size);
}

void FaultyLink::closePair(Pair& pair)
{
    if (pair.client >= 0)
        ::close(pair.client);
    if (pair.server >= 0)
        ::close(pair.server);
    // -1 marks the pair for removal and makes a second close a no-op.
    pair.client = pair.server = -1;
}
