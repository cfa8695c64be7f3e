/*
 * Drives the transfer window opened by the main window's cmdVoucher button through its boxes,
 * keypad and buttons. It then checks the captured messages, the ledger, the journal, the activity
 * log and the printed receipt. Each test starts a fresh KioskHarness in init, logs in with a card
 * and PIN, clears queued messages and works inside withModal while the dialog is open. Outcomes
 * read from the window are stored in outer variables and asserted after the dialog closes. The
 * data-driven tests cover the destination lookup, transfers that post a debit and a credit row,
 * and refusals that keep the window open with one warning and nothing posted.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The transfer window driven through its widgets, from the main window's
// button to both legs of the transfer in the ledger.
class TestTransferWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formShowsTheSessionAndClearsItsBoxes();
    void destinationIsLookedUpAtItsLastCharacter_data();
    void destinationIsLookedUpAtItsLastCharacter();
    void transferPostsBothLegs_data();
    void transferPostsBothLegs();
    void refusalsKeepTheWindowOpen_data();
    void refusalsKeepTheWindowOpen();
    void lockedOutAccountIsToldSo();

private:
    // Recreated by init for every test function and data row and released in cleanup, so sessions,
    // messages and print jobs never carry between tests.
    std::unique_ptr<KioskHarness> m_kiosk;
};

using namespace WindowDriver;

namespace {

// Posts one teller cash deposit (code 01, status 1) dated now, with a fixed transaction id; the
// caller makes it after login so the balance read at login and the refreshed one differ.
void deposit(const QString& account, const QString& customer, int amount)
{
    TestDatabase::exec(QStringLiteral("INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, "
                                      "trans_kode, trans_rekening, trans_nasabah, trans_channel, trans_jumlah_masuk, "
                                      "trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
                                      "VALUES ('TAB202403070001', NOW(), '01', ?, ?, 'TELLER', ?, 'SETORAN TUNAI', 1, "
                                      "CURDATE(), NOW(), 'admin')"),
                       {account, customer, amount});
}
} // namespace

void TestTransferWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    // A failed start stops the test before any login or window step.
    QVERIFY(m_kiosk->start());
}

void TestTransferWindow::cleanup()
{
    // No trigger or setting is changed by these tests, so releasing the harness is all the cleanup
    // needed.
    m_kiosk.reset();
}

void TestTransferWindow::formShowsTheSessionAndClearsItsBoxes()
{
    // Without the deposit this account shows 500,000, as lockedOutAccountIsToldSo expects.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    deposit(QStringLiteral("0110000001"), QStringLiteral("NSB0000001"), 20000); // after the card was read
    m_kiosk->messages.clear();

    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdVoucher", [&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiTarik"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("TARIK KE TABUNGAN"));
        QVERIFY(child<QLabel>(window, "lblSubJudul")->text().startsWith(QLatin1String("Form ini untuk")));
        // The limit box shows the card's 100,000 limit. The balance shown is 500,000 + 20,000 =
        // 520,000 because the deposit was made after login.
        QCOMPARE(child(window, "txtLimit")->text(), QStringLiteral("100,000"));
        QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("520,000")); // refreshed before the window opened
        // Focus starts on the PIN box.
        QCOMPARE(focusedName(), QStringLiteral("txtPin"));

        QLineEdit* pinBox = child(window, "txtPin");
        QLineEdit* destinationBox = child(window, "txtRekening");
        QLineEdit* amountBox = child(window, "txtNominal");
        typeInto(pinBox, QStringLiteral("123456"));
        typeInto(destinationBox, QStringLiteral("011000000016"));
        // A complete twelve-character destination is looked up as soon as it is typed, filling the
        // verdict box.
        QCOMPARE(child(window, "txtKeterangan")->text(), QStringLiteral("VALID"));
        typeInto(amountBox, QStringLiteral("7500"));
        // Typed digits are grouped by thousands: 7500 shows as 7,500.
        QCOMPARE(amountBox->text(), QStringLiteral("7,500"));

        // Command1 empties the destination and the three boxes its lookup fills, then focuses the
        // destination, leaving the PIN and amount as typed.
        click(window, "Command1");
        for (const char* name : {"txtRekening", "txtNama", "txtKelas", "txtKeterangan"})
            QVERIFY2(child(window, name)->text().isEmpty(), name);
        QCOMPARE(focusedName(), QStringLiteral("txtRekening"));
        QCOMPARE(pinBox->text(), QStringLiteral("123456"));
        QCOMPARE(amountBox->text(), QStringLiteral("7,500"));

        // cmdSelect1 clears only the PIN and puts focus back there.
        click(window, "cmdSelect1");
        QCOMPARE(pinBox->text(), QString());
        QCOMPARE(focusedName(), QStringLiteral("txtPin"));

        // Command2 sets the amount to 0 with the text selected and focuses it, so the next key
        // replaces it.
        click(window, "Command2");
        QCOMPARE(amountBox->text(), QStringLiteral("0"));
        QCOMPARE(focusedName(), QStringLiteral("txtNominal"));
        QTest::keyClicks(amountBox, QStringLiteral("5")); // the "0" is selected and replaced
        QCOMPARE(amountBox->text(), QStringLiteral("5"));

        click(window, "cmdKeluar");
        closed = !window->isVisible();
        result = window->result();
    }));
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Rejected));
    // Cancelling shows no message and leaves the ledger and activity counts the helpers read at
    // zero.
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(activityRows(), 0);
}

void TestTransferWindow::destinationIsLookedUpAtItsLastCharacter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("onKeypad");
    // Twelve-character student accounts get a name, class and verdict. Unknown ones get TIDAK
    // VALID with a blank name and class, and a ten-character entry gets no verdict at all.
    QTest::newRow("a student") << "011000000016"
                               << "Rina O'Brien"
                               << "9B"
                               << "VALID" << false;
    // '\b' is backspace: 011000000016 becomes 01100000001 and then 011000000015, another student
    // with a different class.
    QTest::newRow("corrected to another student") << "011000000016\b5"
                                                  << "Eko Prasetyo"
                                                  << "9A"
                                                  << "VALID" << false;
    QTest::newRow("unknown account") << "011000000099"
                                     << ""
                                     << ""
                                     << "TIDAK VALID" << false;
    QTest::newRow("institution account, ten characters") << "9000000010"
                                                         << ""
                                                         << ""
                                                         << "" << false;
    QTest::newRow("a student on the keypad") << "011000000016"
                                             << "Rina O'Brien"
                                             << "9B"
                                             << "VALID" << true;
    QTest::newRow("corrected on the keypad") << "011000000016\b5"
                                             << "Eko Prasetyo"
                                             << "9A"
                                             << "VALID" << true;
    // On the keypad 'C' clears the box, so the unknown account is replaced by 011000000016 before
    // the final key.
    QTest::newRow("cleared and retyped on the keypad") << "011000000099C011000000016"
                                                       << "Rina O'Brien"
                                                       << "9B"
                                                       << "VALID" << true;
}

void TestTransferWindow::destinationIsLookedUpAtItsLastCharacter()
{
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, verdict);
    QFETCH(bool, onKeypad);
    QVERIFY(m_kiosk->login());

    QVERIFY(m_kiosk->withModal("cmdVoucher", [&](QDialog* window) {
        QLineEdit* destinationBox = child(window, "txtRekening");
        // Plain entries are typed without their last character first, and the name and verdict
        // must still be empty, which proves the lookup waits for the final key. Entries with '\b'
        // or 'C' are entered whole, because a complete account already appears before their last
        // key.
        if (!keys.contains(QLatin1Char('\b')) && !keys.contains(QLatin1Char('C'))) {
            enterInto(destinationBox, keys.chopped(1), onKeypad);
            QCOMPARE(child(window, "txtNama")->text(), QString());
            QCOMPARE(child(window, "txtKeterangan")->text(), QString());
            // The last key goes through the same path as the rest, keypad button or keyboard.
            if (onKeypad)
                pressKeys(window, keys.right(1));
            else
                QTest::keyClicks(destinationBox, keys.right(1));
        } else {
            enterInto(destinationBox, keys, onKeypad);
        }
        QCOMPARE(child(window, "txtNama")->text(), name);
        QCOMPARE(child(window, "txtKelas")->text(), className);
        QCOMPARE(child(window, "txtKeterangan")->text(), verdict);
    }));
    // Lookups show no message, even for unknown or ten-character accounts.
    QVERIFY(m_kiosk->messages.messages().isEmpty());
}

void TestTransferWindow::transferPostsBothLegs_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("payerName");
    QTest::addColumn<int>("payerBalance");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("destinationName");
    QTest::addColumn<int>("destinationBalance");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QString>("amountShown");
    QTest::addColumn<QString>("balanceShownAfter");
    QTest::addColumn<bool>("onKeypad");
    // The first row has an apostrophe in the destination's name and the second in the payer's, so
    // both descriptions and the journal's holder name must carry a quote character through intact.
    QTest::newRow("to a name with an apostrophe") << "CARD000001"
                                                  << "123456"
                                                  << "0110000001"
                                                  << "Ahmad Pratama" << 500000 << "011000000016"
                                                  << "Rina O'Brien" << 50000 << 25000 << "25,000"
                                                  << "475,000" << false;
    QTest::newRow("from a name with an apostrophe") << "CARD000002"
                                                    << "654321"
                                                    << "0110000002"
                                                    << "Siti O'Neil" << 10000 << "011000000015"
                                                    << "Eko Prasetyo" << 300000 << 1000 << "1,000"
                                                    << "9,000" << false;
    // Same transfer as the first row, entered on the on-screen keypad.
    QTest::newRow("on the keypad") << "CARD000001"
                                   << "123456"
                                   << "0110000001"
                                   << "Ahmad Pratama" << 500000 << "011000000016"
                                   << "Rina O'Brien" << 50000 << 25000 << "25,000"
                                   << "475,000" << true;
}

void TestTransferWindow::transferPostsBothLegs()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(QString, payer);
    QFETCH(QString, payerName);
    QFETCH(int, payerBalance);
    QFETCH(QString, destination);
    QFETCH(QString, destinationName);
    QFETCH(int, destinationBalance);
    QFETCH(int, amount);
    QFETCH(QString, amountShown);
    QFETCH(QString, balanceShownAfter);
    QFETCH(bool, onKeypad);
    QVERIFY(m_kiosk->login(card, pin));
    // The activity log names a transfer by the product chosen on the main screen.
    auto* products = m_kiosk->window->findChild<QComboBox*>(QStringLiteral("cboJenis"));
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, so the
    // test emits it to let the main window react as if the product were picked.
    products->setCurrentIndex(products->findText(QStringLiteral("10"), Qt::MatchStartsWith));
    emit products->activated(products->currentIndex());
    // Kept to match the log_transaksi column of the activity row checked below.
    const QString kindText = products->currentText();
    QVERIFY(kindText.startsWith(QLatin1String("10")));
    m_kiosk->messages.clear();

    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdVoucher", [&](QDialog* window) {
        // Each box is filled by keyboard or keypad as the row says, and the destination's name
        // must be found before the amount is entered.
        enterInto(child(window, "txtPin"), pin, onKeypad);
        enterInto(child(window, "txtRekening"), destination, onKeypad);
        QCOMPARE(child(window, "txtNama")->text(), destinationName);
        enterInto(child(window, "txtNominal"), QString::number(amount), onKeypad);
        QCOMPARE(child(window, "txtNominal")->text(), amountShown);
        // cmdSimpan posts the transfer and closes the dialog as accepted.
        click(window, "cmdSimpan");
        closed = !window->isVisible();
        result = window->result();
    }));
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Accepted));

    const auto shown = m_kiosk->messages.messages();
    // One information box, then the main window's balance drops by the amount: 500,000 − 25,000 =
    // 475,000 for the first row.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Transaksi Sukses"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Information);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    QCOMPARE(m_kiosk->text("txtSaldo"), balanceShownAfter);

    // The debit and credit legs take consecutive transaction numbers.
    const QString debitNumber = QStringLiteral("LMR202403070001");
    const QString creditNumber = QStringLiteral("LMR202403070002");
    const QString debitDescription = QStringLiteral("Transfer ke %1 a.n %2").arg(destination, destinationName);
    // Worked for the first row: the debit, code 14, takes 25,000 out of 0110000001, leaves 475,000
    // and names the destination. The credit, code 15, puts 25,000 into 011000000016 and names the
    // payer.
    QCOMPARE(ledgerRows(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ? "
                                  "AND trans_kode = '14' AND trans_rekening = ? AND trans_rfid = ? "
                                  "AND trans_jumlah_keluar = ? AND trans_saldo_akhir = ? "
                                  "AND trans_ob_rekening = ? AND trans_uraian = ?"),
                   {debitNumber, payer, card, amount, payerBalance - amount, destination, debitDescription}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ? "
                                  "AND trans_kode = '15' AND trans_rekening = ? AND trans_jumlah_masuk = ? "
                                  "AND trans_ob_rekening = ? AND trans_uraian = ?"),
                   {creditNumber, destination, amount, payer,
                    QStringLiteral("Transfer dari %1 a.n %2").arg(payer, payerName)}),
             1);
    // The destination's effective balance in the master table rises by the amount: 50,000 + 25,000
    // = 75,000 for the first row.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM `vovizado-dev`.data_tabungan_master "
                                                 "WHERE tab_rekening = ?"),
                                  {destination})
                 .toInt(),
             destinationBalance + amount);
    // One journal row, for the debit only, holding the payer's balance before and after.
    QCOMPARE(journalRows(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `lumora`.data_transaksi WHERE trans_id = ? "
                                  "AND trans_rekening = ? AND trans_nasabah_nama = ? AND trans_jumlah = ? "
                                  "AND trans_saldo_awal = ? AND trans_saldo_akhir = ? AND trans_uraian = ?"),
                   {debitNumber, payer, payerName, amount, payerBalance, payerBalance - amount, debitDescription}),
             1);
    // One activity row for the debit, under the product text chosen on the main screen.
    QCOMPARE(activityRows(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transid = ? AND log_rekening = ? "
                                  "AND log_keterangan = 'TRANSAKSI BERHASIL' AND log_transaksi = ? "
                                  "AND log_nominal = ?"),
                   {debitNumber, payer, kindText, amount}),
             1);

    // One print job, read as Latin-1; each receipt line ends in CRLF and its label is padded to a
    // fixed width before the colon.
    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    const QString receipt = QString::fromLatin1(m_kiosk->printer.jobs.first());
    // The receipt's kind is the window's title, and its amount uses the same grouping as the
    // amount box.
    QVERIFY(receipt.contains(QStringLiteral("Jenis     : TARIK KE TABUNGAN\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Tujuan    : %1\r\n").arg(destination)));
    QVERIFY(receipt.contains(QStringLiteral("Nominal   : Rp. %1\r\n").arg(amountShown)));
    QVERIFY(receipt.contains(QStringLiteral("TransID   : %1\r\n").arg(debitNumber)));
    QVERIFY(receipt.contains(QStringLiteral("Nama      : %1\r\n").arg(payerName)));
}

void TestTransferWindow::refusalsKeepTheWindowOpen_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("cardPin");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("destinationKeys"); // '\b' is the backspace key
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");          // empty: the refusal names no box
    QTest::addColumn<QString>("activityRemark"); // empty: no activity row

    const QString ahmad = QStringLiteral("CARD000001"); // limit 100,000
    const QString pin = QStringLiteral("123456");
    const QString rina = QStringLiteral("011000000016");
    // Each row causes one refusal: the warning text, the box that should get focus, and the
    // activity remark when the refusal is logged.
    QTest::newRow("no PIN") << ahmad << pin << "" << rina << "5000"
                            << "PIN tidak boleh kosong!"
                            << "txtPin"
                            << "";
    QTest::newRow("no destination") << ahmad << pin << pin << ""
                                    << "5000"
                                    << "No. Rekening tujuan tidak boleh kosong!"
                                    << "txtRekening"
                                    << "";
    // 0110000002 is the payer account of the second transfer row, refused here as a destination at
    // ten characters.
    QTest::newRow("ten-character destination") << ahmad << pin << pin << "0110000002"
                                               << "5000"
                                               << "No. Rekening tujuan tidak valid!"
                                               << "txtRekening"
                                               << "";
    // The row's card is expected to hold 011000000015 itself, so the destination is the payer's
    // own account.
    QTest::newRow("own account") << "CARD000015" << pin << pin << "011000000015"
                                 << "5000"
                                 << "No. Rekening tujuan tidak valid!"
                                 << "txtRekening"
                                 << "";
    // No name was found, so the account is refused as not valid.
    QTest::newRow("unknown destination") << ahmad << pin << pin << "011000000099"
                                         << "5000"
                                         << "No. Rekening tujuan tidak valid!"
                                         << "txtRekening"
                                         << "";
    // The found name stays on screen; the failed lookup must still count.
    QTest::newRow("corrected to an unknown destination") << ahmad << pin << pin << "011000000016\b9"
                                                         << "5000"
                                                         << "No. Rekening tidak valid!"
                                                         << "txtRekening"
                                                         << "";
    // Zero and 100,001, one above the card's 100,000 limit, are both refused on the amount box.
    QTest::newRow("zero amount") << ahmad << pin << pin << rina << "0"
                                 << "Nominal tidak valid!"
                                 << "txtNominal"
                                 << "";
    QTest::newRow("over the limit") << ahmad << pin << pin << rina << "100001"
                                    << "Nominal Rp. melebihi limit transfer!"
                                    << "txtNominal"
                                    << "";
    // Only the wrong PIN and the short balance are logged, each as an activity row with the
    // remark, the amount and no transaction number.
    QTest::newRow("wrong PIN") << ahmad << pin << "999999" << rina << "5000"
                               << "PIN tidak valid!"
                               << "txtPin"
                               << "PIN TIDAK SESUAI!";
    // Siti's whole balance: a transfer must leave something.
    QTest::newRow("balance short") << "CARD000002"
                                   << "654321"
                                   << "654321"
                                   << "011000000015"
                                   << "10000"
                                   << "Saldo tidak mencukupi!"
                                   << ""
                                   << "Saldo tidak mencukupi!";
}

void TestTransferWindow::refusalsKeepTheWindowOpen()
{
    QFETCH(QString, card);
    QFETCH(QString, cardPin);
    QFETCH(QString, pin);
    QFETCH(QString, destinationKeys);
    QFETCH(QString, amount);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    QFETCH(QString, activityRemark);
    QVERIFY(m_kiosk->login(card, cardPin));
    // The holder's account is read from the session for the activity-log query below.
    const QString account = m_kiosk->session().holder().account;
    // The shown balance is kept to prove a refusal leaves it alone.
    const QString balanceShown = m_kiosk->text("txtSaldo");
    m_kiosk->messages.clear();

    QVERIFY(m_kiosk->withModal("cmdVoucher", [&](QDialog* window) {
        QLineEdit* pinBox = child(window, "txtPin");
        QLineEdit* destinationBox = child(window, "txtRekening");
        QLineEdit* amountBox = child(window, "txtNominal");
        typeInto(pinBox, pin);
        typeInto(destinationBox, destinationKeys);
        typeInto(amountBox, amount);
        // Read back after typing, since backspace and thousands grouping change what the boxes
        // hold.
        const QString destinationTyped = destinationBox->text();
        const QString amountTyped = amountBox->text();
        // Focus is moved off the expected box first, so finding it there after saving shows that
        // the refusal moved it.
        moveFocusAwayFrom(window, focus);
        click(window, "cmdSimpan");

        // A refusal keeps the window open and every box as typed.
        QVERIFY(window->isVisible());
        if (!focus.isEmpty())
            QCOMPARE(focusedName(), focus);
        QCOMPARE(pinBox->text(), pin);
        QCOMPARE(destinationBox->text(), destinationTyped);
        QCOMPARE(amountBox->text(), amountTyped);
    }));

    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, warning);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));

    // Nothing is posted, journalled or printed, and the main window's balance is unchanged.
    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(m_kiosk->text("txtSaldo"), balanceShown);
    if (activityRemark.isEmpty()) {
        QCOMPARE(activityRows(), 0);
    } else {
        QCOMPARE(activityRows(), 1);
        // amount.toInt() turns '5000' into the logged nominal 5000.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = ? "
                                      "AND log_rekening = ? AND log_nominal = ? AND log_transid IS NULL"),
                       {activityRemark, account, amount.toInt()}),
                 1);
    }
}

void TestTransferWindow::lockedOutAccountIsToldSo()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // Five stored wrong PINs lock the account, so even the correct PIN is refused.
    TestDatabase::storeWrongPins(QStringLiteral("0110000001"), 5);
    m_kiosk->messages.clear();
    bool open = false;
    QVERIFY(m_kiosk->withModal("cmdVoucher", [&](QDialog* window) {
        typeInto(child(window, "txtPin"), QStringLiteral("123456"));
        typeInto(child(window, "txtRekening"), QStringLiteral("011000000016"));
        typeInto(child(window, "txtNominal"), QStringLiteral("5000"));
        click(window, "cmdSimpan");
        // The window stays open after the lockout warning.
        open = window->isVisible();
    }));
    QVERIFY(open);
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages),
             QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(ledgerRows(), 0);
    // Five activity rows are expected, the count handed to storeWrongPins, and the balance is
    // unchanged at 500,000.
    QCOMPARE(activityRows(), 5);
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

QTEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
