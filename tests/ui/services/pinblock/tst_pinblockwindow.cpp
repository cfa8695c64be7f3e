/*
 * Drives the PIN blocking dialog through a freshly started kiosk harness per test, opened from the
 * main window's cmdBlock button inside withModal. Each test fills or clears the dialog's boxes by
 * object name and presses its buttons. Once the modal returns, it checks the captured message
 * boxes, the activity and block log rows, and the stored PIN. Most tests log the seeded holder in
 * first, while the last one tries a block with no session open. The two helpers read the account's
 * stored PIN and count refused-block log rows, so a test can prove what a refusal or a block
 * wrote.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace WindowDriver;

namespace {
// Card used to open the seeded holder's session.
const QString kCard = QStringLiteral("CARD000001");
// Correct PIN for that card, used both to log in and as the PIN typed into the block form.
const QString kPin = QStringLiteral("123456");

// Reads the PIN column of the savings master row for an account, by default the logged-in holder's
// account, so a test can see whether a block replaced it or left it alone.
QString storedPin(const QString& account = QStringLiteral("0110000001"))
{
    return TestDatabase::scalar(
               QStringLiteral("SELECT tab_pin FROM `vovizado-dev`.data_tabungan_master WHERE tab_rekening = ?"),
               {account})
        .toString();
}

// Counts refused-block log rows for one account and holder name, so a refusal logged under another
// account or with blank fields is not counted here.
int refusedRows(const QString& account, const QString& name)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'BLOKIR PIN' AND "
                                "log_keterangan = 'BLOKIR GAGAL, REG/PIN tidak valid' AND log_rekening = ? AND "
                                "log_nama = ?"),
                 {account, name});
}
} // namespace

// The PIN blocking window opened from the main window, during Ahmad
// Pratama's session (card CARD000001, PIN 123456, registration 20240001) and
// between sessions.
class TestPinBlockWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formAndItsClearButtons();
    void refusalsKeepTheWindowOpen_data();
    void refusalsKeepTheWindowOpen();
    void blockTellsWhereToGetANewPin_data();
    void blockTellsWhereToGetANewPin();
    void lockedOutAccountIsToldSo();
    void betweenSessionsEveryAttemptIsRefused();

private:
    // Owned by the test object, recreated in init and destroyed in cleanup so every test starts
    // from a newly started kiosk.
    std::unique_ptr<KioskHarness> m_kiosk;
};

void TestPinBlockWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    // A failed start fails init, so the test body never runs against a half-built kiosk.
    QVERIFY(m_kiosk->start());
}

void TestPinBlockWindow::cleanup()
{
    m_kiosk.reset();
}

void TestPinBlockWindow::formAndItsClearButtons()
{
    QVERIFY(m_kiosk->login(kCard, kPin));
    // Drops messages shown during login so that only messages raised by the dialog are counted
    // afterwards.
    m_kiosk->messages.clear();
    QVERIFY(m_kiosk->withModal("cmdBlock", [&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiBlock"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("PIN BLOCKING"));
        QCOMPARE(child<QLabel>(window, "lblSubJudul")->text(),
                 QStringLiteral("Form ini untuk blokir PIN rekening tabungan"));
        QCOMPARE(child<QPushButton>(window, "cmdSimpan")->text(), QStringLiteral("SIMPAN"));
        QCOMPARE(focusedName(), QStringLiteral("txtReg"));

        QLineEdit* registration = child(window, "txtReg");
        QLineEdit* pin = child(window, "txtPin");
        QCOMPARE(registration->alignment(), Qt::AlignCenter);
        QCOMPARE(registration->echoMode(), QLineEdit::Normal);
        // A 28-digit number is kept in full, so the registration box does not cut input at this
        // length.
        const QString longNumber = QStringLiteral("2024000120240001202400012024");
        typeInto(registration, longNumber);
        QCOMPARE(registration->text(), longNumber);
        QCOMPARE(pin->echoMode(), QLineEdit::Password);
        QCOMPARE(pin->alignment(), Qt::AlignCenter);
        // The seventh digit is dropped: the PIN box keeps at most six characters, leaving 123456.
        typeInto(pin, QStringLiteral("1234567"));
        QCOMPARE(pin->text(), QStringLiteral("123456"));

        registration->setFocus();
        QTest::keyClick(registration, Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("txtPin"));
        // cmdSelect1 empties only the registration box and moves focus back to it, while the PIN
        // box keeps 123456.
        click(window, "cmdSelect1");
        QCOMPARE(registration->text(), QString());
        QCOMPARE(focusedName(), QStringLiteral("txtReg"));
        QCOMPARE(pin->text(), QStringLiteral("123456"));
        // Command1 empties the PIN box and focuses it.
        click(window, "Command1");
        QCOMPARE(pin->text(), QString());
        QCOMPARE(focusedName(), QStringLiteral("txtPin"));
    }));
    // Browsing the form and using the clear buttons shows nothing, writes no log row and leaves
    // the PIN unchanged.
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QCOMPARE(activityRows(), 0);
    QCOMPARE(storedPin(), kPin);
}

// Empty fields are refused before any account lookup and log nothing, while a registration or PIN
// that does not match the session's holder writes one refused row.
void TestPinBlockWindow::refusalsKeepTheWindowOpen_data()
{
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: not checked
    QTest::addColumn<int>("activityRows");
    QTest::newRow("both empty") << ""
                                << ""
                                << "REG SISWA harus diisi!"
                                << "txtReg" << 0;
    QTest::newRow("no PIN") << "20240001"
                            << ""
                            << "PIN harus diisi!"
                            << "txtPin" << 0;
    // Right PIN but another student's registration: the pair is refused even though 20240002
    // exists, because it must match the session's holder.
    QTest::newRow("another student's registration") << "20240002"
                                                    << "123456"
                                                    << "REG/PIN tidak valid!"
                                                    << "" << 1;
    QTest::newRow("wrong PIN") << "20240001"
                               << "654321"
                               << "REG/PIN tidak valid!"
                               << "" << 1;
}

void TestPinBlockWindow::refusalsKeepTheWindowOpen()
{
    QFETCH(QString, registration);
    QFETCH(QString, pin);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, activityRows);
    QVERIFY(m_kiosk->login(kCard, kPin));
    m_kiosk->messages.clear();

    bool open = false;
    QString focusAfter;
    QVERIFY(m_kiosk->withModal("cmdBlock", [&](QDialog* window) {
        typeInto(child(window, "txtReg"), registration);
        typeInto(child(window, "txtPin"), pin);
        // Start from the box the refusal would not move the focus to.
        QTest::mouseClick(child(window, focus == QLatin1String("txtReg") ? "txtPin" : "txtReg"), Qt::LeftButton);
        click(window, "cmdSimpan");
        // Visibility and focus are read inside the callback, while the modal is still running.
        open = window->isVisible();
        focusAfter = focusedName();
        // A refusal keeps both typed values in their boxes.
        QCOMPARE(child(window, "txtReg")->text(), registration);
        QCOMPARE(child(window, "txtPin")->text(), pin);
    }));
    QVERIFY(open);
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    if (!focus.isEmpty())
        QCOMPARE(focusAfter, focus);
    QCOMPARE(WindowDriver::activityRows(), activityRows);
    // The refused row carries the session's account and name even when the typed registration
    // belongs to another student.
    QCOMPARE(refusedRows(QStringLiteral("0110000001"), QStringLiteral("Ahmad Pratama")), activityRows);
    QCOMPARE(storedPin(), kPin);
    // The other student's PIN is untouched as well.
    QCOMPARE(storedPin(QStringLiteral("0110000002")), QStringLiteral("654321"));
}

void TestPinBlockWindow::blockTellsWhereToGetANewPin_data()
{
    // Each row leaves 20240001 and the PIN in the boxes.
    QTest::addColumn<QString>("registrationKeys");
    QTest::addColumn<QString>("pinKeys");
    QTest::addColumn<bool>("onKeypad");
    QTest::newRow("typed") << "20240001" << kPin << false;
    QTest::newRow("on the keypad") << "20240001" << kPin << true;
    // Keypad input with corrections: "20240002\b1" backspaces the final 2 and adds 1, giving
    // 20240001, and "7C123456" clears the 7 with C, leaving 123456.
    QTest::newRow("on the keypad, corrected") << "20240002\b1"
                                              << "7C123456" << true;
}

void TestPinBlockWindow::blockTellsWhereToGetANewPin()
{
    QFETCH(QString, registrationKeys);
    QFETCH(QString, pinKeys);
    QFETCH(bool, onKeypad);
    QVERIFY(m_kiosk->login(kCard, kPin));
    m_kiosk->messages.clear();
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdBlock", [&](QDialog* window) {
        enterInto(child(window, "txtReg"), registrationKeys, onKeypad);
        enterInto(child(window, "txtPin"), pinKeys, onKeypad);
        QCOMPARE(child(window, "txtReg")->text(), QStringLiteral("20240001"));
        QCOMPARE(child(window, "txtPin")->text(), kPin);
        click(window, "cmdSimpan");
        // A successful block closes the dialog with Accepted instead of keeping it open.
        QVERIFY(!window->isVisible());
        result = window->result();
    }));
    QCOMPARE(result, int(QDialog::Accepted));
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("Blokir PIN SUKSES! \r\nSilahkan ke Bag. Administrasi untuk PIN BARU!"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    // The block replaces the stored PIN with a fixed marker, so no typed six-digit PIN can match
    // it.
    QCOMPARE(storedPin(), QStringLiteral("#*#*#*"));
    // The success row records the holder's account, card, name and class.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'BLOKIR PIN' AND "
                                  "log_keterangan = 'BLOKIR PIN SUKSES' AND log_rekening = '0110000001' AND "
                                  "log_rfid = 'CARD000001' AND log_nama = 'Ahmad Pratama' AND log_kelas = '7A'")),
             1);
    // The session stays on screen, but the old PIN no longer opens the card.
    QCOMPARE(m_kiosk->text("txtNama"), QStringLiteral("Ahmad Pratama"));
    // Logging in again with the old PIN now fails.
    QVERIFY(!m_kiosk->login(kCard, kPin));
}

void TestPinBlockWindow::lockedOutAccountIsToldSo()
{
    QVERIFY(m_kiosk->login(kCard, kPin));
    // Five stored wrong PINs put the account into lockout, so even the correct registration and
    // PIN are refused with the lockout warning.
    TestDatabase::storeWrongPins(QStringLiteral("0110000001"), 5);
    m_kiosk->messages.clear();
    bool open = false;
    QVERIFY(m_kiosk->withModal("cmdBlock", [&](QDialog* window) {
        typeInto(child(window, "txtReg"), QStringLiteral("20240001"));
        typeInto(child(window, "txtPin"), kPin);
        click(window, "cmdSimpan");
        open = window->isVisible();
    }));
    QVERIFY(open);
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages),
             QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(storedPin(), kPin);
    // The count stays at the five stored rows, so the lockout refusal writes no row of its own.
    QCOMPARE(activityRows(), 5);
}

// With no session open, the block button is still enabled, but the correct pair is refused and
// logged with an empty account, card, name and class.
void TestPinBlockWindow::betweenSessionsEveryAttemptIsRefused()
{
    QVERIFY(m_kiosk->button("cmdBlock")->isEnabled());
    QVERIFY(!m_kiosk->session().isOpen());
    QVERIFY(m_kiosk->withModal("cmdBlock", [&](QDialog* window) {
        typeInto(child(window, "txtReg"), QStringLiteral("20240001"));
        typeInto(child(window, "txtPin"), kPin);
        click(window, "cmdSimpan");
        QVERIFY(window->isVisible());
    }));
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("REG/PIN tidak valid!"));
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(storedPin(), kPin);
    QCOMPARE(activityRows(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'BLOKIR PIN' AND "
                                  "log_keterangan = 'BLOKIR GAGAL, REG/PIN tidak valid' AND log_rekening = '' AND "
                                  "log_rfid = '' AND log_nama = '' AND log_kelas = ''")),
             1);
}

QTEST_MAIN(TestPinBlockWindow)
#include "tst_pinblockwindow.moc"
