#pragma once

#include <QString>

// The holder of a savings account as every form records them: on the ledger,
// the journal, the activity log and the receipt.
struct Holder
{
    QString account;        // tab_rekening
    QString customerNumber; // tab_nasabah
    QString card;           // tab_rfid, ten characters
    QString name;
    QString className;
    QString address;
};
