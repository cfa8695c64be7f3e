/*
 * Runs the kiosk main window end to end against a freshly reset test database. Each test builds a
 * new MainWindow with a fixed clock, a scripted message seam and a recording printer, then clicks
 * START and types a card number into the modal card dialog. The scripted seam answers the PIN
 * prompt. The card dialog runs its own modal loop, so the helpers queue a zero-delay timer before
 * clicking, and the test code then runs inside that loop. Checks read the window's named line
 * edits, the session state, the photo label and how many of the fifteen listed buttons are
 * enabled.
 */
#include "FixedClock.h"
#include "RecordingPrinter.h"
#include "ScriptedMessageSeam.h"
#include "TestDatabase.h"
#include "app/DatabaseErrorMessage.h"
#include "app/MainWindow.h"
#include "posting/InputPinDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// These are the buttons enabledCount inspects. With a session open the tests expect all 15
// enabled; without one they expect exactly 4.
const QStringList kAllButtons = {
    QStringLiteral("cmdKeluar"), QStringLiteral("cmdStart"),   QStringLiteral("cmdFinish"),
    QStringLiteral("cmdSchool"), QStringLiteral("cmdMeal"),    QStringLiteral("cmdInfaq"),
    QStringLiteral("cmdWaqf"),   QStringLiteral("cmdBlock"),   QStringLiteral("cmdGantiPin"),
    QStringLiteral("cmdMutasi"), QStringLiteral("cmdVoucher"), QStringLiteral("cmdTunggakan"),
    QStringLiteral("cmdPelnu"),  QStringLiteral("cmdReset"),   QStringLiteral("cmdBayar")};
} // namespace

// init rebuilds the fixture members and cleanup tears them down for every test function and every
// data row, so no session, scripted answer or database change carries over from one row to the
// next.
class TestCardSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void acceptedCardFillsTheSession();
    void refusedCardsOpenNothing_data();
    void refusedCardsOpenNothing();
    void cancelledPinKeepsTheCard();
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
    // Clicks START and, once the card dialog is up, runs `whileOpen` on it;
    // closes the dialog with KELUAR if it is still open afterwards.
    void start(const std::function<void(InputPinDialog*)>& whileOpen);
    // Queues `pin` as the seam's answer to the next input prompt and types `card` into the card
    // dialog. Returns whether the window ends up with an open session.
    bool login(const QString& card, const QString& pin);
    // Returns the text of the main window's line edit with that object name. The name must exist,
    // because the findChild result is used without a check.
    QString text(const char* name) const;
    // Counts how many kAllButtons entries are enabled right now: 0 to 15.
    int enabledCount() const;

    // Copied from the test database settings in init, with comma grouping, so an amount of 500000
    // reads as 500,000.
    KioskConfig m_config;
    // Moves only when a test calls advance, so the idle watch times out exactly when a test says
    // so.
    FixedClock m_clock;
    RecordingPrinter m_printer;
    // The window is built with a reference to this, which is why cleanup resets the window first.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<ScriptedMessageSeam> m_messages;
    std::unique_ptr<MainWindow> m_window;
};

// The database is reset first so the window connects to freshly seeded rows. start must put the
// window in service before any test clicks.
void TestCardSession::init()
{
    TestDatabase::reset();
    m_config = TestDatabase::config();
    m_config.amountFormat = AmountFormat(QLatin1Char(','));
    m_db = std::make_unique<Database>(m_config.database);
    m_messages = std::make_unique<ScriptedMessageSeam>();
    m_window = std::make_unique<MainWindow>(m_config, *m_db, *m_messages, m_clock, m_printer);
    m_window->show();
    m_window->start();
    QVERIFY(m_window->inService());
}

void TestCardSession::cleanup()
{
    // The window goes before the database it was handed, so it never outlives it.
    m_window.reset();
    m_db.reset();
}

void TestCardSession::start(const std::function<void(InputPinDialog*)>& whileOpen)
{
    bool ran = false;
    // A zero-delay timer fires only when an event loop runs, and the next loop is the modal one
    // the START click opens. So this lambda runs while the card dialog is up, and the click below
    // returns only once that dialog has closed.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<InputPinDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ran = true;
        whileOpen(dialog);
        // A refused card leaves the dialog open. cmdKeluar closes it so the modal loop ends and
        // the click below can return instead of hanging.
        if (dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdKeluar")), Qt::LeftButton);
    });
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    // ran stays false when no InputPinDialog was the active modal widget, so the test fails here
    // too.
    QVERIFY(ran);
}

bool TestCardSession::login(const QString& card, const QString& pin)
{
    // The PIN is not typed into the dialog. The dialog asks for it through the message seam once
    // the card entry is full, and the seam returns this queued value.
    m_messages->answerNextInput(pin);
    start([&](InputPinDialog* dialog) { QTest::keyClicks(dialog->entry(), card); });
    // This is true only if the card and the seam's PIN were accepted and a session opened.
    return m_window->session().isOpen();
}

QString TestCardSession::text(const char* name) const
{
    return m_window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

int TestCardSession::enabledCount() const
{
    // Each enabled button adds 1, so the result is the number of enabled buttons.
    int count = 0;
    for (const QString& name : kAllButtons)
        count += m_window->findChild<QPushButton*>(name)->isEnabled() ? 1 : 0;
    return count;
}

void TestCardSession::acceptedCardFillsTheSession()
{
    // CARD000001 with PIN 123456 is the seeded holder. Every field is filled from that holder's
    // data, and amounts use the comma grouping set in init.
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    QCOMPARE(text("txtNama"), QStringLiteral("Ahmad Pratama"));
    QCOMPARE(text("txtAlamat"), QStringLiteral("Jl. Kenanga No. 1"));
    QCOMPARE(text("txtKelas"), QStringLiteral("7A"));
    QCOMPARE(text("txtNorek"), QStringLiteral("0110000001"));
    QCOMPARE(text("txtRfid"), QStringLiteral("CARD000001"));
    QCOMPARE(text("txtCif"), QStringLiteral("NSB0000001"));
    QCOMPARE(text("txtSaldo"), QStringLiteral("500,000"));
    QCOMPARE(text("txtQuota1"), QStringLiteral("50,000"));
    QCOMPARE(text("txtQuota2"), QStringLiteral("100,000"));
    const HolderInfo& holder = m_window->session().holder();
    QCOMPARE(holder.noCif, QStringLiteral("NSB0000001"));
    QCOMPARE(holder.rfid, QStringLiteral("CARD000001"));
    QCOMPARE(holder.noRekening, QStringLiteral("0110000001"));
    // An open session enables every listed button, all 15.
    QCOMPARE(enabledCount(), kAllButtons.size());

    // The PIN prompt is masked and worded as the kiosk words it.
    QCOMPARE(m_messages->shown().size(), 1);
    // The PIN prompt is the only seam call so far. Its prefill of 0 is what the entry starts with
    // before the first key.
    const auto& prompt = m_messages->shown().first();
    QVERIFY(prompt.isInput);
    QVERIFY(prompt.masked);
    QCOMPARE(prompt.text, QStringLiteral("Masukkan PIN!"));
    QCOMPARE(prompt.caption, QStringLiteral("Input password"));
    QCOMPARE(prompt.prefill, QStringLiteral("0"));
}

void TestCardSession::refusedCardsOpenNothing_data()
{
    // Every card here is exactly ten characters, including those with quotes, so each one reaches
    // the PIN prompt and is refused there rather than ignored.
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    // The rows cover an unknown card, a wrong PIN, quotes and SQL keywords in the PIN or the card,
    // and the literal string in the last row typed as the PIN for CARD000004.
    QTest::newRow("unknown card") << "CARD999999"
                                  << "123456";
    QTest::newRow("wrong PIN") << "CARD000001"
                               << "654321";
    QTest::newRow("injected PIN") << "CARD000001"
                                  << "' OR '1'='1";
    QTest::newRow("injected PIN, comment") << "CARD000001"
                                           << "x' OR 1=1 -- ";
    QTest::newRow("injected card") << "' OR 1=1 #"
                                   << "123456";
    QTest::newRow("card with quotes") << "CARD'0001'"
                                      << "123456";
    QTest::newRow("blocked PIN marker") << "CARD000004"
                                        << "#*#*#*";
}

// Each refusal shows one warning, keeps the dialog open with the card still in the entry, leaves 4
// buttons enabled and the account field empty.
void TestCardSession::refusedCardsOpenNothing()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    m_messages->answerNextInput(pin);
    QString left;
    start([&](InputPinDialog* dialog) {
        QTest::keyClicks(dialog->entry(), card);
        // The entry is read inside the modal loop, before start closes the dialog with cmdKeluar.
        left = dialog->entry()->text();
    });
    QVERIFY(!m_window->session().isOpen());
    QCOMPARE(left, card); // the dialog stayed open with the card in the box
    // messages() leaves out input prompts, so the single entry here is the refusal and not the PIN
    // prompt.
    const auto shown = m_messages->messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("PIN Tidak sesuai"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    // The caption is the window's own title text.
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    QCOMPARE(enabledCount(), 4);
    QCOMPARE(text("txtNorek"), QString());
}

void TestCardSession::cancelledPinKeepsTheCard()
{
    // There are two cancelled answers for the two times the entry is filled: std::nullopt first,
    // then an empty string.
    m_messages->answerNextInput(std::nullopt);
    m_messages->answerNextInput(QString()); // an empty answer counts as cancelled
    start([&](InputPinDialog* dialog) {
        // Ten characters fill the entry and bring up the first PIN prompt, which is answered with
        // std::nullopt.
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD000001"));
        QCOMPARE(dialog->entry()->text(), QStringLiteral("CARD000001"));
        // The entry takes at most ten characters, so the X is dropped and the text is unchanged.
        QTest::keyClick(dialog->entry(), Qt::Key_X); // an eleventh character cannot be entered
        QCOMPARE(dialog->entry()->text(), QStringLiteral("CARD000001"));
        // The dialog's own cmdReset empties the entry. Retyping the ten characters then brings the
        // second prompt, which is answered with the empty string.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdReset")), Qt::LeftButton);
        QCOMPARE(dialog->entry()->text(), QString());
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD000001"));
        // After each cancel the dialog stays open for another try, and start then closes it with
        // cmdKeluar.
        QVERIFY(dialog->isVisible());
    });
    QCOMPARE(m_messages->shown().size(), 2); // two prompts, no message
    QVERIFY(m_messages->messages().isEmpty());
    QVERIFY(!m_window->session().isOpen());
}

// Nine characters never reach the PIN prompt, so the seam records nothing and no session opens.
void TestCardSession::fewerThanTenCharactersDoNothing()
{
    start([&](InputPinDialog* dialog) {
        // The card entry masks what is typed.
        QCOMPARE(dialog->entry()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD00000"));
    });
    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(!m_window->session().isOpen());
}

void TestCardSession::finishClearsTheSession()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    auto* amount = m_window->findChild<QLineEdit*>(QStringLiteral("txtNominal"));
    amount->setReadOnly(true); // as a fixed-price product leaves it
    // cmdFinish ends the session and resets the form. Text fields are emptied, amounts go back to
    // 0, the amount field becomes editable again, the photo is cleared and only 4 buttons stay
    // enabled.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdFinish")), Qt::LeftButton);
    QVERIFY(!m_window->session().isOpen());
    QCOMPARE(amount->text(), QString());
    QVERIFY(!amount->isReadOnly());
    for (const char* name : {"txtNama", "txtAlamat", "txtKelas", "txtNorek", "txtRfid", "txtCif"})
        QCOMPARE(text(name), QString());
    QCOMPARE(text("txtSaldo"), QStringLiteral("0"));
    QCOMPARE(text("txtQuota1"), QStringLiteral("0"));
    QCOMPARE(text("txtQuota2"), QStringLiteral("0"));
    QVERIFY(!m_window->findChild<QPushButton*>(QStringLiteral("cmdBayar"))->isEnabled());
    QCOMPARE(enabledCount(), 4);
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("picFoto"))->pixmap().isNull());
}

void TestCardSession::startDuringASessionThenKeluar()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // Clicking START with a session open ends it and clears the holder fields before the card
    // dialog appears. Leaving with cmdKeluar opens no new session, yet all 15 buttons stay
    // enabled.
    start([](InputPinDialog*) {});
    QVERIFY(!m_window->session().isOpen());
    QCOMPARE(text("txtNama"), QString());
    QCOMPARE(text("txtNorek"), QString());
    QCOMPARE(enabledCount(), kAllButtons.size());
}

void TestCardSession::photos_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("pin");
    // dropPhotoRow empties the photo table before login. shown says whether picFoto should end up
    // with a pixmap.
    QTest::addColumn<bool>("dropPhotoRow");
    QTest::addColumn<bool>("shown");
    // Only the first row expects a picture. A missing row, damaged image bytes and an 8-character
    // customer number each leave the label empty.
    QTest::newRow("photo of a long customer number") << "CARD000001"
                                                     << "123456" << false << true;
    QTest::newRow("no photo row") << "CARD000001"
                                  << "123456" << true << false;
    QTest::newRow("damaged bytes") << "CARD000002"
                                   << "654321" << false << false;
    QTest::newRow("8-character customer number") << "CARD000003"
                                                 << "111111" << false << false;
}

// No case may raise a message: a missing or unreadable photo is passed over quietly while the
// session still opens.
void TestCardSession::photos()
{
    QFETCH(QString, card);
    QFETCH(QString, pin);
    QFETCH(bool, dropPhotoRow);
    QFETCH(bool, shown);
    if (dropPhotoRow)
        TestDatabase::exec(QStringLiteral("DELETE FROM `vovizado-dev`.data_nasabah_foto"));
    QVERIFY(login(card, pin));
    // Compares whether the label holds a pixmap with the expected flag.
    QCOMPARE(!m_window->findChild<QLabel*>(QStringLiteral("picFoto"))->pixmap().isNull(), shown);
    QVERIFY(m_messages->messages().isEmpty());
}

void TestCardSession::serviceButtonsRefreshTheBalance()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // Posts a deposit of 1500 on the holder's account behind the window's back. cmdInfaq re-reads
    // the balance, so 500,000 plus 1,500 shows as 501,500.
    TestDatabase::exec(QStringLiteral(
        "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_jumlah_masuk, trans_status) VALUES ('TAB202401060001', NOW(), '01', '0110000001', 1500, 1)"));
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdInfaq")), Qt::LeftButton);
    QCOMPARE(text("txtSaldo"), QStringLiteral("501,500"));
    // A withdrawal of 500 then brings the balance to 501,000 after cmdVoucher re-reads it.
    TestDatabase::exec(QStringLiteral(
        "INSERT INTO `vovizado-dev`.data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_jumlah_keluar, trans_status) VALUES ('TAB202401060002', NOW(), '14', '0110000001', 500, 1)"));
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdVoucher")), Qt::LeftButton);
    QCOMPARE(text("txtSaldo"), QStringLiteral("501,000"));
    // The buttons without a balance leave it alone.
    TestDatabase::exec(
        QStringLiteral("DELETE FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'TAB2024010600%'"));
    // After both rows are deleted the stored balance is 500,000 again. Still seeing 501,000 shows
    // that cmdMutasi did not re-read it.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdMutasi")), Qt::LeftButton);
    QCOMPARE(text("txtSaldo"), QStringLiteral("501,000"));
}

void TestCardSession::idleTimeoutEndsTheSession()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // One second short of idleTimeoutSeconds, the check keeps the session open.
    m_clock.advance(m_config.idleTimeoutSeconds - 1);
    m_window->idleWatch().check();
    QVERIFY(m_window->session().isOpen());
    // The extra second reaches the limit exactly, so the next check ends the session and clears
    // the form.
    m_clock.advance(1);
    m_window->idleWatch().check();
    QVERIFY(!m_window->session().isOpen());
    QCOMPARE(text("txtNama"), QString());
    QCOMPARE(enabledCount(), 4);
}

void TestCardSession::idleTimeoutClosesTheCardDialog()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    bool closedByIdle = false;
    // A second START over an open session opens the card dialog. An idle timeout while it is up
    // must close the dialog, not just end the session behind it.
    start([&](InputPinDialog* dialog) {
        QTest::keyClicks(dialog->entry(), QStringLiteral("CARD"));
        // A full timeout elapses while four characters sit in the entry.
        m_clock.advance(m_config.idleTimeoutSeconds);
        m_window->idleWatch().check();
        closedByIdle = !dialog->isVisible();
    });
    QVERIFY(closedByIdle);
    QVERIFY(!m_window->session().isOpen());
    QCOMPARE(enabledCount(), 4);
}

void TestCardSession::lostConnectionMidSession()
{
    QVERIFY(login(QStringLiteral("CARD000001"), QStringLiteral("123456")));
    // The kiosk's connection dies under it, as when the server restarts.
    const QVariant id = TestDatabase::scalar(
        QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = 'kiosk' LIMIT 1"));
    // If no kiosk connection is found, there is nothing to kill and the test would prove nothing.
    QVERIFY(id.isValid());
    TestDatabase::exec(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong()));
    // The first action after the kill fails. It shows one message with kConnectionLostText, and
    // the session stays open.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdSchool")), Qt::LeftButton);
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(m_messages->messages().first().text, kConnectionLostText);
    QVERIFY(m_window->session().isOpen());
    // The next action reconnects.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("cmdSchool")), Qt::LeftButton);
    // There is still only one message, because the retry reconnected and read the balance
    // unchanged at 500,000.
    QCOMPARE(m_messages->messages().size(), 1);
    QCOMPARE(text("txtSaldo"), QStringLiteral("500,000"));
}

// Provides main with a QApplication, so widgets and modal dialogs can run.
QTEST_MAIN(TestCardSession)
#include "tst_cardsession.moc"
