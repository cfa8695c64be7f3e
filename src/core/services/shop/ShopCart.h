#pragma once

#include "core/data/Amount.h"

#include <QList>
#include <QString>

// One row of the cart: an item of the school shop and how many of it.
struct CartLine
{
    QString code;
    QString name;
    Money unitPrice = 0;
    int quantity = 0;

    Money amount() const { return unitPrice * quantity; }
};

// The cart of one shop order. It lives only on the order form; nothing is
// stored before the checkout. The same item may be put in several times, each
// time as a row of its own.
class ShopCart
{
public:
    // Added to every order, whatever it holds.
    static constexpr Money kDeliveryFee = 1000;
    static constexpr int kMaxQuantity = 20;

    // How putting an item into the cart ended, in the order the checks run.
    enum class AddStatus
    {
        NoItem,     // no item chosen
        NoQuantity, // no quantity chosen, or one outside 1 to kMaxQuantity
        ZeroAmount, // the line would cost nothing (or less)
        Added,
    };

    AddStatus add(const CartLine& line);
    void clear() { m_lines.clear(); }

    const QList<CartLine>& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    int totalQuantity() const;
    // The lines' amounts plus the delivery fee: what the holder pays.
    Money total() const;

private:
    QList<CartLine> m_lines;
};
