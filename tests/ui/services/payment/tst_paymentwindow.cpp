/*
 * Drives the payment window, opened by the main window's INFAQ, MEAL, SCHOOL and WAKAF buttons,
 * through its widgets. It then checks the messages, ledger, journal and log rows, the balance
 * shown and the printed receipt it leaves. init gives every test a fresh started kiosk and cleanup
 * destroys it; each test logs in itself and then clears the recorded messages. Typing and clicks
 * happen inside the withModal callback while the dialog is up. Results such as whether the window
 * closed and its result code are copied to locals and checked after withModal returns.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The payment window driven through its widgets, from the main window's four
// charge buttons to the rows it leaves in the database.
class TestPaymentWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachChargeIsPaidToItsProduct_data();
    void eachChargeIsPaidToItsProduct();
    void refusalsKeepTheWindowOpen_data();
    void refusalsKeepTheWindowOpen();
    void fifthWrongPinLocksTheForm();
    void clearButtonsAndKeluar();
    void openingRefreshesTheBalance();

private:
    std::unique_ptr<KioskHarness> m_kiosk;
};

using namespace WindowDriver;

void TestPaymentWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
}

void TestPaymentWindow::cleanup()
{
    m_kiosk.reset();
}

void TestPaymentWindow::eachChargeIsPaidToItsProduct_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("productAccount");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("amountKeys"); // each box holds 5000, then 123456
    QTest::addColumn<QString>("pinKeys");
    // Passed to enterInto to choose how the keys reach the box; the last two rows repeat the
    // school and meal cases that way.
    QTest::addColumn<bool>("onKeypad");
    QTest::newRow("infaq") << "cmdInfaq"
                           << "INFAQ"
                           << "9000000010"
                           << "INFAQ"
                           << "5000"
                           << "123456" << false;
    QTest::newRow("meal") << "cmdMeal"
                          << "MEAL PAYMENT"
                          << "9000000002"
                          << "UANG MAKAN"
                          << "5000"
                          << "123456" << false;
    QTest::newRow("school fee") << "cmdSchool"
                                << "SCHOOL PAYMENT"
                                << "9000000001"
                                << "SPP"
                                << "5000"
                                << "123456" << false;
    QTest::newRow("waqf") << "cmdWaqf"
                          << "WAKAF"
                          << "9000000011"
                          << "WAKAF"
                          << "5000"
                          << "123456" << false;
    QTest::newRow("school fee on the keypad") << "cmdSchool"
                                              << "SCHOOL PAYMENT"
                                              << "9000000001"
                                              << "SPP"
                                              << "5000"
                                              << "123456" << true;
    // The amount keys include a stray 1 removed by a backspace, so 50001 then backspace leaves
    // 5000. The PIN keys include corrections and must still leave exactly 123456, as the checks
    // after entry require.
    QTest::newRow("meal on the keypad, corrected") << "cmdMeal"
                                                   << "MEAL PAYMENT"
                                                   << "9000000002"
                                                   << "UANG MAKAN"
                                                   << "50001\b"
                                                   << "9C1234567\b\b56" << true;
}

void TestPaymentWindow::eachChargeIsPaidToItsProduct()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, productAccount);
    QFETCH(QString, productName);
    QFETCH(QString, amountKeys);
    QFETCH(QString, pinKeys);
    QFETCH(bool, onKeypad);
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    m_kiosk->messages.clear();

    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal(qPrintable(button), [&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiBaru"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), title);
        QCOMPARE(child(window, "txtJenis")->text(), title);
        QVERIFY(child<QLabel>(window, "lblSubJudul")->text().startsWith(QLatin1String("Form ini untuk")));
        enterInto(child(window, "txtNominal"), amountKeys, onKeypad);
        // The amount box shows the typed 5000 grouped as 5,000.
        QCOMPARE(child(window, "txtNominal")->text(), QStringLiteral("5,000"));
        enterInto(child(window, "txtPin"), pinKeys, onKeypad);
        QCOMPARE(child(window, "txtPin")->text(), QStringLiteral("123456"));
        click(window, "cmdSimpan");
        closed = !window->isVisible();
        // Saving must close the window with Accepted.
        result = window->result();
    }));
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Accepted));

    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("TRANSAKSI SUKSES"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Information);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    // The balance shown drops from 500,000 by the 5,000 paid, to 495,000.
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("495,000"));

    // The same expected number in every data row, because each row pays once from a freshly built
    // kiosk.
    const QString number = QStringLiteral("LMR202403070001");
    const QString description = productName + QStringLiteral(" dari 0110000001 a.n Ahmad Pratama");
    // Two ledger rows. The first is a code 14 debit on the holder's account, ending at 495000. The
    // second is a code 15 credit on the product's account. Both rows carry the same description.
    QCOMPARE(ledgerRows(), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id = ? "
                                  "AND trans_kode = '14' AND trans_rekening = '0110000001' "
                                  "AND trans_jumlah_keluar = 5000 AND trans_saldo_akhir = 495000 "
                                  "AND trans_ob_rekening = ? AND trans_uraian = ?"),
                   {number, productAccount, description}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '15' "
                                  "AND trans_rekening = ? AND trans_jumlah_masuk = 5000 "
                                  "AND trans_ob_rekening = '0110000001' AND trans_uraian = ?"),
                   {productAccount, description}),
             1);
    QCOMPARE(journalRows(), 1);
    // One journal row, holding the opening balance of 500000 and closing balance of 495000
    // alongside the number and description.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `lumora`.data_transaksi WHERE trans_id = ? "
                                  "AND trans_rekening = '0110000001' AND trans_nasabah_nama = 'Ahmad Pratama' "
                                  "AND trans_jumlah = 5000 AND trans_saldo_awal = 500000 "
                                  "AND trans_saldo_akhir = 495000 AND trans_uraian = ?"),
                   {number, description}),
             1);
    QCOMPARE(activityRows(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transid = ? "
                                  "AND log_keterangan = 'TRANSAKSI BERHASIL' AND log_transaksi = ? "
                                  "AND log_nominal = 5000"),
                   {number, title}),
             1);

    QCOMPARE(m_kiosk->printer.jobs.size(), 1);
    // The receipt is read as Latin-1 text, and each checked line must end in CR LF.
    const QString receipt = QString::fromLatin1(m_kiosk->printer.jobs.first());
    QVERIFY(receipt.contains(QStringLiteral("Jenis     : %1\r\n").arg(title)));
    QVERIFY(receipt.contains(QStringLiteral("Tujuan    : %1\r\n").arg(productAccount)));
    QVERIFY(receipt.contains(QStringLiteral("Nominal   : Rp. 5,000\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("TransID   : %1\r\n").arg(number)));
}

void TestPaymentWindow::refusalsKeepTheWindowOpen_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("cardPin");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("focus");          // empty: the refusal names no box
    QTest::addColumn<QString>("activityRemark"); // empty: no activity row

    const QString ahmad = QStringLiteral("CARD000001");
    const QString ahmadPin = QStringLiteral("123456");
    const QString siti = QStringLiteral("CARD000002"); // balance 10,000
    const QString sitiPin = QStringLiteral("654321");
    // The amount is checked before the PIN.
    QTest::newRow("zero amount, no PIN") << ahmad << ahmadPin << "0"
                                         << "" << QStringList{"Nominal Rp. tidak valid!"} << "txtNominal"
                                         << "";
    QTest::newRow("no PIN") << ahmad << ahmadPin << "5000"
                            << "" << QStringList{"PIN harus diisi!"} << "txtPin"
                            << "";
    QTest::newRow("wrong PIN") << ahmad << ahmadPin << "5000"
                               << "999999" << QStringList{"PIN TIDAK SESUAI!"} << ""
                               << "PIN TIDAK SESUAI!";
    // Siti's balance of 10,000 is short of the 20,000 asked; the correct PIN means no activity row
    // is written.
    QTest::newRow("balance short") << siti << sitiPin << "20000" << sitiPin << QStringList{"Saldo tidak mencukupi!"}
                                   << ""
                                   << "";
    // A rejected PIN is told, and logged, before the balance.
    QTest::newRow("wrong PIN, balance short")
        << siti << sitiPin << "20000"
        << "999999" << QStringList{"PIN TIDAK SESUAI!", "Saldo tidak mencukupi!"} << ""
        << "PIN TIDAK SESUAI!";
}

void TestPaymentWindow::refusalsKeepTheWindowOpen()
{
    QFETCH(QString, card);
    QFETCH(QString, cardPin);
    QFETCH(QString, amount);
    QFETCH(QString, pin);
    QFETCH(QStringList, warnings);
    QFETCH(QString, focus);
    QFETCH(QString, activityRemark);
    QVERIFY(m_kiosk->login(card, cardPin));
    // Taken from the session so the log check below matches whichever holder logged in.
    const QString account = m_kiosk->session().holder().account;
    const QString balanceShown = m_kiosk->text("txtSaldo");
    m_kiosk->messages.clear();

    QVERIFY(m_kiosk->withModal("cmdInfaq", [&](QDialog* window) {
        QLineEdit* amountBox = child(window, "txtNominal");
        QLineEdit* pinBox = child(window, "txtPin");
        typeInto(amountBox, amount);
        typeInto(pinBox, pin);
        const QString amountTyped = amountBox->text();
        moveFocusAwayFrom(window, focus);
        click(window, "cmdSimpan");

        // A refusal leaves the window open, with both boxes holding exactly what was typed.
        QVERIFY(window->isVisible());
        if (!focus.isEmpty())
            QCOMPARE(focusedName(), focus);
        QCOMPARE(amountBox->text(), amountTyped);
        QCOMPARE(pinBox->text(), pin);
    }));

    const auto shown = m_kiosk->messages.messages();
    QStringList texts;
    for (const auto& message : shown) {
        texts.append(message.text);
        QCOMPARE(message.icon, MessageSeam::Icon::Warning);
        QCOMPARE(message.caption, QStringLiteral("LumoraApp"));
    }
    // All messages must be warnings, compared in the order they were shown.
    QCOMPARE(texts, warnings);

    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(m_kiosk->text("txtSaldo"), balanceShown);
    // Only the wrong-PIN rows expect a log entry; it records the typed amount and has no
    // transaction number.
    if (activityRemark.isEmpty()) {
        QCOMPARE(activityRows(), 0);
    } else {
        QCOMPARE(activityRows(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = ? "
                                      "AND log_rekening = ? AND log_rfid = ? AND log_transaksi = 'INFAQ' "
                                      "AND log_nominal = ? AND log_transid IS NULL"),
                       {activityRemark, account, card, amount.toInt()}),
                 1);
    }
}

void TestPaymentWindow::fifthWrongPinLocksTheForm()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    m_kiosk->messages.clear();

    bool open = false;
    QVERIFY(m_kiosk->withModal("cmdInfaq", [&](QDialog* window) {
        typeInto(child(window, "txtNominal"), QStringLiteral("5000"));
        // Five wrong PINs in a row; Command1 empties the box before each one.
        for (int i = 0; i < 5; ++i) {
            click(window, "Command1"); // clears the PIN box
            typeInto(child(window, "txtPin"), QStringLiteral("999999"));
            click(window, "cmdSimpan");
        }
        // After the fifth mismatch even the correct PIN is refused with the lock message, and the
        // window stays open.
        click(window, "Command1");
        typeInto(child(window, "txtPin"), QStringLiteral("123456"));
        click(window, "cmdSimpan");
        open = window->isVisible();
    }));
    QVERIFY(open);

    QStringList texts;
    for (const auto& message : m_kiosk->messages.messages()) {
        texts.append(message.text);
        QCOMPARE(message.icon, MessageSeam::Icon::Warning);
        QCOMPARE(message.caption, QStringLiteral("LumoraApp"));
    }
    QStringList expected(5, QStringLiteral("PIN TIDAK SESUAI!"));
    expected.append(QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(texts, expected);
    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    // Only the five mismatches are logged; the refused sixth try adds no activity row.
    QCOMPARE(activityRows(), 5);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = 'PIN TIDAK SESUAI!' "
                                  "AND log_rekening = '0110000001' AND log_transaksi = 'INFAQ' "
                                  "AND log_nominal = 5000")),
             5);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

void TestPaymentWindow::clearButtonsAndKeluar()
{
    QVERIFY(m_kiosk->login());
    m_kiosk->messages.clear();

    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdSchool", [&](QDialog* window) {
        QLineEdit* amountBox = child(window, "txtNominal");
        QLineEdit* pinBox = child(window, "txtPin");
        QCOMPARE(focusedName(), QStringLiteral("txtNominal")); // ready for the amount
        typeInto(amountBox, QStringLiteral("7500"));
        typeInto(pinBox, QStringLiteral("123456"));

        // cmdSelect1 resets only the amount, to 0 with focus on it; the PIN is untouched.
        click(window, "cmdSelect1");
        QCOMPARE(amountBox->text(), QStringLiteral("0"));
        QCOMPARE(focusedName(), QStringLiteral("txtNominal"));
        QTest::keyClicks(amountBox, QStringLiteral("5")); // the "0" is selected and replaced
        QCOMPARE(amountBox->text(), QStringLiteral("5"));
        QCOMPARE(pinBox->text(), QStringLiteral("123456"));

        // Command1 empties only the PIN box and moves focus there; the amount keeps its 5.
        click(window, "Command1");
        QCOMPARE(pinBox->text(), QString());
        QCOMPARE(focusedName(), QStringLiteral("txtPin"));
        QCOMPARE(amountBox->text(), QStringLiteral("5"));

        typeInto(pinBox, QStringLiteral("123456"));
        // Keluar closes the window as Rejected even with both boxes filled, and nothing is shown,
        // written or printed.
        click(window, "cmdKeluar");
        closed = !window->isVisible();
        result = window->result();
    }));
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QCOMPARE(ledgerRows(), 0);
    QCOMPARE(journalRows(), 0);
    QCOMPARE(activityRows(), 0);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

void TestPaymentWindow::openingRefreshesTheBalance()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000002"), QStringLiteral("654321")));
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("10,000"));
    // A deposit at the counter while the holder stands at the kiosk.
    TestDatabase::exec(QStringLiteral(
        "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_nasabah, trans_channel, trans_jumlah_masuk, trans_uraian, trans_status, trans_reg_date, "
        "trans_reg_time, trans_reg_alias) VALUES ('TAB202403070001', NOW(), '01', '0110000002', 'NSB0000002', "
        "'TELLER', 20000, 'SETORAN TUNAI', 1, CURDATE(), NOW(), 'admin')"));
    m_kiosk->messages.clear();

    QString balanceWhileOpen;
    QVERIFY(m_kiosk->withModal("cmdMeal", [&](QDialog* window) {
        // Read while the window is up: 10,000 plus the 20,000 deposit shows as 30,000, so opening
        // the window reloaded the balance.
        balanceWhileOpen = m_kiosk->text("txtSaldo");
        // More than the balance the session opened with.
        typeInto(child(window, "txtNominal"), QStringLiteral("15000"));
        typeInto(child(window, "txtPin"), QStringLiteral("654321"));
        click(window, "cmdSimpan");
    }));
    QCOMPARE(balanceWhileOpen, QStringLiteral("30,000"));
    QCOMPARE(m_kiosk->messages.messages().size(), 1);
    QCOMPARE(m_kiosk->messages.messages().first().text, QStringLiteral("TRANSAKSI SUKSES"));
    // 30,000 less the 15,000 paid leaves 15,000, matching the ledger row's closing balance below.
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("15,000"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' "
                                  "AND trans_rekening = '0110000002' AND trans_jumlah_keluar = 15000 "
                                  "AND trans_saldo_akhir = 15000 AND trans_ob_rekening = '9000000002'")),
             1);
}

QTEST_MAIN(TestPaymentWindow)
#include "tst_paymentwindow.moc"
