#pragma once

#include <QString>
#include <utility>

// What the receipt printer says about itself, asked before money moves. The
// kiosk decides on the state alone; the detail is for the log.
struct PrinterStatus
{
    enum class State
    {
        Ready,        // online, paper present
        PaperNearEnd, // ready, but the roll is nearly used up
        PaperOut,     // the roll is empty
        Offline,      // the printer says it is offline (cover open, an error, waiting to recover)
        NoAnswer,     // nothing answered in time: switched off, unplugged, no such printer or queue
        QueueStopped, // the spooler's queue is stopped, paused or refuses jobs
        Unknown,      // the target cannot be asked (a file) or answered what no printer says
    };

    State state = State::Unknown;
    QString detail; // what was asked and answered, for the log

    // Whether a receipt can be expected: a target that cannot be asked gets
    // the benefit of the doubt, as it always had.
    bool canPrint() const { return state == State::Ready || state == State::PaperNearEnd || state == State::Unknown; }

    static PrinterStatus of(State state, QString detail = QString()) { return {state, std::move(detail)}; }
};
