#pragma once

#include "core/data/Result.h"
#include "core/posting/ActivityLog.h"

#include <QString>
#include <optional>

class Database;

// Replaces the stored PIN of one account once the holder has proved it with
// the PIN (and, where asked, the student registration number). The proof, the
// new PIN and the activity row are one transaction, with the account's row
// locked from the proof on: a PIN that the back office or another kiosk
// changes meanwhile is either seen by the proof or waited for, never
// overwritten unseen.
class PinReplacement
{
public:
    // What a blocked account holds in place of a PIN. Typing it proves nothing.
    static inline const QString kBlockedMarker = QStringLiteral("#*#*#*");

    struct Request
    {
        QString account;                     // the session's; empty proves nothing
        QString pin;                         // the PIN the holder typed
        std::optional<QString> registration; // tab_alternatif, when the proof includes it
        QString newPin;
        ActivityEntry activity; // the attempt; its remark is one of the two below
        QString replacedRemark;
        QString refusedRemark;
    };

    // `lockWaitSeconds` bounds the wait for the account's row when someone
    // else holds it; it is kept below the connection's read timeout.
    PinReplacement(Database& db, int lockWaitSeconds);

    // True when the PIN was replaced, false when the proof failed; the activity
    // row is written either way. An error means nothing was written.
    Result<bool> replace(const Request& request);

private:
    Result<bool> replaceInTransaction(const Request& request);

    Database& m_db;
    int m_lockWaitSeconds;
};
