#pragma once

#include <QString>
#include <utility>

// How handing one job to the receipt printer went. The window tells the holder
// "Printer tidak dikenali!" when the printer could not be reached at all, and
// that the receipt was not printed when a later step failed; the posting
// stands either way.
struct PrintOutcome
{
    enum class Status
    {
        Printed,       // the printer or spooler took the whole job
        NotRecognised, // no printer there: no default destination, unknown queue, device or file not openable,
                       // connection refused
        Failed,        // the printer was there but the job did not get through whole
    };

    Status status = Status::Printed;
    QString detail; // why, for the log; empty when printed

    bool ok() const { return status == Status::Printed; }

    static PrintOutcome printed() { return {}; }
    static PrintOutcome notRecognised(QString why) { return {Status::NotRecognised, std::move(why)}; }
    static PrintOutcome failed(QString why) { return {Status::Failed, std::move(why)}; }
};
