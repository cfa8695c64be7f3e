/*
 * Routes every Qt log message through one handler that sorts it into a kind, keeping the kind's
 * count and first full text in a static hash behind one mutex. summary copies that hash under the
 * same lock and sorts it by count. Only messages logged after install are counted.
 */
#include "MessageTally.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace MessageTally {

namespace {

std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, Entry>& kinds()
{
    static QHash<QString, Entry> seen;
    return seen;
}

bool& echoing()
{
    static bool echo = false;
    return echo;
}

// Messages that differ only in numbers (connection ids, seconds, names of
// the kiosks' connections) are of one kind.
QString kindOf(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return QString(text).replace(digits, QStringLiteral("#")).left(160);
}

void handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const std::lock_guard lock(guard());
    Entry& entry = kinds()[kindOf(text)];
    // Post-increment: only the first message of a kind stores its text, so later ones just add to
    // the count.
    if (entry.count++ == 0)
        entry.text = text;
    if (echoing())
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void install(bool echo)
{
    echoing() = echo;
    qInstallMessageHandler(handle);
}

std::vector<Entry> summary()
{
    const std::lock_guard lock(guard());
    std::vector<Entry> entries(kinds().cbegin(), kinds().cend());
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.count > b.count; });
    return entries;
}

} // namespace MessageTally
