#pragma once

#include "core/data/Result.h"
#include "core/print/PrintOutcome.h"
#include "core/print/PrinterStatus.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Where receipts go. Each implementation sends one job's bytes unchanged and
// says whether they got there.
class ReceiptPrinter
{
public:
    virtual ~ReceiptPrinter() = default;

    // Sends `job` as one job; `documentName` names it where the target has
    // job names (the spooler's queue).
    virtual PrintOutcome print(const QString& documentName, const QByteArray& job) = 0;

    // Asks the printer how it is, within a second or so. A target that
    // cannot be asked (a file) is Unknown, which counts as ready.
    virtual PrinterStatus status();

    // The printer for a configured target:
    //   cups            the spooler's default destination
    //   cups:QUEUE      a spooler queue by name
    //   device:PATH     a printer device such as /dev/usb/lp0
    //   tcp:HOST:PORT   a network printer's raw port, usually 9100
    //   file:PATH       a file every job is appended to
    // Anything else is an error naming the target.
    static Result<std::unique_ptr<ReceiptPrinter>> fromTarget(const QString& target);
};
