#include "core/print/DeviceReceiptPrinter.h"

#include "core/print/DescriptorWrite.h"

#include <fcntl.h>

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
