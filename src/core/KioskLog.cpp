/*
 * Defines the four logging categories and sets the message pattern once at start. When standard
 * error goes to the systemd journal, each line gets a syslog priority prefix; otherwise each line
 * gets a timestamp.
 */
#include "core/KioskLog.h"

Q_LOGGING_CATEGORY(lcKiosk, "lumora.kiosk")
Q_LOGGING_CATEGORY(lcDatabase, "lumora.database")
Q_LOGGING_CATEGORY(lcPosting, "lumora.posting")
Q_LOGGING_CATEGORY(lcPrinter, "lumora.printer")

namespace KioskLog {
void install()
{
    const bool journal = qEnvironmentVariableIsSet("JOURNAL_STREAM");
    qSetMessagePattern(journal ? QStringLiteral("%{if-fatal}<2>%{endif}%{if-critical}<3>%{endif}"
                                                "%{if-warning}<4>%{endif}%{if-info}<6>%{endif}%{if-debug}<7>%{endif}"
                                                "%{category}: %{message}")
                               : QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{category} %{type}: %{message}"));
}
} // namespace KioskLog
