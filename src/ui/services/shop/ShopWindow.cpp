/*
 * Builds the shop order window: a row for choosing an item and quantity, a cart list, a totals
 * panel with delivery time and PIN, and a keypad for the PIN. Changing the item or the quantity
 * looks up the price through ShopService and recomputes the line amount. Inserting adds a CartLine
 * to m_cart and, only if the cart accepts it, a matching row to the list, so the list and m_cart
 * stay in step. pay sends the cart, the shown total, the quota read at opening, the delivery time
 * and the PIN to ShopService::checkout. Every refusal keeps the cart, and Posted prints the
 * receipt and accepts.
 */
#include "ui/services/shop/ShopWindow.h"

#include "core/KioskParts.h"
#include "core/data/FormHelpers.h"
#include "core/data/ListSources.h"
#include "core/posting/PostingTexts.h"
#include "ui/common/ErrorMessage.h"
#include "ui/common/KioskFonts.h"
#include "ui/common/KioskTexts.h"
#include "ui/common/MessageSeam.h"
#include "ui/common/ReceiptNotice.h"
#include "ui/widgets/NumericKeypad.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Sized to be read at arm's length and pressed with a finger, like every
// service window.
constexpr int kCaptionPixels = 22;
// Font size of the boxes, lists and buttons. The grand total uses it plus 4 pixels.
constexpr int kBoxPixels = 26;
constexpr int kListPixels = 22;
constexpr int kNotePixels = 20;
// Minimum height of every box, list and button, so each touch target is at least this tall.
constexpr int kBoxHeight = 52;
// Used both as the row height in the cart's style sheet and to size the cart for five rows.
constexpr int kCartRowHeight = 46;
// Fixed size of the two quantity step buttons and the PIN clear button.
constexpr QSize kSquareButton(64, 52);
// The totals' boxes are this wide: what they hold fits, and the cart keeps its width beside the keypad.
constexpr int kTotalsBoxWidth = 200;

// The cart's columns: the first carries no data and stays hidden.
enum CartColumn
{
    ColumnBlank,
    ColumnCode,
    ColumnName,
    ColumnPrice,
    ColumnQuantity,
    ColumnAmount,
    // Gives setColumnCount its six columns. The header label list in buildCartList needs one label
    // per entry above, in this order.
    CartColumnCount,
};

// A white bold caption in the caption size, owned by parent.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(kioskPixelFont(kCaptionPixels, true));
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// A box that only shows a value.
QLineEdit* displayBox(const char* name, const QString& text, const char* colour, QWidget* parent)
{
    // Read-only and never focused, so neither the keypad nor Tab lands on it. The colour text is
    // spliced into the style sheet as given.
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFont(kioskPixelFont(kBoxPixels, true));
    box->setMinimumHeight(kBoxHeight);
    box->setStyleSheet(QStringLiteral("background-color: %1; color: black;").arg(QString::fromLatin1(colour)));
    return box;
}

// A drop-down list whose entries are rows tall enough for a finger.
QComboBox* touchList(const char* name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setFont(kioskPixelFont(kBoxPixels, true));
    list->setMinimumHeight(kBoxHeight);
    // Eight 48-pixel rows bound the popup's height, and longer lists scroll.
    list->setMaxVisibleItems(8);
    // The styled delegate honours the item height of the style sheet.
    list->setItemDelegate(new QStyledItemDelegate(list));
    list->setStyleSheet(QStringLiteral("QComboBox { background-color: white; color: black; padding-left: 8px; }"
                                       "QComboBox::drop-down { width: 48px; }"
                                       "QComboBox QAbstractItemView { font-size: %1px; }"
                                       "QComboBox QAbstractItemView::item { min-height: 48px; }")
                            .arg(kBoxPixels));
    // Lets a finger drag scroll the popup list without using the scroll bar.
    QScroller::grabGesture(list->view()->viewport(), QScroller::LeftMouseButtonGesture);
    return list;
}

QPushButton* touchButton(const char* name, const QString& text, const char* colour, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default and never focused: pressing it leaves keyboard focus in the box being typed
    // into, so the keypad keeps serving that box.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumHeight(kBoxHeight);
    button->setFont(kioskPixelFont(kBoxPixels, true));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: black; border: 3px outset #808080; "
                       "border-radius: 6px; padding: 0px 12px; } QPushButton:pressed { border-style: inset; }")
            .arg(QString::fromLatin1(colour)));
    return button;
}

QLabel* note(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(kioskPixelFont(kNotePixels, true));
    label->setStyleSheet(QStringLiteral("color: #f0b400;"));
    return label;
}
} // namespace

ShopWindow::ShopWindow(KioskParts& parts, MessageSeam& messages, QWidget* parent)
    : ServiceWindow(QStringLiteral("frmTransaksiPelnu"), parent), m_parts(parts), m_messages(messages),
      m_format(parts.config().amountFormat)
{
    setTitle(ShopService::kKind);
    setSubtitle(QStringLiteral("Form ini untuk melakukan transaksi order PELNU"));
    // The cart's columns beside the totals and the keypad take nearly the kiosk's 1366 pixels.
    setMinimumWidth(1360);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The three builders set the member pointers that the keypad, fillLists and the slots use
    // later.
    layout->addWidget(buildItemEntry());
    auto* cartAndTotals = new QHBoxLayout;
    cartAndTotals->setSpacing(16);
    cartAndTotals->addWidget(buildCartList(), 1);
    cartAndTotals->addWidget(buildTotals());
    // buildTotals must already have run, because it creates m_txtPin, the only box this keypad
    // serves.
    auto* keypad = new NumericKeypad(body);
    keypad->serve(m_txtPin);
    cartAndTotals->addWidget(keypad, 0, Qt::AlignTop);
    layout->addLayout(cartAndTotals, 1);
    addWideWidget(body);

    // Renames the shared process button to the shop form's own object name before its caption and
    // slot are set.
    processButton()->setObjectName(QStringLiteral("cmdBayar"));
    setProcessCaption(QStringLiteral("BAYAR"));
    connect(processButton(), &QPushButton::clicked, this, &ShopWindow::pay);

    // Must run after every widget exists. Filling the lists emits currentTextChanged, which
    // reaches lookUpPrice and recomputeLineAmount, and these write to the price and amount boxes.
    fillLists();
    showTotals();
}

QWidget* ShopWindow::buildItemEntry()
{
    // Two grid rows. The item list spans columns 1 to 7 of row 0, and price, quantity, amount and
    // the insert button share row 1. Columns 1 and 5 take the spare width.
    auto* entry = new QWidget(this);
    auto* grid = new QGridLayout(entry);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    m_cboBarang = touchList("cboBarang", entry);
    grid->addWidget(caption(QStringLiteral("Barang"), entry), 0, 0);
    grid->addWidget(m_cboBarang, 0, 1, 1, 7);

    m_txtHarga = displayBox("txtHarga", QStringLiteral("0"), "#d4d0c8", entry);
    m_txtHarga->setMinimumWidth(150);
    grid->addWidget(caption(QStringLiteral("Harga / pcs"), entry), 1, 0);
    grid->addWidget(m_txtHarga, 1, 1);

    // The quantity is chosen from its list or stepped with the two buttons.
    m_cboQty = touchList("cboQty", entry);
    m_cboQty->setMinimumWidth(96);
    auto* fewer = touchButton("cmdQtyKurang", QStringLiteral("-"), "#d4d0c8", entry);
    auto* more = touchButton("cmdQtyTambah", QStringLiteral("+"), "#d4d0c8", entry);
    fewer->setFixedSize(kSquareButton);
    more->setFixedSize(kSquareButton);
    // Both buttons go through stepQuantity, which changes the list's index. That fires the same
    // currentTextChanged as choosing from the list.
    connect(fewer, &QPushButton::clicked, this, [this] { stepQuantity(-1); });
    connect(more, &QPushButton::clicked, this, [this] { stepQuantity(1); });
    auto* quantity = new QHBoxLayout;
    quantity->setSpacing(6);
    quantity->addWidget(fewer);
    quantity->addWidget(m_cboQty);
    quantity->addWidget(more);
    grid->addWidget(caption(QStringLiteral("Qty"), entry), 1, 2);
    grid->addLayout(quantity, 1, 3);

    m_txtJumlah = displayBox("txtJumlah", QStringLiteral("0"), "#d4d0c8", entry);
    m_txtJumlah->setMinimumWidth(160);
    grid->addWidget(caption(QStringLiteral("Jumlah"), entry), 1, 4);
    grid->addWidget(m_txtJumlah, 1, 5);

    m_cmdInsert = touchButton("cmdInsert", QStringLiteral("=> KERANJANG"), "#80FF80", entry);
    grid->addWidget(m_cmdInsert, 1, 6, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);

    connect(m_cboBarang, &QComboBox::currentTextChanged, this, &ShopWindow::lookUpPrice);
    connect(m_cboQty, &QComboBox::currentTextChanged, this, &ShopWindow::recomputeLineAmount);
    connect(m_cmdInsert, &QPushButton::clicked, this, &ShopWindow::putIntoCart);
    return entry;
}

QWidget* ShopWindow::buildCartList()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // No selection and no focus: rows are only shown, and touches scroll the list through the
    // gesture grabbed below.
    m_cartList = new QTreeWidget(panel);
    m_cartList->setObjectName(QStringLiteral("ListView1"));
    m_cartList->setColumnCount(CartColumnCount);
    m_cartList->setHeaderLabels({QStringLiteral("0"), QStringLiteral("Kode"), QStringLiteral("Barang"),
                                 QStringLiteral("Harga"), QStringLiteral("Qty"), QStringLiteral("Jumlah")});
    m_cartList->setColumnHidden(ColumnBlank, true);
    m_cartList->setRootIsDecorated(false);
    m_cartList->setUniformRowHeights(true);
    m_cartList->setSelectionMode(QAbstractItemView::NoSelection);
    m_cartList->setFocusPolicy(Qt::NoFocus);
    m_cartList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cartList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_cartList->viewport(), QScroller::LeftMouseButtonGesture);
    m_cartList->setFont(kioskPixelFont(kListPixels, false));
    m_cartList->header()->setFont(kioskPixelFont(kListPixels, true));
    // Room for five rows plus the header: 5 × 46 + 40 = 270 pixels.
    m_cartList->setMinimumHeight(5 * kCartRowHeight + 40);
    m_cartList->setStyleSheet(
        QStringLiteral(
            "QTreeWidget { background-color: white; color: black; border: 2px solid #082c50; }"
            "QTreeWidget::item { height: %1px; border-bottom: 1px solid #d0d0d0; }"
            "QHeaderView::section { background-color: #d4d0c8; color: black; padding: 4px 6px; border: 1px solid "
            "#808080; }"
            "QScrollBar:vertical { width: 30px; background: #d4d0c8; margin: 0px; }"
            "QScrollBar::handle:vertical { background: #5f7fa0; min-height: 60px; margin: 4px; border-radius: 6px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }")
            .arg(kCartRowHeight));
    QHeaderView* header = m_cartList->header();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    // Every column keeps a fixed width except the name column, which takes what is left.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(ColumnName, QHeaderView::Stretch);
    m_cartList->setColumnWidth(ColumnCode, 90);
    m_cartList->setColumnWidth(ColumnPrice, 120);
    m_cartList->setColumnWidth(ColumnQuantity, 64);
    m_cartList->setColumnWidth(ColumnAmount, 130);
    m_cartList->headerItem()->setTextAlignment(ColumnPrice, Qt::AlignRight | Qt::AlignVCenter);
    m_cartList->headerItem()->setTextAlignment(ColumnAmount, Qt::AlignRight | Qt::AlignVCenter);
    m_cartList->headerItem()->setTextAlignment(ColumnCode, Qt::AlignCenter);
    m_cartList->headerItem()->setTextAlignment(ColumnQuantity, Qt::AlignCenter);
    layout->addWidget(m_cartList, 1);

    auto* notesAndClear = new QHBoxLayout;
    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    notes->addWidget(note("Label10", QStringLiteral("Min. Order Rp. 15.000,-"), panel));
    notes->addWidget(note("Label11", QStringLiteral("Setiap Order + Rp. 1.000,- (Jasa Order)"), panel));
    notesAndClear->addLayout(notes, 1);
    // Empties m_cart and the list together and resets the item entry.
    m_cmdHapus = touchButton("cmdHapus", QStringLiteral("CLEAR"), "#FFC0C0", panel);
    m_cmdHapus->setMinimumWidth(160);
    connect(m_cmdHapus, &QPushButton::clicked, this, &ShopWindow::clearCart);
    notesAndClear->addWidget(m_cmdHapus);
    layout->addLayout(notesAndClear);
    return panel;
}

QWidget* ShopWindow::buildTotals()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    m_txtTotalQty = displayBox("txtTotalQty", QStringLiteral("0"), "#d4d0c8", panel);
    m_txtTotalHarga = displayBox("txtTotalHarga", QStringLiteral("0"), "#ffff80", panel);
    m_txtTotalHarga->setFont(kioskPixelFont(kBoxPixels + 4, true));
    // The quota left today as the main screen shows it.
    m_limit = m_parts.session().spendingQuota();
    // m_limit is read once while the panel is built. The same figure is shown here and sent with
    // every pay request, so it does not follow changes made while the window is open.
    m_txtLimit = displayBox("txtLimit", m_format.format(m_limit), "#d4d0c8", panel);
    m_cboKirim = touchList("cboKirim", panel);
    // The PIN box is reparented into this panel so the grid can place it beside the totals.
    m_txtPin = newPinBox("txtPin");
    m_txtPin->setParent(panel);
    m_txtPin->setFont(kioskPixelFont(kBoxPixels, true));
    m_txtPin->setMinimumHeight(kBoxHeight);
    m_txtPin->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    auto* clearPin = touchButton("Command1", QStringLiteral("<>"), "#d4d0c8", panel);
    clearPin->setFixedSize(kSquareButton);
    connect(clearPin, &QPushButton::clicked, this, [this] {
        m_txtPin->clear();
        m_txtPin->setFocus();
    });

    // Each pair puts a caption in column 0 and its box, fixed to kTotalsBoxWidth, in column 1. The
    // five pairs fill rows 0 to 4 and leave row at 5.
    int row = 0;
    for (auto [text, box] : {std::pair<const char*, QWidget*>{"QTY", m_txtTotalQty},
                             {"TOTAL", m_txtTotalHarga},
                             {"LIMIT", m_txtLimit},
                             {"Kirim", m_cboKirim},
                             {"PIN TRANSAKSI", m_txtPin}}) {
        grid->addWidget(caption(QString::fromLatin1(text), panel), row, 0);
        box->setFixedWidth(kTotalsBoxWidth);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // row - 1 is the PIN row (4), so the clear button sits to the right of the PIN box. The
    // stretch on row 5 keeps the rows packed at the top.
    grid->addWidget(clearPin, row - 1, 2);
    grid->setRowStretch(row, 1);
    return panel;
}

void ShopWindow::fillLists()
{
    // A failed item query leaves the item list empty, but the delivery and quantity lists are
    // still filled.
    const Result<QStringList> items = m_parts.onDatabase([this] { return ShopService(m_parts).itemEntries(); });
    if (!items)
        showErrorMessage(m_messages, items.error());
    else
        m_cboBarang->addItems(*items);
    m_cboKirim->addItems(deliveryTimes());
    // Quantities run from 1 to ShopCart::kMaxQuantity, so index i holds quantity i + 1.
    // stepQuantity moves through them by index.
    for (int quantity = 1; quantity <= ShopCart::kMaxQuantity; ++quantity)
        m_cboQty->addItem(QString::number(quantity));
    // No quantity until the holder picks one.
    m_cboQty->setCurrentIndex(-1);
}

void ShopWindow::lookUpPrice()
{
    // Piece 1 of the colon-separated entry serves as the item code. An entry without it leaves the
    // price and amount unchanged.
    const QString code = getPiece(m_cboBarang->currentText(), QLatin1Char(':'), 1);
    if (code.isEmpty())
        return;
    // Two failure forms: an error Result when the query fails, and an empty optional when the code
    // has no row.
    const Result<std::optional<Money>> price = m_parts.onDatabase([&] { return ShopService(m_parts).priceOf(code); });
    if (!price) {
        showErrorMessage(m_messages, price.error());
        return;
    }
    // An item without a row leaves the price as it was.
    if (!price->has_value())
        return;
    m_unitPrice = **price;
    m_txtHarga->setText(m_format.format(m_unitPrice));
    // Refreshes the amount for the new price using the quantity already chosen, if any.
    recomputeLineAmount();
}

void ShopWindow::recomputeLineAmount()
{
    bool isNumber = false;
    const int quantity = m_cboQty->currentText().toInt(&isNumber);
    // No quantity yet: the amount stays as it was.
    if (!isNumber)
        return;
    // For example, a unit price of 5000 at quantity 3 gives 15000, shown through m_format.
    m_txtJumlah->setText(m_format.format(m_unitPrice * quantity));
}

void ShopWindow::stepQuantity(int step)
{
    // With quantities 1 to N, + at N stays at N and − at 1 stays at 1, because the index is
    // clamped to the list. With nothing chosen yet, either button selects index 0, which is
    // quantity 1.
    const int last = m_cboQty->count() - 1;
    const int index = m_cboQty->currentIndex() < 0 ? 0 : std::clamp(m_cboQty->currentIndex() + step, 0, last);
    m_cboQty->setCurrentIndex(index);
}

void ShopWindow::putIntoCart()
{
    // Code and name are pieces 1 and 2 of the item entry. The price is the last looked-up
    // m_unitPrice, not a fresh query.
    CartLine line;
    line.code = getPiece(m_cboBarang->currentText(), QLatin1Char(':'), 1);
    line.name = getPiece(m_cboBarang->currentText(), QLatin1Char(':'), 2);
    line.unitPrice = m_unitPrice;
    // toInt yields 0 when no quantity is chosen, and m_cart.add judges the line.
    line.quantity = m_cboQty->currentText().toInt();
    switch (m_cart.add(line)) {
    case ShopCart::AddStatus::NoItem:
        warn(QStringLiteral("Pilih barang!"));
        m_cboBarang->setFocus();
        return;
    case ShopCart::AddStatus::NoQuantity:
        warn(QStringLiteral("Pilih Quantity!"));
        m_cboQty->setFocus();
        return;
    case ShopCart::AddStatus::ZeroAmount:
        warn(QStringLiteral("Jumlah harga tidak boleh NOL!"));
        return;
    case ShopCart::AddStatus::Added:
        break;
    }
    // The row is added only after the cart accepted the line, so the list shows exactly m_cart's
    // lines in insertion order.
    auto* row = new QTreeWidgetItem(m_cartList);
    row->setText(ColumnCode, line.code);
    row->setText(ColumnName, line.name);
    row->setText(ColumnPrice, m_format.format(line.unitPrice));
    row->setText(ColumnQuantity, QString::number(line.quantity));
    row->setText(ColumnAmount, m_format.format(line.amount()));
    row->setTextAlignment(ColumnCode, Qt::AlignCenter);
    row->setTextAlignment(ColumnPrice, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(ColumnQuantity, Qt::AlignCenter);
    row->setTextAlignment(ColumnAmount, Qt::AlignRight | Qt::AlignVCenter);
    m_cartList->scrollToItem(row);
    resetItemEntry();
    showTotals();
}

void ShopWindow::resetItemEntry()
{
    // The delivery time too: it is chosen after the last item.
    m_cboQty->setCurrentText(QStringLiteral("1"));
    // The price is zeroed before the item list is reset. Setting index 0 reruns lookUpPrice
    // through currentTextChanged only if the text actually changes, so the price boxes end up
    // showing either that item's price or zero.
    m_unitPrice = 0;
    m_txtHarga->setText(QStringLiteral("0"));
    m_txtJumlah->setText(QStringLiteral("0"));
    m_cboBarang->setCurrentIndex(0);
    m_cboKirim->setCurrentIndex(0);
}

void ShopWindow::showTotals()
{
    // Both totals come from m_cart, not from the list rows.
    m_txtTotalQty->setText(QString::number(m_cart.totalQuantity()));
    m_txtTotalHarga->setText(m_format.format(m_cart.total()));
}

void ShopWindow::clearCart()
{
    // m_cart and the list are emptied together, which keeps them in step.
    m_cart.clear();
    m_cartList->clear();
    resetItemEntry();
    showTotals();
}

void ShopWindow::warn(const QString& text)
{
    m_messages.message(text, MessageSeam::Icon::Warning, kAppTitle);
}

void ShopWindow::pay()
{
    // The trimmed PIN is written back so that the box shows exactly what is sent.
    m_txtPin->setText(m_txtPin->text().trimmed());
    ShopService::Request request;
    request.cart = m_cart;
    // The total goes both as the text shown in its box and inside the cart.
    request.totalText = m_txtTotalHarga->text();
    // The quota captured when the totals panel was built, not a fresh reading.
    request.limit = m_limit;
    request.delivery = m_cboKirim->currentText();
    request.pin = m_txtPin->text();

    const Result<ShopService::Outcome> outcome =
        m_parts.onDatabase([&] { return ShopService(m_parts).checkout(request); });
    if (!outcome) {
        showErrorMessage(m_messages, outcome.error());
        return;
    }
    using Status = ShopService::Status;
    // Each refusal returns with the cart, delivery time and PIN left as they are. Focus moves only
    // for the delivery-time and PIN-missing statuses.
    switch (outcome->status) {
    case Status::TotalZero:
        warn(QStringLiteral("Total bayar tidak boleh NOL!"));
        return;
    case Status::QuantityZero:
        warn(QStringLiteral("Total QTY tidak boleh NOL!"));
        return;
    case Status::InsufficientBalance:
        warn(QStringLiteral("Saldo tabungan tidak mencukupi!"));
        return;
    case Status::OverLimit:
        warn(PostingTexts::overSpendingQuotaRemark());
        return;
    case Status::BelowMinimum:
        warn(QStringLiteral("Minimal Order Rp. 15.000,- !"));
        return;
    case Status::DeliveryMissing:
        warn(QStringLiteral("Jadwal kirim harus dipilih!"));
        m_cboKirim->setFocus();
        return;
    case Status::MiddayClosed:
        warn(QStringLiteral("Order SIANG closed!"));
        m_cboKirim->setFocus();
        return;
    case Status::EveningClosed:
        warn(QStringLiteral("Order MALAM closed!"));
        m_cboKirim->setFocus();
        return;
    case Status::PinMissing:
        warn(QStringLiteral("PIN harus diisi!"));
        m_txtPin->setFocus();
        return;
    case Status::PinLockedOut:
        warn(KioskTexts::pinLockedOut(m_parts.config().pinLockout));
        return;
    // This status shows no message of its own.
    case Status::PinNotAccepted:
        return;
    case Status::WrongPin:
        warn(PostingTexts::wrongPinRemark());
        return;
    case Status::NoShopAccount:
        warn(QStringLiteral("Rekening PELNU belum diatur. Hubungi Bag. Administrasi."));
        return;
    case Status::Refused:
        warn(PostingTexts::insufficientBalanceRemarkUpper());
        return;
    case Status::OverSpendingQuota:
        warn(PostingTexts::overSpendingQuotaRemark());
        return;
    case Status::NoOrderNumberLeft:
        warn(PostingTexts::noOrderNumberLeftRemark());
        return;
    case Status::Posted:
        break;
    }
    // Only Posted reaches here. The receipt and the success message both come before accept closes
    // the window.
    printReceiptOrTell(m_parts, m_messages);
    m_messages.message(QStringLiteral("TRANSAKSI SUKSES"), MessageSeam::Icon::Information, kAppTitle);
    accept();
}
