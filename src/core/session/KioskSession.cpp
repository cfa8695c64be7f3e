/*
 * Holds the current card session and emits changed() on every change to it. open() and clear()
 * replace the whole card and always drop the receipt that could be printed again. The balance and
 * quota setters stay silent when the value is unchanged.
 */
#include "core/session/KioskSession.h"

KioskSession::KioskSession(QObject* parent) : QObject(parent) {}

void KioskSession::open(const AcceptedCard& card)
{
    m_card = card;
    m_receiptToReprint.reset();
    emit changed();
}

void KioskSession::clear()
{
    m_card = AcceptedCard();
    m_receiptToReprint.reset();
    emit changed();
}

void KioskSession::setReceiptToReprint(std::optional<Receipt> receipt)
{
    m_receiptToReprint = std::move(receipt);
    emit changed();
}

void KioskSession::setSpendingQuota(Money quota)
{
    if (m_card.spendingQuota == quota)
        return;
    m_card.spendingQuota = quota;
    emit changed();
}

void KioskSession::setBalance(Money balance)
{
    if (m_card.balance == balance)
        return;
    m_card.balance = balance;
    emit changed();
}
