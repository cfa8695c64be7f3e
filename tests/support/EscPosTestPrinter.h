#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

// An ESC/POS receipt printer played by the test: on a TCP port or on the
// master side of a pseudo-terminal (whose other side the kiosk opens as its
// printer device). It reads what the kiosk sends and answers the real-time
// status requests DLE EOT 1 and DLE EOT 4 as a printer in the chosen
// condition would, or not at all.
class EscPosTestPrinter
{
public:
    enum class Condition
    {
        PaperPresent,
        PaperNearEnd, // ready, the near-end sensor fired
        PaperOut,     // paper end: offline as well, as a real printer is
        Offline,      // paper present, offline (e.g. the cover is open)
        Silent,       // reads everything, answers nothing
        NotAPrinter,  // answers bytes that are no status byte
    };

    // Listens on 127.0.0.1, a port of its own.
    static EscPosTestPrinter onTcp();
    // A new pseudo-terminal; the kiosk opens its other side.
    static EscPosTestPrinter onPseudoTerminal();

    EscPosTestPrinter(EscPosTestPrinter&& other) = delete;
    ~EscPosTestPrinter();

    // The kiosk's [printer] target that reaches this printer.
    QString target() const { return m_target; }

    void setCondition(Condition condition) { m_condition = condition; }

    // Sends bytes nobody asked for (pseudo-terminal only), as a printer's
    // late answer or automatic status message would arrive.
    void sendUnasked(const QByteArray& bytes);

    // Every byte received so far, and how many connections were made (TCP).
    QByteArray received() const;
    int connections() const { return m_connections; }

    // The answer byte a printer in `condition` gives to DLE EOT `n`; none
    // for Silent, a non-status byte for NotAPrinter.
    static QByteArray answerTo(char n, Condition condition);

private:
    enum class Kind
    {
        Tcp,
        PseudoTerminal,
    };
    explicit EscPosTestPrinter(Kind kind);
    void run();
    // Reads what `fd` has and answers the requests in it; false once it is closed.
    bool serve(int fd);

    Kind m_kind;
    QString m_target;
    int m_listener = -1; // TCP
    int m_master = -1;   // pseudo-terminal
    int m_slave = -1;    // kept open so the terminal never hangs up between the kiosk's opens
    int m_wakeup[2] = {-1, -1};
    std::map<int, QByteArray> m_pending; // per client: the start of a request split over reads
    std::atomic<Condition> m_condition{Condition::PaperPresent};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
