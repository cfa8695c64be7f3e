/*
 * Keeps the holder being served and emits changed when the holder is replaced or cleared, or when
 * the balance really differs; setting an equal balance emits nothing.
 */
#include "app/KioskSession.h"

KioskSession::KioskSession(QObject* parent) : QObject(parent) {}

void KioskSession::open(const HolderInfo& holder)
{
    m_holder = holder;
    emit changed();
}

void KioskSession::clear()
{
    m_holder = HolderInfo();
    emit changed();
}

void KioskSession::setSaldo(Money saldo)
{
    if (m_holder.saldo == saldo)
        return;
    m_holder.saldo = saldo;
    emit changed();
}
