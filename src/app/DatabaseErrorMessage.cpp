/*
 * Logs the server's text, then shows the holder, in one warning box, either the fixed
 * lost-connection text or a general server-error text followed by the server's message.
 */
#include "app/DatabaseErrorMessage.h"

#include <QtGlobal>

void showDatabaseError(MessageSeam& messages, const Error& error)
{
    qWarning("Database error: %s", qPrintable(error.message));
    const QString text =
        error.connectionLost
            ? kConnectionLostText
            : QStringLiteral("Terjadi kesalahan pada server, tidak ada data yang diproses.\n%1").arg(error.message);
    messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
}
