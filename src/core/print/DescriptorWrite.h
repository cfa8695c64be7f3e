#pragma once

#include "core/print/PrintOutcome.h"

#include <QByteArray>
#include <QString>

// Opening a device or file for a receipt and writing the whole job to it, the
// same way for a USB printer and for a file.
namespace DescriptorWrite {

// open(2) with the given flags, retried on EINTR: the descriptor, or -1
// with errno set.
int openRetrying(const QString& path, int flags);

// The same; on failure the printer is "not recognised". Returns the
// descriptor or -1 with `outcome` set.
int open(const QString& path, int flags, PrintOutcome& outcome);

// Writes every byte of `bytes` to `fd` from `written` on, waiting at most
// `timeoutMs` whenever a non-blocking descriptor is full. Returns why it
// stopped short, or an empty text when all was written.
QString writeAll(int fd, const QByteArray& bytes, int timeoutMs, qsizetype& written);

// Writes every byte of `job`, waiting at most `writeTimeoutMs` whenever a
// non-blocking descriptor is full, then closes it. A short or failed write is a
// failure of the job.
PrintOutcome writeAndClose(int fd, const QByteArray& job, const QString& path, int writeTimeoutMs);

QString systemError(int error);

} // namespace DescriptorWrite
