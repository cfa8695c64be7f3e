#include "core/print/FileReceiptPrinter.h"

#include "core/print/DescriptorWrite.h"

#include <fcntl.h>

FileReceiptPrinter::FileReceiptPrinter(QString path) : m_path(std::move(path)) {}

PrintOutcome FileReceiptPrinter::print(const QString&, const QByteArray& job)
{
    // O_APPEND and one write per job: receipts written by two processes do not
    // interleave. Plain POSIX calls so a pipe works as well as a file.
    PrintOutcome outcome = PrintOutcome::printed();
    const int fd = DescriptorWrite::open(m_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, outcome);
    if (fd < 0)
        return outcome;
    return DescriptorWrite::writeAndClose(fd, job, m_path, 10000);
}

PrinterStatus FileReceiptPrinter::status()
{
    return PrinterStatus::of(PrinterStatus::State::Unknown, QStringLiteral("%1 is a file: nothing to ask").arg(m_path));
}
