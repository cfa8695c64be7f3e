/*
 * Writes a receipt job to a file descriptor in full, retrying interrupted calls and waiting with
 * poll while a non-blocking descriptor is full. It then closes the descriptor and turns any
 * failure into a PrintOutcome that says how many bytes got through. A path that cannot be opened
 * is reported as not recognised, kept apart from a write that fails midway.
 */
#include "core/print/DescriptorWrite.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace DescriptorWrite {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openRetrying(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        // The 0644 mode matters only when the flags include O_CREAT.
        fd = ::open(name.constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int open(const QString& path, int flags, PrintOutcome& outcome)
{
    const int fd = openRetrying(path, flags);
    if (fd < 0)
        outcome = PrintOutcome::notRecognised(QStringLiteral("Cannot open %1: %2").arg(path, systemError(errno)));
    return fd;
}

QString writeAll(int fd, const QByteArray& bytes, int timeoutMs, qsizetype& written)
{
    while (written < bytes.size()) {
        // For a 300-byte job where write takes 128 bytes, written becomes 128 and the next call
        // sends the remaining 172 from that offset.
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            // A ready descriptor or an interrupted poll loops back to write.
            const int polled = ::poll(&ready, 1, timeoutMs);
            if (polled == 0)
                return QStringLiteral("the printer took no data for %1 s").arg(timeoutMs / 1000);
            if (polled < 0 && errno != EINTR)
                return systemError(errno);
        } else {
            return n < 0 ? systemError(errno) : QStringLiteral("nothing was written");
        }
    }
    return {};
}

PrintOutcome writeAndClose(int fd, const QByteArray& job, const QString& path, int writeTimeoutMs)
{
    qsizetype written = 0;
    QString failure = writeAll(fd, job, writeTimeoutMs, written);
    // A close error is reported only when the writes succeeded, so the first failure is kept; an
    // interrupted close is not counted as a failure.
    if (::close(fd) != 0 && failure.isEmpty() && errno != EINTR)
        failure = systemError(errno);
    if (!failure.isEmpty())
        return PrintOutcome::failed(QStringLiteral("Writing to %1 failed after %2 of %3 bytes: %4")
                                        .arg(path)
                                        .arg(written)
                                        .arg(job.size())
                                        .arg(failure));
    return PrintOutcome::printed();
}

} // namespace DescriptorWrite
