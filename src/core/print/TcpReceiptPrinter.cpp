/*
 * Sends a print job and asks for printer status, each over a fresh TCP connection to one host and
 * port, with every connect and write wait bounded by a timeout. print() streams the whole job and
 * closes the connection. status() connects with a shorter timeout and lends the socket to
 * EscPosStatus::ask through SocketLink. SocketLink turns that exchange's send and receive calls
 * into blocking socket writes and reads. Every failure returns an outcome or status carrying a
 * readable reason that names the host and port.
 */
#include "core/print/TcpReceiptPrinter.h"

#include "core/print/EscPosStatus.h"

#include <QTcpSocket>

namespace {
// The status exchange over the printer's raw port.
class SocketLink final : public EscPosStatus::Link
{
public:
    // Holds only a reference, so the link must not outlive the socket; in status() both live in
    // the same stack frame.
    explicit SocketLink(QTcpSocket& socket) : m_socket(socket) {}

    bool send(const QByteArray& request) override
    {
        // write() only queues bytes in Qt's buffer, and a short count means part was refused; the
        // loop then waits until the buffer drains, each wait bounded by answerTimeoutMs.
        if (m_socket.write(request) != request.size())
            return false;
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(EscPosStatus::answerTimeoutMs))
                return false;
        }
        return true;
    }

    QByteArray receive(int timeoutMs, bool& closed) override
    {
        // Bytes already buffered are returned without waiting; on a timeout an empty array comes
        // back, and closed tells the caller whether the peer dropped the connection or only stayed
        // silent.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(timeoutMs)) {
            closed = m_socket.state() != QAbstractSocket::ConnectedState;
            return {};
        }
        return m_socket.readAll();
    }

private:
    QTcpSocket& m_socket;
};
} // namespace

TcpReceiptPrinter::TcpReceiptPrinter(QString host, quint16 port) : m_host(std::move(host)), m_port(port) {}

PrintOutcome TcpReceiptPrinter::print(const QString&, const QByteArray& job)
{
    const QString where = QStringLiteral("%1 port %2").arg(m_host).arg(m_port);
    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    // Seconds are whole: 3000 ms reads "3 s". A failed connect is reported as not recognised,
    // unlike the failures after connecting, which are reported as failed.
    if (!socket.waitForConnected(connectTimeoutMs)) {
        const QString why = socket.error() == QAbstractSocket::SocketTimeoutError
                                ? QStringLiteral("no answer within %1 s").arg(connectTimeoutMs / 1000)
                                : socket.errorString();
        socket.abort();
        return PrintOutcome::notRecognised(QStringLiteral("Cannot connect to %1: %2").arg(where, why));
    }
    if (socket.write(job) != job.size()) {
        const QString why = socket.errorString();
        socket.abort();
        return PrintOutcome::failed(QStringLiteral("Sending to %1 failed: %2").arg(where, why));
    }
    // The timeout bounds each wait, not the whole job, so a printer that keeps taking data slowly
    // may take longer than writeTimeoutMs in all.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(writeTimeoutMs)) {
            const QString why = socket.error() == QAbstractSocket::SocketTimeoutError
                                    ? QStringLiteral("the printer took no data for %1 s").arg(writeTimeoutMs / 1000)
                                    : socket.errorString();
            // Counts the bytes that left Qt's buffer: a 5000-byte job with 1200 still queued
            // reports "3800 of 5000".
            const qint64 sent = job.size() - socket.bytesToWrite();
            socket.abort();
            return PrintOutcome::failed(QStringLiteral("Sending to %1 failed after %2 of %3 bytes: %4")
                                            .arg(where)
                                            .arg(sent)
                                            .arg(job.size())
                                            .arg(why));
        }
    }
    // A graceful close lets the operating system finish sending; the wait applies only when the
    // socket has not closed at once.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState && !socket.waitForDisconnected(writeTimeoutMs))
        socket.abort(); // every byte is already with the operating system
    return PrintOutcome::printed();
}

PrinterStatus TcpReceiptPrinter::status()
{
    const QString where = QStringLiteral("%1 port %2").arg(m_host).arg(m_port);
    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    // Status uses the short timeout, and its message gives milliseconds rather than seconds.
    if (!socket.waitForConnected(statusConnectTimeoutMs)) {
        const QString why = socket.error() == QAbstractSocket::SocketTimeoutError
                                ? QStringLiteral("no connection within %1 ms").arg(statusConnectTimeoutMs)
                                : socket.errorString();
        socket.abort();
        return PrinterStatus::of(PrinterStatus::State::NoAnswer, QStringLiteral("%1: %2").arg(where, why));
    }
    SocketLink link(socket);
    PrinterStatus status = EscPosStatus::ask(link);
    // Prefixes the host and port so the detail says which printer answered.
    status.detail = where + QStringLiteral(": ") + status.detail;
    // The requests are out and answered (or not): nothing is left to wait for.
    socket.abort();
    return status;
}
