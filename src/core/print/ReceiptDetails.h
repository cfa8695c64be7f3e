#pragma once

#include <QString>

// What one receipt tells about the posting just made. Every value is printed
// exactly as given: the caller formats the amount and words the destination.
struct ReceiptDetails
{
    QString account;     // the session's account number
    QString name;        // the session holder's name
    QString className;   // the session holder's class
    QString kind;        // the kind of transaction, e.g. the product's name
    QString destination; // where the money went, as the caller words it
    QString amount;      // already formatted, e.g. "15,000"
    QString transId;     // the posting's transaction number
    QString channel;     // the channel code the posting wrote
};
