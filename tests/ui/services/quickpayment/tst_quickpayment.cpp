/*
 * Drives the main screen's quick payment through its widgets against a test database. A product is
 * picked in the drop-down list, the amount is either fixed by the product or entered, and PAY
 * opens a PIN dialog. Each outcome is checked in the activity log, the ledger, the balance shown,
 * the printer's jobs and the messages shown. Each test gets a fresh KioskHarness from init() and
 * loses it in cleanup(), so no state passes between tests. Most tests log in and choose a product
 * before paying; openSessionAsTheReaderTypes() instead opens the session the way the card reader
 * types it.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"
#include "ui/main/MainWindow.h"
#include "ui/session/InputPinDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

class TestQuickPayment : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fixedAmountProductLocksTheAmount_data();
    void fixedAmountProductLocksTheAmount();
    void freeAmountProductUnlocksAndResets();
    void emptyEntryKeepsThePreviousProduct();
    void resetButtonPutsZeroAndSelectsIt();
    void payRefusesBadInput_data();
    void payRefusesBadInput();
    void fewerThanSixPinDigitsDoNothing();
    void wrongPinWritesOneActivityRow();
    void lockedOutAccountClosesThePinDialog();
    void rightPinPostsPrintsAndUpdatesTheBalance_data();
    void rightPinPostsPrintsAndUpdatesTheBalance();
    void refusedWhenTheBalanceDoesNotCover();
    void holderNameWithAnApostrophe();
    void printerNotRecognisedAfterPosting();
    void mainKeypadOnlyWhileAnAmountIsWanted();
    void amountPressedOnTheMainKeypadIsPaid_data();
    void amountPressedOnTheMainKeypadIsPaid();

private:
    // Selects the first product whose text starts with the two-character code, or the blank entry
    // when the code is empty, and emits activated() by hand because a programmatic
    // setCurrentIndex() does not emit that signal. QFAIL returns only from this helper, so a
    // caller goes on after a missing product.
    void choose(const QString& code);
    // Clicks PAY and runs `whileOpen` on the PIN dialog; closes it afterwards.
    bool pay(const std::function<void(InputPinDialog*)>& whileOpen);
    // The dialog's last info text; the PIN typed, or pressed on the dialog's keypad.
    QString payWithPin(const QString& pin, bool onKeypad = false);
    QLineEdit* amount() const { return m_kiosk->window->findChild<QLineEdit*>(QStringLiteral("txtNominal")); }
    QPushButton* resetButton() const { return m_kiosk->button("cmdReset"); }
    QString receivingAccount() const { return m_kiosk->text("txtRekTujuan"); }
    // The main screen's own keypad, not one of a window it opened.
    QWidget* mainKeypad() const
    {
        return m_kiosk->window->findChild<QWidget*>(QStringLiteral("keypad"), Qt::FindDirectChildrenOnly);
    }
    // START, the card typed by the reader into the card dialog's box, which has
    // the dialog's focus, the PIN on the keypad of the real PIN prompt; true
    // when a session opened.
    bool openSessionAsTheReaderTypes(const QString& card, const QString& pin);

    // Rebuilt before each test and destroyed after it, so every test starts from a fresh window,
    // printer and message record.
    std::unique_ptr<KioskHarness> m_kiosk;
};

void TestQuickPayment::init()
{
    // The harness must exist and start before any test body runs; QVERIFY here stops the test when
    // start() fails.
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
}

void TestQuickPayment::cleanup()
{
    m_kiosk.reset();
}

void TestQuickPayment::choose(const QString& code)
{
    auto* products = m_kiosk->window->findChild<QComboBox*>(QStringLiteral("cboJenis"));
    for (int i = 0; i < products->count(); ++i) {
        // The code is compared with the first two characters only, so "03" matches an item such as
        // "03 : BUKU TULIS".
        if (products->itemText(i).left(2) == code || (code.isEmpty() && products->itemText(i).isEmpty())) {
            products->setCurrentIndex(i);
            emit products->activated(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no product %1").arg(code)));
}

bool TestQuickPayment::pay(const std::function<void(InputPinDialog*)>& whileOpen)
{
    // Returns false when clicking PAY brings up no dialog, which is what the refusal tests expect;
    // then `whileOpen` is not run.
    return m_kiosk->withCardDialog("cmdBayar", whileOpen);
}

void TestQuickPayment::fixedAmountProductLocksTheAmount_data()
{
    QTest::addColumn<QChar>("grouping");
    QTest::addColumn<QString>("shown");
    // The same fixed price of 15000 is shown with whichever grouping separator the configuration
    // names.
    QTest::newRow("comma") << QChar(u',') << "15,000";
    QTest::newRow("dot") << QChar(u'.') << "15.000";
}

void TestQuickPayment::fixedAmountProductLocksTheAmount()
{
    QFETCH(QChar, grouping);
    QFETCH(QString, shown);
    // The format is set before login() so the main screen formats with it from the start.
    m_kiosk->config.amountFormat = AmountFormat(grouping);
    m_kiosk->login();
    choose(QStringLiteral("03"));
    QCOMPARE(amount()->text(), shown);
    QVERIFY(amount()->isReadOnly());
    QVERIFY(resetButton()->isHidden());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000003"));
}

void TestQuickPayment::freeAmountProductUnlocksAndResets()
{
    m_kiosk->login();
    // A fixed-price product is chosen first, so the test sees a switch to the free-amount product
    // clear the locked amount back to "0".
    choose(QStringLiteral("03"));
    choose(QStringLiteral("10"));
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    QVERIFY(!amount()->isReadOnly());
    QVERIFY(!resetButton()->isHidden());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000010"));
    amount()->setFocus();
    amount()->selectAll();
    // Typing replaces the selected "0", and grouping is applied as the digits arrive: 25000 shows
    // as "25,000".
    QTest::keyClicks(amount(), QStringLiteral("25000"));
    QCOMPARE(amount()->text(), QStringLiteral("25,000"));
}

void TestQuickPayment::emptyEntryKeepsThePreviousProduct()
{
    m_kiosk->login();
    choose(QStringLiteral("03"));
    // The blank entry leaves the earlier product's amount, lock and receiving account as they
    // were.
    choose(QString());
    QCOMPARE(amount()->text(), QStringLiteral("15,000"));
    QVERIFY(amount()->isReadOnly());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000003"));
}

void TestQuickPayment::resetButtonPutsZeroAndSelectsIt()
{
    m_kiosk->login();
    choose(QStringLiteral("10"));
    amount()->setText(QStringLiteral("7,500"));
    QTest::mouseClick(resetButton(), Qt::LeftButton);
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    // The reset moves focus to the box, and the selection of its "0" follows once events are
    // processed; without this the typed 5 could land after the 0.
    QCoreApplication::processEvents(); // the selection follows the focus
    QTest::keyClicks(amount(), QStringLiteral("5"));
    // "5" rather than "05" proves the zero was selected and typed over.
    QCOMPARE(amount()->text(), QStringLiteral("5"));
}

void TestQuickPayment::payRefusesBadInput_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    // Each row names the single information notice expected; in every row PAY is refused before a
    // PIN is asked and no activity row is written.
    QTest::newRow("no product") << ""
                                << "5,000"
                                << "Jenis Produk harus dipilih!";
    QTest::newRow("zero") << "10"
                          << "0"
                          << "Nominal tidak valid!";
    QTest::newRow("negative") << "10"
                              << "-5,000"
                              << "Nominal tidak valid!";
    QTest::newRow("empty") << "10"
                           << ""
                           << "Nominal tidak valid!";
    QTest::newRow("not a number") << "10"
                                  << "abc"
                                  << "Nominal tidak valid!";
}

void TestQuickPayment::payRefusesBadInput()
{
    QFETCH(QString, product);
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    m_kiosk->login();
    // With no product the blank entry stays current from login, so there is nothing to choose.
    if (!product.isEmpty())
        choose(product);
    amount()->setText(typed);
    // The lambda is empty because no dialog is expected to open.
    QVERIFY(!pay([](InputPinDialog*) {}));
    QCOMPARE(m_kiosk->messages.infos(), QStringList({notice}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt(), 0);
}

void TestQuickPayment::fewerThanSixPinDigitsDoNothing()
{
    m_kiosk->login();
    choose(QStringLiteral("03"));
    QString info;
    // A fixed-price product leaves only the PIN to give; the dialog must be in PIN mode, limited
    // to six characters and echoed as a password.
    QVERIFY(pay([&](InputPinDialog* dialog) {
        QCOMPARE(dialog->mode(), InputPinDialog::Mode::Pin);
        QCOMPARE(dialog->entry()->maxLength(), 6);
        QCOMPARE(dialog->entry()->echoMode(), QLineEdit::Password);
        // Five digits are one short of the limit, so the prompt keeps its first text and neither
        // the activity log nor the ledger gets a row.
        QTest::keyClicks(dialog->entry(), QStringLiteral("12345"));
        info = dialog->info();
    }));
    QCOMPARE(info, QStringLiteral("Masukkan PIN ANDA!"));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt(), 0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans "
                                                 "WHERE trans_id LIKE 'LMR%'"))
                 .toInt(),
             0);
}

QString TestQuickPayment::payWithPin(const QString& pin, bool onKeypad)
{
    QString info;
    // The return of pay() is ignored; when no dialog opens, `info` stays empty and that is
    // returned.
    pay([&](InputPinDialog* dialog) {
        // The keypad path presses each character in turn on the dialog's own keypad, where
        // backspace and C correct the entry.
        if (onKeypad)
            WindowDriver::pressKeys(dialog, pin);
        else
            QTest::keyClicks(dialog->entry(), pin);
        info = dialog->info();
    });
    return info;
}

namespace {
// Runs a scalar query, binding `values` in order to its placeholders, and reads the single result
// as an int.
int count(const QString& sql, const QVariantList& values = {})
{
    return TestDatabase::scalar(sql, values).toInt();
}
// Counts ledger rows whose transaction id begins with LMR; one payment posts two such rows.
const QString kLedgerRows =
    QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'LMR%'");
} // namespace

void TestQuickPayment::wrongPinWritesOneActivityRow()
{
    m_kiosk->login();
    choose(QStringLiteral("03"));
    QString left;
    QString info;
    pay([&](InputPinDialog* dialog) {
        // Six digits make a full PIN, so it is checked at once and refused.
        QTest::keyClicks(dialog->entry(), QStringLiteral("999999"));
        info = dialog->info();
        // The wrong PIN is left in the box after the refusal rather than cleared.
        left = dialog->entry()->text();
    });
    QCOMPARE(info, QStringLiteral("PIN TIDAK SESUAI!"));
    QCOMPARE(left, QStringLiteral("999999"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
    // The one activity row carries the refusal text, no transaction id, the holder's account and
    // card, the product text and its amount.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = 'PIN TIDAK SESUAI!' "
                                  "AND log_transid IS NULL AND log_rekening = '0110000001' AND log_rfid = 'CARD000001' "
                                  "AND log_transaksi = '03 : BUKU TULIS' AND log_nominal = 15000")),
             1);
    QCOMPARE(count(kLedgerRows), 0);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
}

void TestQuickPayment::lockedOutAccountClosesThePinDialog()
{
    m_kiosk->login();
    // Five wrong PINs at other kiosks since the card was accepted here.
    TestDatabase::storeWrongPins(QStringLiteral("0110000001"), 5);
    choose(QStringLiteral("03"));
    bool closed = false;
    QVERIFY(pay([&](InputPinDialog* dialog) {
        // The right PIN is typed, yet the lockout closes the dialog and shows the single warning
        // below.
        QTest::keyClicks(dialog->entry(), QStringLiteral("123456"));
        closed = !dialog->isVisible();
    }));
    QVERIFY(closed);
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages),
             QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(count(kLedgerRows), 0);
    // The five stored rows are all there is: the refused attempt adds none, no ledger rows are
    // posted, and the balance shown stays 500,000.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 5);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

void TestQuickPayment::rightPinPostsPrintsAndUpdatesTheBalance_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("onKeypad");
    QTest::newRow("typed") << "123456" << false;
    QTest::newRow("on the keypad") << "123456" << true;
    // Two digits and two backspaces leave the box empty, 9 then C clears again, and 123456 is what
    // remains, as in the other rows.
    QTest::newRow("on the keypad, corrected") << "12\b\b9C123456" << true;
}

void TestQuickPayment::rightPinPostsPrintsAndUpdatesTheBalance()
{
    QFETCH(QString, keys);
    QFETCH(bool, onKeypad);
    m_kiosk->login();
    choose(QStringLiteral("03"));
    const QString info = payWithPin(keys, onKeypad);
    QCOMPARE(info, QStringLiteral("TRANSAKSI BERHASIL"));
    // The balance of 500,000 less the fixed 15,000 is 485,000, both on screen and in the account's
    // master row.
    QCOMPARE(m_kiosk->window->findChild<QLineEdit*>(QStringLiteral("txtSaldo"))->text(), QStringLiteral("485,000"));
    // The amount box goes back to "0" once the payment is posted.
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    QCOMPARE(count(kLedgerRows), 2);
    // The debit row names the receiving account and a description built from the product name, the
    // paying account and the holder's name.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' "
                                  "AND trans_rekening = '0110000001' AND trans_jumlah_keluar = 15000 "
                                  "AND trans_saldo_akhir = 485000 AND trans_ob_rekening = '9000000003' "
                                  "AND trans_uraian = 'BUKU TULIS dari 0110000001 a.n Ahmad Pratama'")),
             1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM `vovizado-dev`.data_tabungan_master "
                                                 "WHERE tab_rekening = '0110000001'"))
                 .toDouble(),
             485000.0);
    // The activity log holds exactly this one row, so its transaction id is the number the receipt
    // must repeat.
    const QString number = TestDatabase::scalar(QStringLiteral("SELECT log_transid FROM log_transaksi")).toString();
    QVERIFY(number.startsWith(QLatin1String("LMR")));

    QCOMPARE(m_kiosk->printer.documents, QStringList({QStringLiteral("Struk")}));
    // The print job is raw bytes, read as Latin-1, with each receipt line ending in CR LF.
    const QString receipt = QString::fromLatin1(m_kiosk->printer.jobs.first());
    QVERIFY(receipt.contains(QStringLiteral("Jenis     : 03 : BUKU TULIS\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Tujuan    : 9000000003\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("Nominal   : Rp. 15,000\r\n")));
    QVERIFY(receipt.contains(QStringLiteral("TransID   : %1\r\n").arg(number)));
    QVERIFY(receipt.contains(QStringLiteral("Channel   : KIOSK01\r\n")));

    // Exactly one message follows a successful payment: the information box with its caption.
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Transaksi Sukses"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Information);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
}

void TestQuickPayment::refusedWhenTheBalanceDoesNotCover()
{
    // This card's balance is 10,000, the same as the amount, and the payment is still refused.
    m_kiosk->login(QStringLiteral("CARD000002"), QStringLiteral("654321")); // balance 10,000
    choose(QStringLiteral("10"));
    amount()->setText(QStringLiteral("10000"));
    QCOMPARE(payWithPin(QStringLiteral("654321")), QStringLiteral("Saldo tidak mencukupi!"));
    QCOMPARE(count(kLedgerRows), 0);
    // The refusal writes one activity row with no transaction id, and it is the only row: nothing
    // is posted, printed or shown as a message box.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_keterangan = 'Saldo tidak mencukupi!' "
                                  "AND log_transid IS NULL")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")), 1);
    QVERIFY(m_kiosk->printer.jobs.isEmpty());
    QVERIFY(m_kiosk->messages.messages().isEmpty());
}

void TestQuickPayment::holderNameWithAnApostrophe()
{
    // The holder's name contains an apostrophe, and the query below binds it as a parameter rather
    // than writing it into the SQL text.
    m_kiosk->login(QStringLiteral("CARD000002"), QStringLiteral("654321")); // Siti O'Neil, balance 10,000
    choose(QStringLiteral("10"));
    // 10,000 less 9,999 leaves a balance of 1, which the transaction row and the screen must both
    // show.
    amount()->setText(QStringLiteral("9999"));
    QCOMPARE(payWithPin(QStringLiteral("654321")), QStringLiteral("TRANSAKSI BERHASIL"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM data_transaksi WHERE trans_nasabah_nama = ? "
                                  "AND trans_saldo_akhir = 1"),
                   {QStringLiteral("Siti O'Neil")}),
             1);
    QCOMPARE(m_kiosk->window->findChild<QLineEdit*>(QStringLiteral("txtSaldo"))->text(), QStringLiteral("1"));
}

void TestQuickPayment::printerNotRecognisedAfterPosting()
{
    // The printer is told to answer with a not-recognised outcome for the receipt job.
    m_kiosk->printer.answerWith(PrintOutcome::notRecognised(QStringLiteral("no default destination")));
    m_kiosk->login();
    choose(QStringLiteral("03"));
    QCOMPARE(payWithPin(QStringLiteral("123456")), QStringLiteral("TRANSAKSI BERHASIL"));
    // A printer failure comes after posting, so the two ledger rows remain and the result is still
    // success.
    QCOMPARE(count(kLedgerRows), 2); // the posting stands
    const auto shown = m_kiosk->messages.messages();
    // The critical printer message comes first, then the success message.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, QStringLiteral("Printer tidak dikenali!"));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Error"));
    QCOMPARE(shown.at(0).icon, MessageSeam::Icon::Critical);
    QCOMPARE(shown.at(1).text, QStringLiteral("Transaksi Sukses"));
}

bool TestQuickPayment::openSessionAsTheReaderTypes(const QString& card, const QString& pin)
{
    // The answer is queued first: the PIN prompt shown after the card is accepted takes it as
    // pressed on its keypad.
    m_kiosk->messages.answerNextInputBy(WindowDriver::pressOnThePrompt(pin));
    bool reachedTheCardBox = false;
    m_kiosk->withCardDialog("cmdStart", [&](InputPinDialog* dialog) {
        // The offscreen platform leaves the activation to the main window: the dialog's own focus is what the
        // reader's keystrokes find on the kiosk.
        reachedTheCardBox = dialog->focusWidget() == dialog->entry();
        QTest::keyClicks(dialog->entry(), card);
    });
    // True only when the card box had focus and the session is open afterwards.
    return reachedTheCardBox && m_kiosk->session().isOpen();
}

void TestQuickPayment::mainKeypadOnlyWhileAnAmountIsWanted()
{
    // The keypad exists from start-up and is only shown or hidden.
    QVERIFY(mainKeypad());
    QVERIFY(!mainKeypad()->isVisible()); // no session
    QVERIFY(m_kiosk->login());
    QVERIFY(!mainKeypad()->isVisible()); // no product chosen yet
    choose(QStringLiteral("03"));
    QVERIFY(!mainKeypad()->isVisible()); // a fixed price
    // A free-amount product shows the keypad; the blank entry and finishing the session hide it
    // again.
    choose(QStringLiteral("10"));
    QVERIFY(mainKeypad()->isVisible());
    choose(QString());
    QVERIFY(!mainKeypad()->isVisible());
    // Product 02 is another free-amount product, so the keypad shows for it as well.
    choose(QStringLiteral("02"));
    QVERIFY(mainKeypad()->isVisible());
    QTest::mouseClick(m_kiosk->button("cmdFinish"), Qt::LeftButton);
    QVERIFY(!mainKeypad()->isVisible());
    // The next holder finds the product still chosen: the keypad is back once the session opens.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000002"), QStringLiteral("654321")));
    QVERIFY(mainKeypad()->isVisible());
}

void TestQuickPayment::amountPressedOnTheMainKeypadIsPaid_data()
{
    QTest::addColumn<QString>("keys"); // on the main screen's keypad, the box untouched: '\b' delete, 'C' clear
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("paid");
    // Each row's keys end by leaving the amount paid, grouped as shown: "75\b\b12500" gives 12,500
    // and "99C20000" gives 20,000.
    QTest::newRow("pressed") << "7500"
                             << "7,500" << 7500;
    QTest::newRow("corrected") << "75\b\b12500"
                               << "12,500" << 12500;
    QTest::newRow("cleared and pressed again") << "99C20000"
                                               << "20,000" << 20000;
}

void TestQuickPayment::amountPressedOnTheMainKeypadIsPaid()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(int, paid);
    // The session is opened through the card dialog and PIN prompt rather than login(), so the
    // keypad is tested under the same focus the reader uses.
    QVERIFY(openSessionAsTheReaderTypes(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    choose(QStringLiteral("10"));
    QCOMPARE(amount()->text(), QStringLiteral("0"));

    // pressKeysInTurn() presses on the main window, whose direct-child keypad is the one found by
    // mainKeypad().
    WindowDriver::pressKeysInTurn(m_kiosk->window.get(), keys);
    QCOMPARE(amount()->text(), shown);
    // The keys took no focus: the amount box has it, as after a tap.
    QCOMPARE(m_kiosk->window->focusWidget(), amount());

    QCOMPARE(payWithPin(QStringLiteral("123456"), true), QStringLiteral("TRANSAKSI BERHASIL"));
    // The holder starts at 500,000, so paying 7,500 leaves 492,500.
    const int left = 500000 - paid;
    QCOMPARE(count(kLedgerRows), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_kode = '14' "
                                  "AND trans_rekening = '0110000001' AND trans_jumlah_keluar = ? "
                                  "AND trans_saldo_akhir = ? AND trans_ob_rekening = '9000000010' "
                                  "AND trans_uraian = 'INFAQ dari 0110000001 a.n Ahmad Pratama'"),
                   {paid, left}),
             1);
    // The second ledger row credits the receiving account with the same amount.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'LMR%' "
                                  "AND trans_rekening = '9000000010' AND trans_jumlah_masuk = ?"),
                   {paid}),
             1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM `vovizado-dev`.data_tabungan_master "
                                                 "WHERE tab_rekening = '0110000001'"))
                 .toDouble(),
             double(left));
    // value(0) yields an empty job when nothing was printed, so the check fails instead of reading
    // past the list.
    QVERIFY(QString::fromLatin1(m_kiosk->printer.jobs.value(0))
                .contains(QStringLiteral("Nominal   : Rp. %1\r\n").arg(shown)));
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    // The product stays chosen after paying, so the keypad remains shown for the next amount.
    QVERIFY(mainKeypad()->isVisible());

    // After the keypad, the reader's characters still reach the card dialog.
    QVERIFY(openSessionAsTheReaderTypes(QStringLiteral("CARD000002"), QStringLiteral("654321")));
    // The account shown for the session must belong to the second card, not the first.
    QCOMPARE(m_kiosk->session().holder().account, QStringLiteral("0110000002"));
}

QTEST_MAIN(TestQuickPayment)
#include "tst_quickpayment.moc"
