#include "core/print/DeviceReceiptPrinter.h"

#include "core/print/DescriptorWrite.h"
#include "core/print/EscPosStatus.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The status exchange over the device's own descriptor.
class DescriptorLink final : public EscPosStatus::Link
{
public:
    explicit DescriptorLink(int fd) : m_fd(fd) {}

    // Whatever the printer sent before this exchange (an earlier answer, an
    // automatic status message) is not an answer to it.
    void dropWaitingInput()
    {
        char buffer[256];
        for (int i = 0; i < 64 && ::read(m_fd, buffer, sizeof buffer) > 0; ++i) {
        }
    }

    bool send(const QByteArray& request) override
    {
        qsizetype written = 0;
        return DescriptorWrite::writeAll(m_fd, request, EscPosStatus::answerTimeoutMs, written).isEmpty();
    }

    QByteArray receive(int timeoutMs, bool& closed) override
    {
        pollfd ready{m_fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR)
            return {};
        if (polled <= 0)
            return {};
        char buffer[64];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0)
            return QByteArray(buffer, n);
        // End of file, or an error other than "nothing yet": nothing more will come.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            closed = true;
        return {};
    }

private:
    int m_fd;
};

struct DescriptorClose
{
    int fd;
    ~DescriptorClose() { ::close(fd); }
};
} // namespace

DeviceReceiptPrinter::DeviceReceiptPrinter(QString path) : m_path(std::move(path)) {}

PrintOutcome DeviceReceiptPrinter::print(const QString&, const QByteArray& job)
{
    // Never creates a file: a missing device means no printer is plugged in.
    // Non-blocking, so a stalled printer runs into the write timeout.
    PrintOutcome outcome = PrintOutcome::printed();
    const int fd = DescriptorWrite::open(m_path, O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, outcome);
    if (fd < 0)
        return outcome;
    return DescriptorWrite::writeAndClose(fd, job, m_path, writeTimeoutMs);
}

PrinterStatus DeviceReceiptPrinter::status()
{
    using State = PrinterStatus::State;
    const int fd = DescriptorWrite::openRetrying(m_path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        const QString why =
            QStringLiteral("Cannot open %1 to ask it: %2").arg(m_path, DescriptorWrite::systemError(error));
        // A device the kiosk may only write to prints without being asked.
        if (error == EACCES || error == EPERM || error == EROFS)
            return PrinterStatus::of(State::Unknown, why);
        return PrinterStatus::of(State::NoAnswer, why);
    }
    const DescriptorClose closing{fd};
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return PrinterStatus::of(State::Unknown, QStringLiteral("%1 is no device: nothing to ask").arg(m_path));
    // A serial printer's line carries bytes as they are: no line editing, no
    // echo, no translation of line ends, for the answers and the receipts.
    if (::isatty(fd)) {
        termios settings{};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd, TCSANOW, &settings);
        }
        ::tcflush(fd, TCIFLUSH);
    }
    DescriptorLink link(fd);
    link.dropWaitingInput();
    PrinterStatus status = EscPosStatus::ask(link);
    status.detail = m_path + QStringLiteral(": ") + status.detail;
    return status;
}
