/*
 * Drives the kiosk main window end to end against a test database that init resets before every
 * test, with a scripted message seam in place of dialogs, a fixed clock and a recording printer.
 * Each test builds a Database, KioskParts and MainWindow in that order, then calls start().
 * start() brings the window into service, fills the product list, writes the login record and
 * emits startupCompleted. Button state is read back by object name, so those names and kAllButtons
 * must stay in step with the window. cleanup drops the trigger that the last test installs, so an
 * aborted run cannot break later tests.
 */
#include "FixedClock.h"
#include "RecordingPrinter.h"
#include "ScriptedMessageSeam.h"
#include "TestDatabase.h"
#include "core/KioskParts.h"
#include "core/session/Startup.h"
#include "ui/common/KioskTexts.h"
#include "ui/main/MainWindow.h"

#include <AppVersion.h>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every button the window must contain; enabledButtons aborts the run if any of these names is
// missing.
const QStringList kAllButtons = {
    QStringLiteral("cmdKeluar"), QStringLiteral("cmdStart"),   QStringLiteral("cmdFinish"),
    QStringLiteral("cmdSchool"), QStringLiteral("cmdMeal"),    QStringLiteral("cmdInfaq"),
    QStringLiteral("cmdWaqf"),   QStringLiteral("cmdBlock"),   QStringLiteral("cmdGantiPin"),
    QStringLiteral("cmdMutasi"), QStringLiteral("cmdVoucher"), QStringLiteral("cmdTunggakan"),
    QStringLiteral("cmdPelnu"),  QStringLiteral("cmdReset"),   QStringLiteral("cmdBayar")};
// The only buttons enabled while no account is being served; tests sort a copy before comparing,
// because enabledButtons returns a sorted list.
const QStringList kIdleButtons = {QStringLiteral("cmdStart"), QStringLiteral("cmdFinish"), QStringLiteral("cmdBlock"),
                                  QStringLiteral("cmdKeluar")};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsIntoTheIdleMenu();
    void selfOrderZeroHidesTheShopButton_data();
    void selfOrderZeroHidesTheShopButton();
    void menuRuleAndAccountGuard();
    void keluarNeedsTheExactPassword_data();
    void keluarNeedsTheExactPassword();
    void refusedConnectionShowsOneMessageAndRecovers();
    void resizeKeepsKeluarInTheCorner();
    void runningTextWrapsAndChangesColour();
    void amountFieldFormatsAsTyped();
    void startupWritesTheLoginRecord();
    void failingLoginRecordKeepsTheKioskInServiceAndIsRetried();

private:
    QStringList enabledButtons(const MainWindow& window) const;
    KioskConfig m_config;
    FixedClock m_clock;
    RecordingPrinter m_printer;
};

void TestMainWindow::init()
{
    TestDatabase::reset();
    m_config = TestDatabase::config();
    // A comma separator makes typed amounts group as 1,500,000.
    m_config.amountFormat = AmountFormat(QLatin1Char(','));
    // Not windowed means full-screen, the mode in which closing the window is refused.
    m_config.windowed = false;
}

void TestMainWindow::cleanup()
{
    // IF EXISTS makes this harmless for the tests that never create the trigger, and it still runs
    // when the failing-login test stops early.
    TestDatabase::exec(QStringLiteral("DROP TRIGGER IF EXISTS `lumora`.test_login_fails"));
}

QStringList TestMainWindow::enabledButtons(const MainWindow& window) const
{
    QStringList enabled;
    for (const QString& name : kAllButtons) {
        auto* button = window.findChild<QPushButton*>(name);
        // qFatal ends the whole run instead of failing one compare, so a renamed button cannot
        // pass as merely disabled.
        if (!button)
            qFatal("no button %s", qPrintable(name));
        if (button->isEnabled())
            enabled.append(name);
    }
    // Sorted so comparisons do not depend on the order of kAllButtons.
    enabled.sort();
    return enabled;
}

void TestMainWindow::loadsIntoTheIdleMenu()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    // Declared before the window, so these are destroyed after it.
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    QCOMPARE(window.objectName(), QStringLiteral("frmTransaksi"));
    QCOMPARE(window.windowTitle(), QStringLiteral("LumoraApp"));
    // The spy is attached before start() so that the single emission is caught.
    QSignalSpy completed(&window, &MainWindow::startupCompleted);
    window.start();
    QCOMPARE(completed.count(), 1);
    QVERIFY(messages.shown().isEmpty());
    QVERIFY(window.inService());

    QStringList idle = kIdleButtons;
    idle.sort();
    QCOMPARE(enabledButtons(window), idle);
    auto* products = window.findChild<QComboBox*>(QStringLiteral("cboJenis"));
    // Six entries: a blank first item followed by the products, each shown as code, colon and
    // name.
    QCOMPARE(products->count(), 6);
    QCOMPARE(products->itemText(0), QString());
    QCOMPARE(products->itemText(3), QStringLiteral("03 : BUKU TULIS"));
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtNominal"))->text(), QStringLiteral("0"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblRunningText"))->text(),
             QStringLiteral("CASHLESS APPLICATION - SELF TRANSACTION - Version 1.0.2"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblJudul"))->text(),
             QStringLiteral("SELF TRANSACTION - SEKOLAH UJI"));
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdVoucher"))->text(),
             QStringLiteral(" TRANSFER TO MY FRIENDS"));
    QCOMPARE(parts.parameters().channel, QStringLiteral("KIOSK01"));
}

void TestMainWindow::selfOrderZeroHidesTheShopButton_data()
{
    QTest::addColumn<QString>("selfOrder");
    QTest::addColumn<bool>("shown");
    QTest::newRow("0 hides") << "0" << false;
    QTest::newRow("1 shows") << "1" << true;
    // Only the exact text 0 hides the button; any other value, even a non-number, shows it.
    QTest::newRow("other shows") << "yes" << true;
}

void TestMainWindow::selfOrderZeroHidesTheShopButton()
{
    QFETCH(QString, selfOrder);
    QFETCH(bool, shown);
    TestDatabase::exec(QStringLiteral("UPDATE set_app SET app_text = ? WHERE app_case = 'SelfOrder'"), {selfOrder});
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    // Shown first because isVisible stays false for a child of a hidden window, whatever the
    // child's own state.
    window.show();
    window.start();
    QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("cmdPelnu"))->isVisible(), shown);
}

void TestMainWindow::menuRuleAndAccountGuard()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.start();
    // menuEnable opens every button, as when an account is being served.
    window.menuEnable();
    QCOMPARE(enabledButtons(window).size(), kAllButtons.size());
    // An account number longer than 8 characters closes the menu again.
    auto* account = window.findChild<QLineEdit*>(QStringLiteral("txtNorek"));
    account->setText(QStringLiteral("01100000"));
    QCOMPARE(enabledButtons(window).size(), kAllButtons.size());
    account->setText(QStringLiteral("0110000001"));
    QCOMPARE(enabledButtons(window).size(), kIdleButtons.size());
    // menuDisable must at least turn off the payment and reset buttons.
    window.menuDisable();
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdBayar"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdReset"))->isEnabled());
}

void TestMainWindow::keluarNeedsTheExactPassword_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("right") << std::optional<QString>(QStringLiteral("4827")) << true;
    QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("1234")) << false;
    // No trimming is done: blanks around the right password still fail, as do the pre-filled 0, an
    // empty answer and a cancelled prompt (an empty optional).
    QTest::newRow("leading blank") << std::optional<QString>(QStringLiteral(" 4827")) << false;
    QTest::newRow("trailing blank") << std::optional<QString>(QStringLiteral("4827 ")) << false;
    QTest::newRow("pre-filled 0") << std::optional<QString>(QStringLiteral("0")) << false;
    QTest::newRow("empty") << std::optional<QString>(QString()) << false;
    QTest::newRow("cancelled") << std::optional<QString>() << false;
}

void TestMainWindow::keluarNeedsTheExactPassword()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, closes);
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.show();
    window.start();
    // The answer is queued before the click, so the seam already holds it when the prompt asks.
    messages.answerNextInput(answer);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdKeluar")), Qt::LeftButton);
    // Exactly one prompt appears whatever the answer: an input box pre-filled with 0.
    QCOMPARE(messages.shown().size(), 1);
    const auto& prompt = messages.shown().first();
    QVERIFY(prompt.isInput);
    QCOMPARE(prompt.text, QStringLiteral("Masukkan password"));
    QCOMPARE(prompt.caption, QStringLiteral("Input password"));
    QCOMPARE(prompt.prefill, QStringLiteral("0"));
    QCOMPARE(window.isVisible(), !closes);
    // The window manager cannot close a full-screen kiosk.
    if (!closes) {
        window.close();
        QVERIFY(window.isVisible());
    }
}

void TestMainWindow::refusedConnectionShowsOneMessageAndRecovers()
{
    // A socket path that does not exist yet: the server "comes up" when the
    // test links the real socket there.
    QTemporaryDir dir;
    KioskConfig config = m_config;
    config.database.socket = dir.filePath(QStringLiteral("late.sock"));
    // Bounds how long each failed attempt can wait.
    config.database.connectTimeoutSeconds = 2;
    Database db(config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.setRetryInterval(3600 * 1000); // the test drives the retries itself
    window.show();
    window.start();
    QCOMPARE(messages.shown().size(), 1);
    const auto& shown = messages.shown().first();
    QCOMPARE(shown.text, KioskTexts::connectionFailed);
    QCOMPARE(shown.caption, QStringLiteral("LumoraApp"));
    QCOMPARE(shown.icon, MessageSeam::Icon::Warning);
    QVERIFY(!window.inService());
    // Out of service, only the exit button works and the product list stays empty.
    QCOMPARE(enabledButtons(window), QStringList({QStringLiteral("cmdKeluar")}));
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboJenis"))->count(), 0);

    window.start(); // a retry while the server is still away: no second message
    QCOMPARE(messages.shown().size(), 1);
    m_clock.advance(config.idleTimeoutSeconds); // an idle kiosk out of service stays out of service
    window.idleWatch().check();
    QCOMPARE(enabledButtons(window), QStringList({QStringLiteral("cmdKeluar")}));

    // A symlink to the real socket at the awaited path makes the server appear.
    QVERIFY(QFile::link(m_config.database.socket, config.database.socket));
    QSignalSpy completed(&window, &MainWindow::startupCompleted);
    window.start();
    QCOMPARE(completed.count(), 1);
    QVERIFY(window.inService());
    // Recovery adds no message of its own, so the count stays at the first warning.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(enabledButtons(window).size(), kIdleButtons.size());
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboJenis"))->count(), 6);
}

void TestMainWindow::resizeKeepsKeluarInTheCorner()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.show();
    // Sizes are given in twips and converted; 20400 by 11250 is the design size from the layout
    // tests.
    window.resize(window.toPixels(20400), window.toPixels(11250));
    auto* keluar = window.findChild<QPushButton*>(QStringLiteral("cmdKeluar"));
    auto* running = window.findChild<QLabel*>(QStringLiteral("lblRunningText"));
    // The width is read back in twips because the pixel size the window takes may not convert back
    // to exactly 20400.
    const int w = window.toTwips(window.width());
    // The exit button keeps 1600 twips from the right edge, the rule placeFor is tested for.
    QCOMPARE(keluar->x(), window.toPixels(w - 1600));
    QCOMPARE(window.runningTextLeftTwips(), w - 8775);
    // The right edge is compared as the sum of the separately converted left and width, which can
    // differ from toPixels(w) by rounding.
    QCOMPARE(running->x() + running->width(), window.toPixels(w - 8775) + window.toPixels(8775));

    window.resize(window.width() + 200, window.height() + 100);
    const int wider = window.toTwips(window.width());
    QCOMPARE(keluar->x(), window.toPixels(wider - 1600));
    // After growing, the txtRfid field is still placed past the right edge, out of sight.
    QVERIFY(window.findChild<QLineEdit*>(QStringLiteral("txtRfid"))->x() > window.width());
}

void TestMainWindow::runningTextWrapsAndChangesColour()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.show();
    window.resize(window.toPixels(20400), window.toPixels(11250));
    const int w = window.toTwips(window.width());
    const int start = window.runningTextLeftTwips();
    window.advanceRunningText();
    // Each step moves the text 100 twips to the left.
    QCOMPARE(window.runningTextLeftTwips(), start - 100);
    // Run it off the left edge: the step that finds it gone puts it back at
    // the right edge and moves it once.
    while (window.runningTextLeftTwips() + 8775 > 0)
        window.advanceRunningText();
    window.advanceRunningText();
    // The wrap lands on w and the same step moves it 100, matching nextRunningTextLeft.
    QCOMPARE(window.runningTextLeftTwips(), w - 100);
    const QString style = window.findChild<QLabel*>(QStringLiteral("lblRunningText"))->styleSheet();
    // Only the prefix of the style is checked, not the colour itself.
    QVERIFY2(style.startsWith(QLatin1String("color: #")), qPrintable(style));
}

void TestMainWindow::amountFieldFormatsAsTyped()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.show();
    window.start();
    auto* amount = window.findChild<QLineEdit*>(QStringLiteral("txtNominal"));
    // Cleared first so the initial 0 does not become part of the typed number.
    amount->clear();
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("1500000"));
    QCOMPARE(amount->text(), QStringLiteral("1,500,000"));
    // Inserting separators must leave the cursor at the end, so further digits append.
    QCOMPARE(amount->cursorPosition(), int(amount->text().size()));
}

void TestMainWindow::startupWritesTheLoginRecord()
{
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.start();
    QVERIFY(window.inService());
    QVERIFY(window.loginLogWritten());
    QVERIFY(!window.loginLogRetryPending());
    // start() writes exactly one login row, with an empty alias, session SES2403070001, the
    // build's version text and a non-empty host name.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_login")).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_alias = '' AND "
                                                 "log_session = 'SES2403070001' AND log_version = ? AND "
                                                 "log_hostname <> ''"),
                                  {QString::fromLatin1(kAppVersionText)})
                 .toInt(),
             1);
    // The same session and a login time are stamped on the alias row.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias = '' "
                                                 "AND user_session = 'SES2403070001' AND user_last_login IS NOT NULL"))
                 .toInt(),
             1);
    QVERIFY(messages.shown().isEmpty());
}

void TestMainWindow::failingLoginRecordKeepsTheKioskInServiceAndIsRetried()
{
    {
        // A single statement, but not one the prepared-statement protocol takes.
        QSqlQuery create(TestDatabase::admin());
        // Sent over the admin connection with a direct exec; from then on, every insert into
        // log_login fails with this message.
        QVERIFY2(create.exec(QStringLiteral("CREATE TRIGGER `lumora`.test_login_fails BEFORE INSERT ON "
                                            "`lumora`.log_login FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                            "SET MESSAGE_TEXT = 'login log unavailable'")),
                 qPrintable(create.lastError().text()));
    }
    Database db(m_config.database);
    ScriptedMessageSeam messages;
    KioskParts parts(m_config, db, m_clock, m_printer);
    MainWindow window(parts, messages);
    window.show();
    QSignalSpy completed(&window, &MainWindow::startupCompleted);
    // The warning logged for the failed write is expected and kept out of the test output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login log unavailable")));
    window.start();
    QCOMPARE(completed.count(), 1);
    // A failed login record leaves the kiosk in service, silent and on the idle menu, with a retry
    // pending.
    QVERIFY(window.inService());
    QVERIFY(messages.shown().isEmpty());
    QStringList idle = kIdleButtons;
    idle.sort();
    QCOMPARE(enabledButtons(window), idle);
    QVERIFY(!window.loginLogWritten());
    QVERIFY(window.loginLogRetryPending());
    const QString countLogins = QStringLiteral("SELECT COUNT(*) FROM log_login");
    const QString countStamped =
        QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_session = 'SES2403070001'");
    QCOMPARE(TestDatabase::scalar(countLogins).toInt(), 0);
    // Neither table changes: no alias stamp is left behind when the log insert fails.
    QCOMPARE(TestDatabase::scalar(countStamped).toInt(), 0);

    // A retry that fails again changes nothing and tells the holder nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("login log unavailable")));
    window.writeLoginLog();
    QVERIFY(window.loginLogRetryPending());
    QCOMPARE(TestDatabase::scalar(countLogins).toInt(), 0);
    QVERIFY(messages.shown().isEmpty());

    TestDatabase::exec(QStringLiteral("DROP TRIGGER `lumora`.test_login_fails"));
    // With the trigger gone, the retry writes both the log row and the stamp and clears the
    // pending flag.
    window.writeLoginLog();
    QVERIFY(window.loginLogWritten());
    QVERIFY(!window.loginLogRetryPending());
    QCOMPARE(TestDatabase::scalar(countLogins).toInt(), 1);
    QCOMPARE(TestDatabase::scalar(countStamped).toInt(), 1);
    // Written once: a later call writes nothing more.
    window.writeLoginLog();
    QCOMPARE(TestDatabase::scalar(countLogins).toInt(), 1);
    QVERIFY(messages.shown().isEmpty());
    QVERIFY(window.inService());
}

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
