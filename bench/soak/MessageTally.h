#pragma once

#include <QString>
#include <vector>

// Counts the messages the kiosk code logs (a lost connection, a clock skew,
// an activity row not written, ...) from every thread, so that a run under
// faults prints a summary instead of thousands of lines.
namespace MessageTally {

// Installs the counting message handler; `echo` also prints each message.
void install(bool echo);

struct Entry
{
    QString text; // the first message of its kind, digits and all
    int count = 0;
};
// The kinds of messages seen, most frequent first.
std::vector<Entry> summary();

} // namespace MessageTally
