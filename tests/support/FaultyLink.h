#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP relay between the kiosk and the test server that can break the
// connection the moment the kiosk sends COMMIT: the network failing at the
// worst time, with a real server on the other side.
class FaultyLink
{
public:
    // What happens to a COMMIT once the link is armed.
    enum class AtCommit
    {
        Pass,         // relayed as usual
        DropRequest,  // the connection breaks before the server sees the COMMIT
        DropResponse, // the server commits, then the connection breaks before the kiosk hears it
        Stall,        // the COMMIT waits, and with it everything else: see stall()
    };

    // Relays 127.0.0.1:port() to 127.0.0.1:serverPort.
    explicit FaultyLink(int serverPort);
    ~FaultyLink();
    FaultyLink(const FaultyLink&) = delete;
    FaultyLink& operator=(const FaultyLink&) = delete;

    int port() const { return m_port; }

    // Breaks the next COMMIT as told. With `refuseAfterwards`, every later
    // connection attempt is refused, as if the server had gone away.
    void armCommit(AtCommit fate, bool refuseAfterwards);
    // Whether an armed COMMIT has been broken.
    bool commitBroken() const { return m_broken; }

    // Breaks every open connection now; with `refuseAfterwards`, later
    // connection attempts are refused until allow().
    void breakNow(bool refuseAfterwards);
    void allow() { m_refusing = false; }

    // Stops relaying in both directions, as a frozen server would: nothing
    // answers, nothing fails. resume() relays what waited.
    void stall();
    void resume();

    // Connections accepted so far.
    int connectionsAccepted() const { return m_accepted; }

private:
    struct Pair
    {
        int client = -1;
        int server = -1;
    };

    void run();
    void accept();
    // Relays what `from` has; false when the pair is to be closed.
    bool relay(Pair& pair, bool fromClient);
    void closePair(Pair& pair);

    int m_listener = -1;
    int m_port = 0;
    int m_serverPort = 0;
    int m_wakeup[2] = {-1, -1};
    std::vector<Pair> m_pairs;
    std::mutex m_mutex;
    AtCommit m_fate = AtCommit::Pass;
    bool m_refuseAfterwards = false;
    std::atomic<bool> m_broken{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_breakNow{false};
    std::atomic<int> m_accepted{0};
    std::string m_held; // a stalled COMMIT
    int m_heldPair = -1;
    std::thread m_thread;
};
