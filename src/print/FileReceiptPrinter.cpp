/*
 * Appends a receipt job to the file or pipe at the configured path, creating a file with mode 0644
 * when none exists. A failed open reports the target as not recognised. A write loop that stops
 * early reports failed, with the number of bytes written so far.
 */
#include "print/FileReceiptPrinter.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

FileReceiptPrinter::FileReceiptPrinter(QString path) : m_path(std::move(path)) {}

PrintOutcome FileReceiptPrinter::print(const QString&, const QByteArray& job)
{
    const auto systemError = [](int error) {
        return QString::fromLocal8Bit(std::strerror(error));
    };
    // O_APPEND and one write per job: receipts written by two processes do not
    // interleave. Plain POSIX calls so a pipe works as well as a file.
    const QByteArray path = QFile::encodeName(m_path);
    int fd;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return PrintOutcome::notRecognised(QStringLiteral("Cannot open %1: %2").arg(m_path, systemError(errno)));

    QString failure;
    qsizetype written = 0;
    while (written < job.size() && failure.isEmpty()) {
        // A partial write continues from where it stopped, and EINTR repeats the write. A zero
        // return ends the loop with a failure, so it cannot spin.
        const ssize_t n = ::write(fd, job.constData() + written, std::size_t(job.size() - written));
        if (n > 0)
            written += n;
        else if (n < 0 && errno != EINTR)
            failure = systemError(errno);
        else if (n == 0)
            failure = QStringLiteral("nothing was written");
    }
    // A close error other than EINTR counts only when the writes succeeded, keeping the first
    // failure as the reported one.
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
