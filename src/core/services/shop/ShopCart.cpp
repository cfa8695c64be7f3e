/*
 * Checks each line before it joins the cart, then sums the quantities and amounts over the lines
 * stored.
 */
#include "core/services/shop/ShopCart.h"

ShopCart::AddStatus ShopCart::add(const CartLine& line)
{
    if (line.code.isEmpty())
        return AddStatus::NoItem;
    if (line.quantity < 1 || line.quantity > kMaxQuantity)
        return AddStatus::NoQuantity;
    // A negative price would lower what the other lines cost.
    if (line.amount() <= 0)
        return AddStatus::ZeroAmount;
    m_lines.append(line);
    return AddStatus::Added;
}

int ShopCart::totalQuantity() const
{
    int quantity = 0;
    for (const CartLine& line : m_lines)
        quantity += line.quantity;
    return quantity;
}

Money ShopCart::total() const
{
    // The total starts at the delivery fee, so an empty cart totals 1000, while lines of 3 × 2,500
    // and 1 × 4,000 give 12,500.
    Money total = kDeliveryFee;
    for (const CartLine& line : m_lines)
        total += line.amount();
    return total;
}
