#pragma once

#include "core/data/Amount.h"
#include "core/services/shop/ShopCart.h"
#include "core/services/shop/ShopService.h"
#include "ui/common/ServiceWindow.h"

class KioskParts;
class MessageSeam;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The school shop's order form: the holder picks items with a quantity into
// the cart, sees the totals (delivery fee included) beside the spending limit,
// chooses when the order is delivered, types the PIN and pays with BAYAR.
// Nothing is stored before BAYAR; KELUAR drops the cart. A paid order prints
// the receipt and closes the form; a refusal keeps the cart.
class ShopWindow final : public ServiceWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShopWindow)

public:
    ShopWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent = nullptr);

    const ShopCart& cart() const { return m_cart; }

private:
    QWidget* buildItemEntry();
    QWidget* buildCartList();
    QWidget* buildTotals();
    void fillLists();

    void lookUpPrice();
    void recomputeLineAmount();
    void stepQuantity(int step);
    void putIntoCart();
    void resetItemEntry();
    void showTotals();
    void clearCart();
    void pay();
    void warn(const QString& text);

    KioskParts& m_parts;
    MessageSeam& m_messages;
    const AmountFormat m_format;
    ShopCart m_cart;
    Money m_unitPrice = 0; // the price txtHarga shows
    Money m_limit = 0;     // the spending limit txtLimit shows

    QComboBox* m_cboBarang = nullptr;
    QLineEdit* m_txtHarga = nullptr;
    QComboBox* m_cboQty = nullptr;
    QLineEdit* m_txtJumlah = nullptr;
    QPushButton* m_cmdInsert = nullptr;
    QPushButton* m_cmdHapus = nullptr;
    QTreeWidget* m_cartList = nullptr;
    QLineEdit* m_txtTotalQty = nullptr;
    QLineEdit* m_txtTotalHarga = nullptr;
    QLineEdit* m_txtLimit = nullptr;
    QComboBox* m_cboKirim = nullptr;
    QLineEdit* m_txtPin = nullptr;
};
