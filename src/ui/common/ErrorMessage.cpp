/*
 * Logs the error's text under the database category, then shows one warning box whose text depends
 * on the kind: fixed texts for a lost connection or an unknown outcome, and the server-failure
 * text with the error's own message on its second line for every other kind.
 */
#include "ui/common/ErrorMessage.h"

#include "core/KioskLog.h"
#include "ui/common/KioskTexts.h"

#include <QtGlobal>

void showErrorMessage(MessageSeam& messages, const Error& error)
{
    qCWarning(lcDatabase, "Database error: %s", qPrintable(error.message));
    QString text;
    switch (error.kind) {
    case Error::Kind::ConnectionLost:
        text = KioskTexts::connectionLost;
        break;
    case Error::Kind::OutcomeUnknown:
        text = KioskTexts::outcomeUnknown;
        break;
    case Error::Kind::Failed:
    case Error::Kind::Busy:
    case Error::Kind::Conflict:
    case Error::Kind::Refused:
    case Error::Kind::InvalidInput:
        text = KioskTexts::serverFailed.arg(error.message);
        break;
    }
    messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
}
