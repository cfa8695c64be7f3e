/*
 * Drives the shop's order form, opened from the main screen after login, against a test database.
 * Items and quantities are put into a cart through the drop-down lists. The server clock is set on
 * the kiosk's own database session so the form's delivery cutoffs can be tested. BAYAR is then
 * checked for the order, order-list, ledger, journal and activity rows it writes, the receipt it
 * prints and the messages shown. Each test builds a fresh KioskHarness in init() and drops it in
 * cleanup(); withShop() logs in, clears the message record and runs a test body while the form is
 * open.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"
#include "core/session/PinAttempts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The shop's order form driven through its widgets: the cart, and BAYAR with
// the rows it leaves in the database.
class TestShopWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openedWithAnEmptyCart();
    void cartAddsResetsAndClears();
    void cartChecks();
    void quantityButtonsStayWithinTheList();
    void bayarPostsTheOrderAndPrints_data();
    void bayarPostsTheOrderAndPrints();
    void bayarRefusalsKeepTheCart_data();
    void bayarRefusalsKeepTheCart();
    void lockedOutAccountIsToldSo();
    void keluarStoresNothing();

private:
    // START with the card and PIN, then PELNU ORDER; runs `whileOpen` on the form.
    bool withShop(const std::function<void(QDialog*)>& whileOpen, const QString& card = QStringLiteral("CARD000001"),
                  const QString& pin = QStringLiteral("123456"));
    // Fixes the time of day the database reports, keeping today's date.
    void setServerTime(const QString& time);

    // Rebuilt for each test so that carts, messages and printer jobs never carry over.
    std::unique_ptr<KioskHarness> m_kiosk;
};

using namespace WindowDriver;

namespace {
QComboBox* list(QDialog* window, const char* name)
{
    return child<QComboBox>(window, name);
}

QTreeWidget* cart(QDialog* window)
{
    return child<QTreeWidget>(window, "ListView1");
}

QStringList cartRow(QDialog* window, int row)
{
    QStringList texts;
    // Columns start at 1 because column 0 is not one of the shown fields; the first text is the
    // item code.
    const QTreeWidgetItem* item = cart(window)->topLevelItem(row);
    for (int column = 1; column < cart(window)->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// Picks an item and a quantity and puts them into the cart.
void addToCart(QDialog* window, const QString& item, const QString& quantity)
{
    choose(list(window, "cboBarang"), item);
    choose(list(window, "cboQty"), quantity);
    click(window, "cmdInsert");
}

int orderRows()
{
    // Order headers and order lines together; zero means BAYAR stored no order.
    return count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order")) +
           count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order_list"));
}
} // namespace

void TestShopWindow::initTestCase()
{
    // Each tap on a drop-down list waits out this interval (see choose()).
    QApplication::setDoubleClickInterval(60);
}

void TestShopWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
}

void TestShopWindow::cleanup()
{
    m_kiosk.reset();
}

bool TestShopWindow::withShop(const std::function<void(QDialog*)>& whileOpen, const QString& card, const QString& pin)
{
    // A failed login returns false before the form is opened.
    if (!m_kiosk->login(card, pin))
        return false;
    // Messages from the login are cleared, so each test sees only what the form shows.
    m_kiosk->messages.clear();
    return m_kiosk->withModal("cmdPelnu", [&](QDialog* window) {
        // The window opened by cmdPelnu must be the shop form before the body runs on it.
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiPelnu"));
        whileOpen(window);
    });
}

void TestShopWindow::setServerTime(const QString& time)
{
    // The kiosk's own session: the form reads the time of day from it.
    QVERIFY(m_kiosk
                ->onDatabase([&] {
                    // SET timestamp pins NOW() for this connection only, which is why it must run
                    // on the kiosk's connection; QVERIFY here returns only from this helper.
                    return m_kiosk->db->exec(
                        QStringLiteral("SET timestamp = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' ', ?))"), {time});
                })
                .ok());
}

void TestShopWindow::openedWithAnEmptyCart()
{
    QVERIFY(withShop([&](QDialog* window) {
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("ORDER PELNU"));
        QCOMPARE(child<QLabel>(window, "lblSubJudul")->text(),
                 QStringLiteral("Form ini untuk melakukan transaksi order PELNU"));
        QCOMPARE(child<QLabel>(window, "Label10")->text(), QStringLiteral("Min. Order Rp. 15.000,-"));
        QCOMPARE(child<QLabel>(window, "Label11")->text(), QStringLiteral("Setiap Order + Rp. 1.000,- (Jasa Order)"));
        QCOMPARE(child<QPushButton>(window, "cmdBayar")->text(), QStringLiteral("BAYAR"));
        QCOMPARE(child<QPushButton>(window, "cmdInsert")->text(), QStringLiteral("=> KERANJANG"));
        QCOMPARE(child<QPushButton>(window, "cmdHapus")->text(), QStringLiteral("CLEAR"));

        // Three items follow a blank first entry.
        QCOMPARE(list(window, "cboBarang")->count(), 4);
        QCOMPARE(list(window, "cboBarang")->itemText(0), QString());
        QCOMPARE(list(window, "cboBarang")->itemText(3), QStringLiteral("B003 : Nasi Goreng"));
        QStringList quantities;
        for (int i = 0; i < list(window, "cboQty")->count(); ++i)
            quantities << list(window, "cboQty")->itemText(i);
        QCOMPARE(quantities.size(), 20);
        QCOMPARE(quantities.first(), QStringLiteral("1"));
        QCOMPARE(quantities.last(), QStringLiteral("20"));
        // No quantity is current when the form opens, although after an insert the list falls back
        // to "1".
        QCOMPARE(list(window, "cboQty")->currentText(), QString());
        QCOMPARE(list(window, "cboKirim")->count(), 3);

        QCOMPARE(cart(window)->topLevelItemCount(), 0);
        QCOMPARE(cart(window)->headerItem()->text(1), QStringLiteral("Kode"));
        QCOMPARE(cart(window)->headerItem()->text(5), QStringLiteral("Jumlah"));
        QCOMPARE(child(window, "txtHarga")->text(), QStringLiteral("0"));
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("0"));
        QCOMPARE(child(window, "txtTotalQty")->text(), QStringLiteral("0"));
        // An empty cart already totals 1,000, the per-order service fee on the label above.
        QCOMPARE(child(window, "txtTotalHarga")->text(), QStringLiteral("1,000"));
        // The spending quota left today, as the main screen shows it.
        QCOMPARE(child(window, "txtLimit")->text(), QStringLiteral("50,000"));
    }));
}

void TestShopWindow::cartAddsResetsAndClears()
{
    QVERIFY(withShop([&](QDialog* window) {
        choose(list(window, "cboBarang"), QStringLiteral("B002 : Roti Coklat"));
        // The unit price shows as soon as the item is chosen.
        QCOMPARE(child(window, "txtHarga")->text(), QStringLiteral("6,000"));
        // No quantity yet: the line amount waits for one.
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("0"));
        choose(list(window, "cboQty"), QStringLiteral("3"));
        // Three at 6,000 make a line of 18,000.
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("18,000"));
        choose(list(window, "cboKirim"), QStringLiteral("Siang"));
        click(window, "cmdInsert");

        QCOMPARE(cart(window)->topLevelItemCount(), 1);
        QCOMPARE(cartRow(window, 0), QStringList({"B002", "Roti Coklat", "6,000", "3", "18,000"}));
        // The entry starts again, the delivery time included.
        QCOMPARE(list(window, "cboBarang")->currentIndex(), 0);
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("1"));
        QCOMPARE(child(window, "txtHarga")->text(), QStringLiteral("0"));
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("0"));
        QCOMPARE(list(window, "cboKirim")->currentIndex(), 0);
        QCOMPARE(child(window, "txtTotalQty")->text(), QStringLiteral("3"));
        // The total is 18,000 plus the 1,000 fee, 19,000.
        QCOMPARE(child(window, "txtTotalHarga")->text(), QStringLiteral("19,000"));

        // The same item again is a row of its own.
        addToCart(window, QStringLiteral("B002 : Roti Coklat"), QStringLiteral("2"));
        QCOMPARE(cart(window)->topLevelItemCount(), 2);
        QCOMPARE(cartRow(window, 1), QStringList({"B002", "Roti Coklat", "6,000", "2", "12,000"}));
        QCOMPARE(child(window, "txtTotalQty")->text(), QStringLiteral("5"));
        QCOMPARE(child(window, "txtTotalHarga")->text(), QStringLiteral("31,000"));

        // Clearing empties the cart and leaves only the fee in the total.
        click(window, "cmdHapus");
        QCOMPARE(cart(window)->topLevelItemCount(), 0);
        QCOMPARE(child(window, "txtTotalQty")->text(), QStringLiteral("0"));
        QCOMPARE(child(window, "txtTotalHarga")->text(), QStringLiteral("1,000"));
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("1"));
    }));
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QCOMPARE(orderRows(), 0);
}

void TestShopWindow::cartChecks()
{
    // A zero-priced item is added to the shop's table for the free-item refusal below.
    TestDatabase::exec(QStringLiteral("INSERT INTO `aio-pelnu`.data_barang_master (barang_kode, barang_nama, "
                                      "barang_harga) VALUES ('B000', 'Brosur', 0)"));
    QVERIFY(withShop([&](QDialog* window) {
        // With no item chosen, the refusal moves focus to the item list.
        click(window, "cmdInsert");
        QCOMPARE(focusedName(), QStringLiteral("cboBarang"));
        choose(list(window, "cboBarang"), QStringLiteral("B003 : Nasi Goreng"));
        // An item without a quantity moves focus to the quantity list.
        click(window, "cmdInsert");
        QCOMPARE(focusedName(), QStringLiteral("cboQty"));
        // A free item costs nothing and is refused.
        addToCart(window, QStringLiteral("B000 : Brosur"), QStringLiteral("2"));
        // Two of a zero-priced item make a line of 0, which is refused and never reaches the cart.
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("0"));
        QCOMPARE(cart(window)->topLevelItemCount(), 0);

        // An item that has left the shop's table keeps the price shown before.
        TestDatabase::exec(QStringLiteral("DELETE FROM `aio-pelnu`.data_barang_master WHERE barang_kode = 'B001'"));
        // Nasi Goreng's 15,000 is shown first, so the deleted item is seen keeping it.
        choose(list(window, "cboBarang"), QStringLiteral("B003 : Nasi Goreng"));
        choose(list(window, "cboBarang"), QStringLiteral("B001 : Air Mineral"));
        QCOMPARE(child(window, "txtHarga")->text(), QStringLiteral("15,000"));
    }));
    QStringList texts;
    for (const auto& shown : m_kiosk->messages.messages()) {
        QCOMPARE(shown.icon, MessageSeam::Icon::Warning);
        QCOMPARE(shown.caption, QStringLiteral("LumoraApp"));
        texts << shown.text;
    }
    // Exactly these three warnings, in this order, and none for the deleted item.
    QCOMPARE(texts, QStringList({"Pilih barang!", "Pilih Quantity!", "Jumlah harga tidak boleh NOL!"}));
}

void TestShopWindow::quantityButtonsStayWithinTheList()
{
    QVERIFY(withShop([&](QDialog* window) {
        choose(list(window, "cboBarang"), QStringLiteral("B001 : Air Mineral"));
        // From no quantity, the first plus selects 1 rather than 2.
        click(window, "cmdQtyTambah");
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("1"));
        click(window, "cmdQtyTambah");
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("2"));
        // Two at 4,000 make 8,000.
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("8,000"));
        click(window, "cmdQtyKurang");
        // Two presses from 2 stop at 1 and never go below it.
        click(window, "cmdQtyKurang");
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("1"));
        choose(list(window, "cboQty"), QStringLiteral("20"));
        // Plus at 20, the last entry, stays at 20, so the line is 20 × 4,000 = 80,000.
        click(window, "cmdQtyTambah");
        QCOMPARE(list(window, "cboQty")->currentText(), QStringLiteral("20"));
        QCOMPARE(child(window, "txtJumlah")->text(), QStringLiteral("80,000"));
    }));
}

void TestShopWindow::bayarPostsTheOrderAndPrints_data()
{
    QTest::addColumn<QString>("pinKeys"); // each leaves 123456
    QTest::addColumn<bool>("onKeypad");
    QTest::newRow("typed") << "123456" << false;
    QTest::newRow("on the keypad") << "123456" << true;
    // 1235, then backspace removes the 5, then 456 gives 123456.
    QTest::newRow("on the keypad, corrected") << "1235\b456" << true;
}

void TestShopWindow::bayarPostsTheOrderAndPrints()
{
    QFETCH(QString, pinKeys);
    QFETCH(bool, onKeypad);
    bool closed = false;
    QVERIFY(withShop([&](QDialog* window) {
        // 10:30 is before the midday cutoff, so the order is accepted.
        setServerTime(QStringLiteral("10:30:00"));
        addToCart(window, QStringLiteral("B003 : Nasi Goreng"), QStringLiteral("1"));
        addToCart(window, QStringLiteral("B001 : Air Mineral"), QStringLiteral("2"));
        // 15,000 plus two at 4,000 plus the 1,000 fee is 24,000.
        QCOMPARE(child(window, "txtTotalHarga")->text(), QStringLiteral("24,000"));
        choose(list(window, "cboKirim"), QStringLiteral("Siang"));
        enterInto(child(window, "txtPin"), pinKeys, onKeypad);
        QCOMPARE(child(window, "txtPin")->text(), QStringLiteral("123456"));
        click(window, "cmdBayar");
        // Success closes the form with Accepted.
        closed = !window->isVisible() && window->result() == QDialog::Accepted;
    }));
    QVERIFY(closed);
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TRANSAKSI SUKSES"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Information);
    // 500,000 less 24,000 is 476,000, and the 50,000 quota less 24,000 is 26,000.
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("476,000"));
    QCOMPARE(m_kiosk->text("txtQuota1"), QStringLiteral("26,000"));

    const QString order = QStringLiteral("ODR240307001");
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order WHERE order_kode = ? "
                             "AND order_rekening = '0110000001' AND order_harga = 24000 AND order_kirim = 'Siang'"),
              {order}),
        1);
    // Three order lines, the two cart rows and one more, together summing to the 24,000 total.
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_barang_order_list WHERE list_order = ?"), {order}),
        3);
    QCOMPARE(count(QStringLiteral("SELECT SUM(list_jumlah) FROM `aio-pelnu`.data_barang_order_list")), 24000);
    QCOMPARE(ledgerRows(), 2);
    // Both ledger rows carry the order code as their receipt, one debit and one credit, each of
    // 24,000.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kuitansi = ? "
                                  "AND trans_jumlah_keluar + trans_jumlah_masuk = 24000"),
                   {order}),
             2);
    // One journal row, one shop transaction row and one activity row record the same order.
    QCOMPARE(journalRows(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `aio-pelnu`.data_transaksi WHERE trans_order = ?"), {order}),
             1);
    QCOMPARE(activityRows(), 1);

    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    const QString receipt = QString::fromLatin1(m_kiosk->printer.jobs.first());
    QVERIFY(receipt.contains(QStringLiteral("Jenis     : ORDER PELNU\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Tujuan    : 9000000020\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Nominal   : Rp. 24,000\r\n")));
    // The receipt names the shop's receiving account, the order total and the posting's
    // transaction id.
    QVERIFY(receipt.contains(QStringLiteral("TransID   : LMR202403070001\r\n")));
}

void TestShopWindow::bayarRefusalsKeepTheCart_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("item"); // one of it
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("message"); // empty: nothing is said
    QTest::addColumn<QString>("focus");
    // Activity rows expected afterwards; only a wrong PIN writes one.
    QTest::addColumn<int>("activity");

    const QString rice = QStringLiteral("B003 : Nasi Goreng"); // 15,000 + 1,000
    // 15,000 plus the 1,000 fee is 16,000, more than this card's 10,000 balance.
    QTest::newRow("balance below the total") << "CARD000002" << rice << "Siang"
                                             << "10:00:00"
                                             << "654321"
                                             << "Saldo tabungan tidak mencukupi!" << QString() << 0;
    // One at 4,000 is below the 15,000 minimum.
    QTest::newRow("below the minimum") << "CARD000001"
                                       << "B001 : Air Mineral"
                                       << "Siang"
                                       << "10:00:00"
                                       << "123456"
                                       << "Minimal Order Rp. 15.000,- !" << QString() << 0;
    QTest::newRow("no delivery time") << "CARD000001" << rice << QString() << "10:00:00"
                                      << "123456"
                                      << "Jadwal kirim harus dipilih!"
                                      << "cboKirim" << 0;
    // 11:00:01 is past the midday cutoff, while the wrong-PIN row at 11:00:00 gets past the time
    // check, so the cutoff itself is still open.
    QTest::newRow("midday closed") << "CARD000001" << rice << "Siang"
                                   << "11:00:01"
                                   << "123456"
                                   << "Order SIANG closed!"
                                   << "cboKirim" << 0;
    // 16:30:01 is past the evening cutoff; the no-PIN row at 16:30:00 gets past the time check.
    QTest::newRow("evening closed") << "CARD000001" << rice << "Malam"
                                    << "16:30:01"
                                    << "123456"
                                    << "Order MALAM closed!"
                                    << "cboKirim" << 0;
    QTest::newRow("no PIN") << "CARD000001" << rice << "Malam"
                            << "16:30:00" << QString() << "PIN harus diisi!"
                            << "txtPin" << 0;
    // A five-character PIN is refused with no message and no focus change to check.
    QTest::newRow("five-character PIN") << "CARD000001" << rice << "Malam"
                                        << "12:00:00"
                                        << "12345" << QString() << QString() << 0;
    QTest::newRow("wrong PIN") << "CARD000001" << rice << "Siang"
                               << "11:00:00"
                               << "654321"
                               << "PIN TIDAK SESUAI!" << QString() << 1;
}

void TestShopWindow::bayarRefusalsKeepTheCart()
{
    QFETCH(QString, card);
    QFETCH(QString, item);
    QFETCH(QString, delivery);
    QFETCH(QString, time);
    QFETCH(QString, pin);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, activity);
    // The card's own PIN is used for login, so only the PIN typed into the form differs between
    // rows.
    const QString cardPin = card == QLatin1String("CARD000002") ? QStringLiteral("654321") : QStringLiteral("123456");
    bool open = false;
    QVERIFY(withShop(
        [&](QDialog* window) {
            setServerTime(time);
            addToCart(window, item, QStringLiteral("1"));
            if (!delivery.isEmpty())
                choose(list(window, "cboKirim"), delivery);
            if (!pin.isEmpty())
                typeInto(child(window, "txtPin"), pin);
            // The focus starts elsewhere so that a refusal is seen moving it.
            QTest::mouseClick(child(window, focus == QLatin1String("txtPin") ? "txtHarga" : "txtPin"), Qt::LeftButton);
            click(window, "cmdBayar");
            // Every refusal keeps the form open with its one cart row.
            open = window->isVisible();
            QCOMPARE(cart(window)->topLevelItemCount(), 1);
            if (!focus.isEmpty())
                QCOMPARE(focusedName(), focus);
        },
        card, cardPin));
    QVERIFY(open);
    const auto shown = m_kiosk->messages.messages();
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
        QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    }
    QCOMPARE(orderRows(), 0);
    QCOMPARE(ledgerRows(), 0);
    // No order, ledger row or print job follows any refusal.
    QCOMPARE(activityRows(), activity);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
}

void TestShopWindow::lockedOutAccountIsToldSo()
{
    bool open = false;
    QVERIFY(withShop([&](QDialog* window) {
        // The clock is set first so the five rows below carry the time the form later checks
        // against.
        setServerTime(QStringLiteral("10:00:00"));
        // Written on the kiosk's own session, whose clock was just set.
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_kiosk
                        ->onDatabase([&] {
                            // Each call records a wrong login PIN for the session's holder with an
                            // amount of 0.
                            return PinAttempts(*m_kiosk->db, m_kiosk->config.pinLockout)
                                .recordWrongPin(
                                    ActivityEntry::of(m_kiosk->session().holder(), QStringLiteral("LOGIN"), 0));
                        })
                        .ok());
        addToCart(window, QStringLiteral("B003 : Nasi Goreng"), QStringLiteral("1"));
        choose(list(window, "cboKirim"), QStringLiteral("Siang"));
        // The right PIN is typed, yet the lockout warning is shown and the form stays open.
        typeInto(child(window, "txtPin"), QStringLiteral("123456"));
        click(window, "cmdBayar");
        open = window->isVisible();
    }));
    QVERIFY(open);
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages),
             QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(orderRows(), 0);
    QCOMPARE(ledgerRows(), 0);
    // The five recorded rows are all there are: the refused BAYAR adds none.
    QCOMPARE(activityRows(), 5);
}

void TestShopWindow::keluarStoresNothing()
{
    bool closed = false;
    QVERIFY(withShop([&](QDialog* window) {
        addToCart(window, QStringLiteral("B003 : Nasi Goreng"), QStringLiteral("2"));
        typeInto(child(window, "txtPin"), QStringLiteral("123"));
        // Command1 clears the PIN box without touching the cart.
        click(window, "Command1");
        QCOMPARE(child(window, "txtPin")->text(), QString());
        click(window, "cmdKeluar");
        // KELUAR closes the form with Rejected, storing no order, ledger or activity row and
        // leaving the balance at 500,000.
        closed = !window->isVisible() && window->result() == QDialog::Rejected;
    }));
    QVERIFY(closed);
    QCOMPARE(orderRows(), 0);
    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(activityRows(), 0);
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

QTEST_MAIN(TestShopWindow)
#include "tst_shopwindow.moc"
