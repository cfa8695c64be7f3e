/*
 * Filters Qt's log output: the driver's warning about a statement handle it cannot free is
 * dropped, and every other message goes to the handler that was installed before.
 */
#include "core/data/DriverLog.h"

#include <QString>
#include <QtGlobal>

namespace {
QtMessageHandler previousHandler = nullptr;

void dropUnfreedStatementWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QMYSQLResult::cleanup: unable to free statement")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

void quietenDriverWarnings()
{
    // Once a previous handler has been recorded, later calls return here.
    if (previousHandler)
        return;
    previousHandler = qInstallMessageHandler(dropUnfreedStatementWarnings);
}
