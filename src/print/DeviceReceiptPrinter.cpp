/*
 * Sends a prepared receipt job to a printer device node with POSIX calls. The node is opened
 * without being created, and the bytes are written in a loop that resumes after partial writes,
 * interruptions and full buffers. A failed open reports the printer as not recognised; a failed
 * write reports failed, with the number of bytes already sent.
 */
#include "print/DeviceReceiptPrinter.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

DeviceReceiptPrinter::DeviceReceiptPrinter(QString path) : m_path(std::move(path)) {}

PrintOutcome DeviceReceiptPrinter::print(const QString&, const QByteArray& job)
{
    // Never creates a file: a missing device means no printer is plugged in.
    // Non-blocking, so a stalled printer runs into the timeout below.
    const QByteArray path = QFile::encodeName(m_path);
    int fd;
    do {
        // EINTR retries the open; any other error ends the job with the errno text.
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return PrintOutcome::notRecognised(QStringLiteral("Cannot open %1: %2").arg(m_path, systemError(errno)));

    QString failure;
    qsizetype written = 0;
    while (written < job.size() && failure.isEmpty()) {
        const ssize_t n = ::write(fd, job.constData() + written, std::size_t(job.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // With a full buffer, the loop waits up to writeTimeoutMs for room. A zero from poll
            // means the printer took nothing in that time. An interrupted poll just loops back and
            // tries the write again.
            pollfd ready{fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, writeTimeoutMs);
            if (polled == 0)
                failure = QStringLiteral("the printer took no data for %1 s").arg(writeTimeoutMs / 1000);
            else if (polled < 0 && errno != EINTR)
                failure = systemError(errno);
        } else {
            // A write that returns zero counts as a failure, so the loop cannot spin without
            // progress.
            failure = n < 0 ? systemError(errno) : QStringLiteral("the device took no data");
        }
    }
    // A close error other than EINTR is reported only when the writes succeeded, so the first
    // cause of a failure is the one kept.
    if (::close(fd) != 0 && failure.isEmpty() && errno != EINTR)
        failure = systemError(errno);
    if (!failure.isEmpty())
        return PrintOutcome::failed(QStringLiteral("Writing to %1 failed after %2 of %3 bytes: %4")
                                        .arg(m_path)
                                        .arg(written)
                                        .arg(job.size())
                                        .arg(failure));
    return PrintOutcome::printed();
}
