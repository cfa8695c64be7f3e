#pragma once

#include "core/data/Amount.h"
#include "core/data/Holder.h"
#include "core/print/Receipt.h"

#include <QObject>
#include <QString>
#include <optional>

// What the card check finds for a card whose PIN matches.
struct AcceptedCard
{
    Holder holder;
    Money balance = 0;       // stored effective balance at acceptance
    Money spendingQuota = 0; // spending quota left today
    Money transferLimit = 0; // transfer limit left today
};

// The values of the last posted transaction, printed on the receipt.
struct LastTransaction
{
    QString transactionId;
    QString amountText; // the amount as the holder saw it, formatted
    QString kind;       // the kind of transaction as the receipt names it
    QString destination;
};

// The card session: who is served now, shown on the main screen and read and
// written by every service window. One instance lives as long as the kiosk.
class KioskSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KioskSession)

public:
    explicit KioskSession(QObject* parent = nullptr);

    bool isOpen() const { return !m_card.holder.account.isEmpty(); }
    const Holder& holder() const { return m_card.holder; }
    Money balance() const { return m_card.balance; }
    Money spendingQuota() const { return m_card.spendingQuota; }
    Money transferLimit() const { return m_card.transferLimit; }

    // Accepting a card fills the whole session at once.
    void open(const AcceptedCard& card);
    // Ends the session: every holder value back to empty and the balance and
    // quotas to 0. The last transaction's receipt values stay; its receipt can
    // no longer be printed again.
    void clear();

    void setBalance(Money balance);
    void setSpendingQuota(Money quota);

    const LastTransaction& lastTransaction() const { return m_last; }
    // A new transaction's receipt replaces the one that could be printed again.
    void setLastTransaction(const LastTransaction& last)
    {
        m_last = last;
        m_receiptToReprint.reset();
    }

    // The receipt of this session's last posting, as it was laid out, while
    // the holder may still have it printed once more.
    const std::optional<Receipt>& receiptToReprint() const { return m_receiptToReprint; }
    void setReceiptToReprint(std::optional<Receipt> receipt);

signals:
    void changed();

private:
    AcceptedCard m_card;
    LastTransaction m_last;
    std::optional<Receipt> m_receiptToReprint;
};
