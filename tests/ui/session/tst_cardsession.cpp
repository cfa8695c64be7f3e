/*
 * Qt Test cases that drive the kiosk's main window through KioskHarness to check the card session
 * from START to its end. They cover accepted and refused cards, the activity rows a refusal writes
 * to log_transaksi, PIN lockout, cancelled prompts, FINISH, idle timeout, holder photos, balance
 * refresh after service windows, and a dropped database connection. Answers to input prompts are
 * queued on the harness's message seam before the action that raises them, and the seam records
 * every prompt and message box for later checks. The log_transaksi counts assume each test starts
 * with no rows logged.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"
#include "ui/common/KioskTexts.h"
#include "ui/main/MainWindow.h"
#include "ui/session/InputPinDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// QTest runs these private slots in declared order, calling init before and cleanup after each
// one; every slot ending in _data supplies the rows for the slot of the same name without that
// suffix.
class TestCardSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void acceptedCardFillsTheSession();
    void refusedCardsOpenNothing_data();
    void refusedCardsOpenNothing();
    void wrongPinsLockTheCardOnly_data();
    void wrongPinsLockTheCardOnly();
    void cancelledPinKeepsTheCard();
    void pinPressedOnThePromptsKeypad_data();
    void pinPressedOnThePromptsKeypad();
    void fewerThanTenCharactersDoNothing();
    void finishClearsTheSession();
    void startDuringASessionThenKeluar();
    void photos_data();
    void photos();
    void serviceButtonsRefreshTheBalance();
    void idleTimeoutEndsTheSession();
    void idleTimeoutClosesTheCardDialog();
    void lostConnectionMidSession();

private:
    // Built fresh in init and destroyed in cleanup, so no window, open session or queued answer
    // carries over from one test to the next.
    std::unique_ptr<KioskHarness> m_kiosk;
};

void TestCardSession::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    // A failing QVERIFY in init fails the test, and its body is skipped.
    QVERIFY(m_kiosk->start());
}

void TestCardSession::cleanup()
{
    m_kiosk.reset();
}

void TestCardSession::acceptedCardFillsTheSession()
{
    // login types the card into the START dialog and answers the PIN prompt; money fields then
    // show comma thousands separators, so the balance 500000 reads "500,000".
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    QCOMPARE(m_kiosk->text("txtNama"), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(m_kiosk->text("txtAlamat"), QStringLiteral("Jl. Kenanga No. 1"));
    QCOMPARE(m_kiosk->text("txtKelas"), QStringLiteral("7A"));
    QCOMPARE(m_kiosk->text("txtNorek"), QStringLiteral("0110000001"));
    QCOMPARE(m_kiosk->text("txtRfid"), QStringLiteral("CARD000001"));
    QCOMPARE(m_kiosk->text("txtCif"), QStringLiteral("NSB0000001"));
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
    QCOMPARE(m_kiosk->text("txtQuota1"), QStringLiteral("50,000"));
    QCOMPARE(m_kiosk->text("txtQuota2"), QStringLiteral("100,000"));
    const Holder& holder = m_kiosk->session().holder();
    QCOMPARE(holder.customerNumber, QStringLiteral("NSB0000001"));
    QCOMPARE(holder.card, QStringLiteral("CARD000001"));
    QCOMPARE(holder.account, QStringLiteral("0110000001"));
    // With a session open every kiosk button is enabled; the refusal and ending tests expect only
    // 4 without one.
    QCOMPARE(m_kiosk->enabledButtonCount(), KioskHarness::allButtons().size());

    // The PIN prompt is masked and worded as the kiosk words it.
    QCOMPARE(m_kiosk->messages.shown().size(), 1);
    // shown() records prompts as well as message boxes, while messages() keeps only the boxes; the
    // single entry here is the masked PIN prompt, prefilled with "0".
    const auto& prompt = m_kiosk->messages.shown().first();
    QVERIFY(prompt.isInput);
    QVERIFY(prompt.masked);
    QCOMPARE(prompt.text, QStringLiteral("Masukkan PIN!"));
    QCOMPARE(prompt.caption, QStringLiteral("Input password"));
    QCOMPARE(prompt.prefill, QStringLiteral("0"));
}

void TestCardSession::refusedCardsOpenNothing_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("loggedAccount"); // the wrong PIN's activity row; empty: none, the card is unknown
    // Rows with quotes or SQL fragments in the card or PIN must get the same refusal as a plain
    // wrong PIN; an unknown card writes no log row, and a known card writes one against its own
    // account.
    QTest::newRow("unknown card") << "CARD999999"
                                  << "123456"
                                  << "";
    QTest::newRow("wrong PIN") << "CARD000001"
                               << "654321"
                               << "0110000001";
    QTest::newRow("injected PIN") << "CARD000001"
                                  << "' OR '1'='1"
                                  << "0110000001";
    QTest::newRow("injected PIN, comment") << "CARD000001"
                                           << "x' OR 1=1 -- "
                                           << "0110000001";
    QTest::newRow("injected card") << "' OR 1=1 #"
                                   << "123456"
                                   << "";
    QTest::newRow("card with quotes") << "CARD'0001'"
                                      << "123456"
                                      << "";
    // This known card's PIN is refused like any wrong PIN, and the failure is logged against
    // 0110000004.
    QTest::newRow("blocked PIN marker") << "CARD000004"
                                        << "#*#*#*"
                                        << "0110000004";
}

void TestCardSession::refusedCardsOpenNothing()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(QString, loggedAccount);
    // Queued before START because the prompt is raised while the card is still being typed, inside
    // the dialog callback.
    m_kiosk->messages.answerNextInput(pin);
    QString left;
    // Typing the tenth character makes the dialog raise the PIN prompt, which takes the queued
    // answer.
    m_kiosk->withCardDialog("cmdStart", [&](InputPinDialog* dialog) {
        QTest::keyClicks(dialog->entry(), card);
        // Read inside the callback, while the dialog is still guaranteed to exist.
        left = dialog->entry()->text();
    });
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(left, card); // the dialog stayed open with the card in the box
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("PIN Tidak sesuai"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    // A refused card leaves the session closed, so only the 4 buttons usable without a holder stay
    // enabled.
    QCOMPARE(m_kiosk->enabledButtonCount(), 4);
    QCOMPARE(m_kiosk->text("txtNorek"), QString());
    // Counts every log row: 0 for the unknown-card rows, 1 for the others, with no extra row
    // written elsewhere.
    const int logged = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt();
    QCOMPARE(logged, loggedAccount.isEmpty() ? 0 : 1);
    // The placeholders are bound in order to the expected account and the card exactly as typed,
    // so quoted cards are matched literally.
    if (!loggedAccount.isEmpty())
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_rekening = ? "
                                                     "AND log_rfid = ? AND log_transaksi = 'LOGIN' "
                                                     "AND log_nominal = 0 AND log_keterangan = 'PIN TIDAK SESUAI!'"),
                                      {loggedAccount, card})
                     .toInt(),
                 1);
}

void TestCardSession::wrongPinsLockTheCardOnly_data()
{
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("message");
    QTest::newRow("defaults") << 5 << 15
                              << "PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi.";
    QTest::newRow("three in half an hour")
        << 3 << 30 << "PIN salah 3 kali. Coba lagi setelah 30 menit atau hubungi Bag. Administrasi.";
}

void TestCardSession::wrongPinsLockTheCardOnly()
{
    QFETCH(int, attempts);
    QFETCH(int, minutes);
    QFETCH(QString, message);
    // Set before the failures so the threshold applies to them: the defaults row locks after 5
    // wrong PINs within 15 minutes.
    m_kiosk->config.pinLockout = PinLockoutSettings{attempts, minutes};
    // Each wrong PIN writes one log row, and these rows are what the lockout counts.
    for (int i = 0; i < attempts; ++i)
        QVERIFY(!m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("000000")));
    // Cleared so that only the lockout message is left to check.
    m_kiosk->messages.clear();

    // The right PIN now: the card is turned away before its PIN is compared.
    QVERIFY(!m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    QCOMPARE(m_kiosk->text("txtNorek"), QString());
    // Still equal to attempts, so the refusal by lockout writes no row of its own; for the
    // defaults row, 5.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt(), attempts);

    // Another card at the same kiosk is served as before.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000002"), QStringLiteral("654321")));
    QCOMPARE(m_kiosk->text("txtNorek"), QStringLiteral("0110000002"));

    // The window passes (the administrator ages the rows): the card opens again.
    TestDatabase::exec(QStringLiteral("UPDATE log_transaksi SET log_time = log_time - INTERVAL ? MINUTE"),
                       {minutes + 1});
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
}

void TestCardSession::cancelledPinKeepsTheCard()
{
    // The first prompt is answered with nullopt and the second with an empty string, so both count
    // as cancelled.
    m_kiosk->messages.answerNextInput(std::nullopt);
    m_kiosk->messages.answerNextInput(QString()); // an empty answer counts as cancelled
    m_kiosk->withCardDialog("cmdStart", [&](InputPinDialog* dialog) {
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD000001"));
        QCOMPARE(dialog->entry()->text(), QStringLiteral("CARD000001"));
        // The entry holds ten characters at most.
        QTest::keyClick(dialog->entry(), Qt::Key_X); // an eleventh character cannot be entered
        QCOMPARE(dialog->entry()->text(), QStringLiteral("CARD000001"));
        // cmdReset empties the entry so the card can be typed again, which raises the second
        // prompt.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdReset")), Qt::LeftButton);
        QCOMPARE(dialog->entry()->text(), QString());
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD000001"));
        // Neither cancel closes the card dialog or shows a message.
        QVERIFY(dialog->isVisible());
    });
    QCOMPARE(m_kiosk->messages.shown().size(), 2); // two prompts, no message
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QVERIFY(!m_kiosk->session().isOpen());
}

void TestCardSession::pinPressedOnThePromptsKeypad_data()
{
    QTest::addColumn<QString>("keys"); // on the prompt's keypad, then its OK: '\b' delete, 'C' clear
    QTest::addColumn<bool>("opened");
    QTest::newRow("right PIN") << "123456" << true;
    // The delete removes the 9, leaving 123456.
    QTest::newRow("corrected") << "129\b3456" << true;
    // C clears 654 before 123456 is pressed.
    QTest::newRow("cleared and pressed again") << "654C123456" << true;
    QTest::newRow("wrong PIN") << "654321" << false;
}

void TestCardSession::pinPressedOnThePromptsKeypad()
{
    QFETCH(QString, keys);
    QFETCH(bool, opened);
    // The card dialog as START opens it; the seam raises the real PIN prompt.
    m_kiosk->messages.answerNextInputBy(WindowDriver::pressOnThePrompt(keys));
    // Built here rather than through START so the test holds the dialog itself and can read its
    // result after the login attempt.
    InputPinDialog dialog(*m_kiosk->parts, m_kiosk->messages, m_kiosk->window.get());
    dialog.setMode(InputPinDialog::Mode::Card);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The card comes from the reader, so the card dialog's own keypad stays away.
    QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("keypad"))->isVisible());

    QTest::keyClicks(dialog.entry(), QStringLiteral("CARD000001"));

    QCOMPARE(m_kiosk->session().isOpen(), opened);
    // A QDialog that is never accepted reports Rejected, so a wrong PIN leaves that result.
    QCOMPARE(dialog.result(), opened ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QStringList shown;
    for (const ScriptedMessageSeam::Shown& message : m_kiosk->messages.messages())
        shown << message.text;
    QCOMPARE(shown, opened ? QStringList() : QStringList{QStringLiteral("PIN Tidak sesuai")});
    if (opened)
        QCOMPARE(m_kiosk->session().holder().account, QStringLiteral("0110000001"));
    // A successful login writes no log row, and a wrong one writes exactly the matched row below.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi")).toInt(), opened ? 0 : 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_rekening = "
                                                 "'0110000001' AND log_rfid = 'CARD000001' AND log_transaksi = "
                                                 "'LOGIN' AND log_keterangan = 'PIN TIDAK SESUAI!'"))
                 .toInt(),
             opened ? 0 : 1);
}

void TestCardSession::fewerThanTenCharactersDoNothing()
{
    m_kiosk->withCardDialog("cmdStart", [&](InputPinDialog* dialog) {
        QCOMPARE(dialog->entry()->echoMode(), QLineEdit::Password);
        // Nine characters are one short of what triggers the prompt, so no prompt appears and no
        // session opens.
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD00000"));
    });
    QVERIFY(m_kiosk->messages.shown().isEmpty());
    QVERIFY(!m_kiosk->session().isOpen());
}

void TestCardSession::finishClearsTheSession()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    auto* amount = m_kiosk->window->findChild<QLineEdit*>(QStringLiteral("txtNominal"));
    // Made read-only so the test can see FINISH return the amount box to editable.
    amount->setReadOnly(true); // as a fixed-price product leaves it
    QTest::mouseClick(m_kiosk->window->findChild<QPushButton*>(QStringLiteral("cmdFinish")), Qt::LeftButton);
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(amount->text(), QString());
    QVERIFY(!amount->isReadOnly());
    // Holder text fields empty out while the money fields reset to "0".
    for (const char* name : {"txtNama", "txtAlamat", "txtKelas", "txtNorek", "txtRfid", "txtCif"})
        QCOMPARE(m_kiosk->text(name), QString());
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("0"));
    QCOMPARE(m_kiosk->text("txtQuota1"), QStringLiteral("0"));
    QCOMPARE(m_kiosk->text("txtQuota2"), QStringLiteral("0"));
    // Quick payment needs a session, so it is disabled again.
    QVERIFY(!m_kiosk->window->findChild<QPushButton*>(QStringLiteral("cmdBayar"))->isEnabled());
    QCOMPARE(m_kiosk->enabledButtonCount(), 4);
    QVERIFY(m_kiosk->window->findChild<QLabel*>(QStringLiteral("picFoto"))->pixmap().isNull());
}

void TestCardSession::startDuringASessionThenKeluar()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The empty callback closes the card dialog without a card; pressing START has already ended
    // the open session, yet every button is still enabled afterwards.
    m_kiosk->withCardDialog("cmdStart", [](InputPinDialog*) {});
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(m_kiosk->text("txtNama"), QString());
    QCOMPARE(m_kiosk->text("txtNorek"), QString());
    QCOMPARE(m_kiosk->enabledButtonCount(), KioskHarness::allButtons().size());
}

void TestCardSession::photos_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<bool>("dropPhotoRow");
    QTest::addColumn<bool>("shown");
    // Only the first row expects a photo; each other row shows none and raises no message box.
    QTest::newRow("photo of a long customer number") << "CARD000001"
                                                     << "123456" << false << true;
    QTest::newRow("no photo row") << "CARD000001"
                                  << "123456" << true << false;
    QTest::newRow("damaged bytes") << "CARD000002"
                                   << "654321" << false << false;
    QTest::newRow("8-character customer number") << "CARD000003"
                                                 << "111111" << false << false;
}

void TestCardSession::photos()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(bool, dropPhotoRow);
    QFETCH(bool, shown);
    // Removes every photo row before login, so the lookup finds nothing.
    if (dropPhotoRow)
        TestDatabase::exec(QStringLiteral("DELETE FROM `vovizado-dev`.data_nasabah_foto"));
    QVERIFY(m_kiosk->login(card, pin));
    QCOMPARE(!m_kiosk->window->findChild<QLabel*>(QStringLiteral("picFoto"))->pixmap().isNull(), shown);
    // A missing or unreadable photo never raises a message box.
    QVERIFY(m_kiosk->messages.messages().isEmpty());
}

void TestCardSession::serviceButtonsRefreshTheBalance()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // A deposit of 1500 for the holder's account; once the cmdInfaq window closes, the balance is
    // read again: 500,000 + 1,500 = 501,500.
    TestDatabase::exec(QStringLiteral(
        "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_jumlah_masuk, trans_status) VALUES ('TAB202401060001', NOW(), '01', '0110000001', 1500, 1)"));
    QVERIFY(m_kiosk->withModal("cmdInfaq", [](QDialog*) {}));
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("501,500"));
    TestDatabase::exec(QStringLiteral(
        "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_jumlah_keluar, trans_status) VALUES ('TAB202401060002', NOW(), '14', '0110000001', 500, 1)"));
    // After the 500 withdrawal and the cmdVoucher window, 501,500 - 500 = 501,000.
    QVERIFY(m_kiosk->withModal("cmdVoucher", [](QDialog*) {}));
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("501,000"));
    // The buttons without a balance leave it alone.
    TestDatabase::exec(
        QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'TAB2024010600%'"));
    // With both rows deleted the stored balance is back to 500,000, so the unchanged 501,000 shows
    // that cmdMutasi does not read it again.
    QVERIFY(m_kiosk->withModal("cmdMutasi", [](QDialog*) {}));
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("501,000"));
}

void TestCardSession::idleTimeoutEndsTheSession()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The clock moves only when advanced by hand, and check() is called directly; one second short
    // of the timeout keeps the session open.
    m_kiosk->clock.advance(m_kiosk->config.idleTimeoutSeconds - 1);
    m_kiosk->window->idleWatch().check();
    QVERIFY(m_kiosk->session().isOpen());
    // Reaching the timeout exactly ends the session.
    m_kiosk->clock.advance(1);
    m_kiosk->window->idleWatch().check();
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(m_kiosk->text("txtNama"), QString());
    QCOMPARE(m_kiosk->enabledButtonCount(), 4);
}

void TestCardSession::idleTimeoutClosesTheCardDialog()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    bool closedByIdle = false;
    m_kiosk->withCardDialog("cmdStart", [&](InputPinDialog* dialog) {
        // Four characters are fewer than the ten that raise a prompt, so the dialog is still
        // waiting when the timeout comes.
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD"));
        m_kiosk->clock.advance(m_kiosk->config.idleTimeoutSeconds);
        m_kiosk->window->idleWatch().check();
        // Checked inside the callback, since the idle check has to close the dialog itself.
        closedByIdle = !dialog->isVisible();
    });
    QVERIFY(closedByIdle);
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(m_kiosk->enabledButtonCount(), 4);
}

void TestCardSession::lostConnectionMidSession()
{
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The kiosk's connection dies under it, as when the server restarts.
    const QVariant id = TestDatabase::scalar(
        QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'kiosk' LIMIT 1"));
    QVERIFY(id.isValid());
    TestDatabase::exec(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong()));
    // The first action after the kill fails: the window does not open, one connectionLost message
    // is shown, and the session stays open.
    QVERIFY(!m_kiosk->withModal("cmdSchool", [](QDialog*) {}));
    QCOMPARE(m_kiosk->messages.messages().size(), 1);
    QCOMPARE(m_kiosk->messages.messages().first().text, KioskTexts::connectionLost);
    QVERIFY(m_kiosk->session().isOpen());
    // The next action reconnects.
    QVERIFY(m_kiosk->withModal("cmdSchool", [](QDialog*) {}));
    QCOMPARE(m_kiosk->messages.messages().size(), 1);
    QCOMPARE(m_kiosk->text("txtSaldo"), QStringLiteral("500,000"));
}

// QTEST_MAIN creates the QApplication and runs the slots, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCardSession)
#include "tst_cardsession.moc"
