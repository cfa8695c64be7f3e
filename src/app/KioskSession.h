#pragma once

#include "data/Amount.h"

#include <QObject>
#include <QString>

// The holder whose card and PIN were accepted, as the card check found them.
struct HolderInfo
{
    QString noCif;      // customer number
    QString rfid;       // card identifier
    QString noRekening; // savings account
    QString nama;
    QString alamat;
    QString kelas;
    Money saldo = 0;  // stored effective balance at acceptance
    Money quota1 = 0; // spending quota left today
    Money quota2 = 0; // transfer limit left today
};

// The values of the last posted transaction, printed on the receipt.
struct LastTransaction
{
    QString transId;
    QString nominal; // the amount as the holder saw it, formatted
    QString jenisTrans;
    QString rekTujuan;
};

// The card session: who is served now, shown on the main screen and read and
// written by every service window. One instance lives as long as the kiosk.
class KioskSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KioskSession)

public:
    explicit KioskSession(QObject* parent = nullptr);

    bool isOpen() const { return !m_holder.noRekening.isEmpty(); }
    const HolderInfo& holder() const { return m_holder; }

    // Accepting a card fills the whole session at once.
    void open(const HolderInfo& holder);
    // Ends the session: every holder value back to empty and the balance and
    // quotas to 0. The last transaction's receipt values stay.
    void clear();

    void setSaldo(Money saldo);

    const LastTransaction& lastTransaction() const { return m_last; }
    void setLastTransaction(const LastTransaction& last) { m_last = last; }

signals:
    void changed();

private:
    HolderInfo m_holder;
    LastTransaction m_last;
};
