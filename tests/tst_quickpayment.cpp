/*
 * Checks the quick-payment controls on the main window once a card session is open. These are the
 * product combo, the amount field with its reset button, the receiving account and the PIN dialog
 * behind PAY. login opens the session and then clears the seam's record, so later checks see only
 * what the payment steps showed. choose emits activated by hand, because setCurrentIndex alone
 * does not emit it. pay drives the PIN dialog from a zero-delay timer inside its modal loop.
 */
#include "FixedClock.h"
#include "ScriptedMessageSeam.h"
#include "TestDatabase.h"
#include "app/MainWindow.h"
#include "posting/InputPinDialog.h"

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

private:
    void login();
    void choose(const QString& code);
    // Clicks PAY and runs `whileOpen` on the PIN dialog; closes it afterwards.
    bool pay(const std::function<void(InputPinDialog*)>& whileOpen);
    QLineEdit* amount() const { return m_window->findChild<QLineEdit*>(QStringLiteral("txtNominal")); }
    QPushButton* resetButton() const { return m_window->findChild<QPushButton*>(QStringLiteral("cmdReset")); }
    QString receivingAccount() const { return m_window->findChild<QLineEdit*>(QStringLiteral("txtRekTujuan"))->text(); }

    // Tests may change the amount format before login, as fixedAmountProductLocksTheAmount does
    // for the grouping character.
    KioskConfig m_config;
    FixedClock m_clock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ScriptedMessageSeam> m_messages;
    std::unique_ptr<MainWindow> m_window;
};

void TestQuickPayment::init()
{
    TestDatabase::reset();
    m_config = TestDatabase::config();
    m_config.amountFormat = AmountFormat(QLatin1Char(','));
    m_db = std::make_unique<Database>(m_config.database);
    m_messages = std::make_unique<ScriptedMessageSeam>();
    m_window = std::make_unique<MainWindow>(m_config, *m_db, *m_messages, m_clock);
    m_window->show();
    m_window->start();
    QVERIFY(m_window->inService());
}

void TestQuickPayment::cleanup()
{
    m_window.reset();
    m_db.reset();
}

void TestQuickPayment::login()
{
    m_messages->answerNextInput(QStringLiteral("123456"));
    // Runs inside the modal loop the START click opens. Typing ten characters makes the dialog
    // take the queued PIN.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<InputPinDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD000001"));
    });
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    QVERIFY(m_window->session().isOpen());
    // Forgets the PIN prompt, so tests compare only what the payment itself showed.
    m_messages->clear();
}

void TestQuickPayment::choose(const QString& code)
{
    auto* products = m_window->findChild<QComboBox*>(QStringLiteral("cboJenis"));
    for (int i = 0; i < products->count(); ++i) {
        // Picks the first item whose text starts with the two-character code, or the empty item
        // when code is empty. For example, code 03 matches an item whose text begins with 03.
        if (products->itemText(i).left(2) == code || (code.isEmpty() && products->itemText(i).isEmpty())) {
            products->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, so it is emitted here to run the same
            // handling a user's pick would.
            emit products->activated(i);
            return;
        }
    }
    // Fails the test when no item matches.
    QFAIL(qPrintable(QStringLiteral("no product %1").arg(code)));
}

bool TestQuickPayment::pay(const std::function<void(InputPinDialog*)>& whileOpen)
{
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<InputPinDialog*>(QApplication::activeModalWidget());
        // No PIN dialog means PAY refused before asking, so opened stays false.
        if (!dialog)
            return;
        opened = true;
        whileOpen(dialog);
        // Closes the PIN dialog with cmdKeluar if whileOpen left it open, so the click below
        // returns.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdKeluar")), Qt::LeftButton);
    });
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdBayar")), Qt::LeftButton);
    QCoreApplication::processEvents(); // let an unused single shot fire harmlessly
    // True only if the PIN dialog actually appeared.
    return opened;
}

void TestQuickPayment::fixedAmountProductLocksTheAmount_data()
{
    QTest::addColumn<QChar>("grouping");
    QTest::addColumn<QString>("shown");
    // The same fixed amount is shown with each grouping character: 15000 as 15,000 or 15.000.
    QTest::newRow("comma") << QChar(u',') << "15,000";
    QTest::newRow("dot") << QChar(u'.') << "15.000";
}

void TestQuickPayment::fixedAmountProductLocksTheAmount()
{
    QFETCH(QChar, grouping);
    QFETCH(QString, shown);
    m_config.amountFormat = AmountFormat(grouping);
    login();
    // Product 03 has a fixed price. The amount is set and read-only, the reset button is hidden
    // and the product's receiving account is filled.
    choose(QStringLiteral("03"));
    QCOMPARE(amount()->text(), shown);
    QVERIFY(amount()->isReadOnly());
    QVERIFY(resetButton()->isHidden());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000003"));
}

void TestQuickPayment::freeAmountProductUnlocksAndResets()
{
    login();
    choose(QStringLiteral("03"));
    // Switching to product 10, which has a free amount, undoes the lock. The amount goes back to 0
    // and becomes editable, and the reset button shows again.
    choose(QStringLiteral("10"));
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    QVERIFY(!amount()->isReadOnly());
    QVERIFY(!resetButton()->isHidden());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000010"));
    amount()->setFocus();
    amount()->selectAll();
    // Digits are grouped as they are typed, so 25000 shows as 25,000.
    QTest::keyClicks(amount(), QStringLiteral("25000"));
    QCOMPARE(amount()->text(), QStringLiteral("25,000"));
}

void TestQuickPayment::emptyEntryKeepsThePreviousProduct()
{
    login();
    choose(QStringLiteral("03"));
    // Activating the empty item changes nothing. Product 03's 15,000, read-only state and account
    // all stay.
    choose(QString());
    QCOMPARE(amount()->text(), QStringLiteral("15,000"));
    QVERIFY(amount()->isReadOnly());
    QCOMPARE(receivingAccount(), QStringLiteral("9000000003"));
}

void TestQuickPayment::resetButtonPutsZeroAndSelectsIt()
{
    login();
    choose(QStringLiteral("10"));
    amount()->setText(QStringLiteral("7,500"));
    QTest::mouseClick(resetButton(), Qt::LeftButton);
    QCOMPARE(amount()->text(), QStringLiteral("0"));
    QCoreApplication::processEvents(); // the selection follows the focus
    // Typing 5 replaces the selected 0 instead of making 05.
    QTest::keyClicks(amount(), QStringLiteral("5"));
    QCOMPARE(amount()->text(), QStringLiteral("5"));
}

void TestQuickPayment::payRefusesBadInput_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    // Each row is refused before the PIN dialog with one information notice. The cases are no
    // product chosen, or an amount that is zero, negative, empty or not a number.
    QTest::newRow("no product") << "" << "5,000" << "Jenis Produk harus dipilih!";
    QTest::newRow("zero") << "10" << "0" << "Nominal tidak valid!";
    QTest::newRow("negative") << "10" << "-5,000" << "Nominal tidak valid!";
    QTest::newRow("empty") << "10" << "" << "Nominal tidak valid!";
    QTest::newRow("not a number") << "10" << "abc" << "Nominal tidak valid!";
}

void TestQuickPayment::payRefusesBadInput()
{
    QFETCH(QString, product);
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    login();
    if (!product.isEmpty())
        choose(product);
    amount()->setText(typed);
    // pay returns false because no PIN dialog opened, and log_transaksi stays empty.
    QVERIFY(!pay([](InputPinDialog*) {}));
    QCOMPARE(m_messages->infos(), QStringList({notice}));
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt(), 0);
}

void TestQuickPayment::fewerThanSixPinDigitsDoNothing()
{
    login();
    choose(QStringLiteral("03"));
    QString info;
    QVERIFY(pay([&](InputPinDialog* dialog) {
        QCOMPARE(dialog->view(), QStringLiteral("Bayar"));
        QCOMPARE(dialog->entry()->maxLength(), 6);
        QCOMPARE(dialog->entry()->echoMode(), QLineEdit::Password);
        // Five digits of a six-digit PIN do not submit. The dialog still shows its prompt, and
        // neither ledger table gets a row.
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

QTEST_MAIN(TestQuickPayment)
#include "tst_quickpayment.moc"
