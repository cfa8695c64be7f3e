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

int open(const QString& path, int flags, PrintOutcome& outcome)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        outcome = PrintOutcome::notRecognised(QStringLiteral("Cannot open %1: %2").arg(path, systemError(errno)));
    return fd;
}

PrintOutcome writeAndClose(int fd, const QByteArray& job, const QString& path, int writeTimeoutMs)
{
    QString failure;
    qsizetype written = 0;
    while (written < job.size() && failure.isEmpty()) {
        const ssize_t n = ::write(fd, job.constData() + written, std::size_t(job.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            const int polled = ::poll(&ready, 1, writeTimeoutMs);
            if (polled == 0)
                failure = QStringLiteral("the printer took no data for %1 s").arg(writeTimeoutMs / 1000);
            else if (polled < 0 && errno != EINTR)
                failure = systemError(errno);
        } else {
            failure = n < 0 ? systemError(errno) : QStringLiteral("nothing was written");
        }
    }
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
