/*
 * Drives the PIN change dialog, opened from cmdGantiPin during a session that init opens for the
 * seeded card and PIN, with the login messages cleared. kBoxes names the old, new and repeated PIN
 * boxes in tab order, and several tests index it to pair typed values and clear buttons with
 * boxes. After the modal returns, each test checks the single message shown, the log rows, the
 * stored PIN and whether the session is still open. A refused change keeps the dialog and session
 * open. A successful change closes the dialog and ends the session, so the holder must log in
 * again with the new PIN.
 */
#include "KioskHarness.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace WindowDriver;

namespace {
const QString kPin = QStringLiteral("123456");

// Reads the seeded account's stored PIN straight from the master table, so a test can tell whether
// the change was written.
QString storedPin()
{
    return TestDatabase::scalar(QStringLiteral("SELECT tab_pin FROM `vovizado-dev`.data_tabungan_master "
                                               "WHERE tab_rekening = '0110000001'"))
        .toString();
}

// Old, new and repeated PIN boxes in tab order; the clear-button array in formAndItsClearButtons
// and the typed values in the refusal test use the same index order.
const char* const kBoxes[] = {"txtPinLama", "txtPinBaru", "txtUlangiPin"};
} // namespace

// The PIN change window opened from the main window during Ahmad Pratama's
// session (card CARD000001, PIN 123456).
class TestPinChangeWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formAndItsClearButtons();
    void refusalsKeepTheWindowOpen_data();
    void refusalsKeepTheWindowOpen();
    void changeEndsTheSession_data();
    void changeEndsTheSession();
    void lockedOutAccountIsToldSo();
    void pinChangedByTheOfficeMeanwhileIsNotOverwritten();

private:
    std::unique_ptr<KioskHarness> m_kiosk;
};

void TestPinChangeWindow::init()
{
    m_kiosk = std::make_unique<KioskHarness>();
    QVERIFY(m_kiosk->start());
    // Every test starts inside an open session, so the change button is enabled; a failed login
    // here fails the test before its body runs.
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), kPin));
    // Login messages are discarded so message counts cover only the dialog.
    m_kiosk->messages.clear();
}

void TestPinChangeWindow::cleanup()
{
    m_kiosk.reset();
}

void TestPinChangeWindow::formAndItsClearButtons()
{
    QVERIFY(m_kiosk->withModal("cmdGantiPin", [&](QDialog* window) {
        QCOMPARE(window->objectName(), QStringLiteral("frmTransaksiGantiPin"));
        QCOMPARE(child<QLabel>(window, "lblJudul")->text(), QStringLiteral("CHANGE PIN"));
        QCOMPARE(child<QLabel>(window, "lblSubJudul")->text(),
                 QStringLiteral("Form ini untuk mengganti PIN transaksi"));
        QCOMPARE(child<QPushButton>(window, "cmdSimpan")->text(), QStringLiteral("SIMPAN"));
        // The hint label is found by its text because no object name is checked for it.
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
            return label->text() == QLatin1String("Maksimal 6 digit angka");
        }));
        QCOMPARE(focusedName(), QStringLiteral("txtPinLama"));

        for (const char* name : kBoxes) {
            QLineEdit* box = child(window, name);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            QCOMPARE(box->maxLength(), 6);
            QCOMPARE(box->alignment(), Qt::AlignCenter);
            // Each box drops the seventh digit, consistent with its maximum length of six.
            typeInto(box, QStringLiteral("1234567"));
            QCOMPARE(box->text(), QStringLiteral("123456"));
        }
        // Tab goes through the boxes in their order.
        child(window, "txtPinLama")->setFocus();
        QTest::keyClick(child(window, "txtPinLama"), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("txtPinBaru"));
        QTest::keyClick(child(window, "txtPinBaru"), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("txtUlangiPin"));

        // Each "<>" empties its own box and puts the focus there.
        const char* const resets[] = {"cmdSelect1", "Command1", "Command2"};
        // Clears run from the last box to the first, so at step i boxes i..2 are empty and the
        // earlier ones still hold 123456; for example, at i=1, Command1 empties the new-PIN box,
        // the repeat box is already empty and the old box keeps its text.
        for (int i = 2; i >= 0; --i) {
            click(window, resets[i]);
            QCOMPARE(focusedName(), QString::fromLatin1(kBoxes[i]));
            for (int j = 0; j < 3; ++j)
                QCOMPARE(child(window, kBoxes[j])->text(), j >= i ? QString() : QStringLiteral("123456"));
        }
    }));
    QVERIFY(m_kiosk->messages.messages().isEmpty());
    QCOMPARE(activityRows(), 0);
}

// The rows follow the order of the checks: empty old, empty new and empty repeat, then the repeat
// must match, then the format, and only then the old PIN against the database, which alone writes
// a log row.
void TestPinChangeWindow::refusalsKeepTheWindowOpen_data()
{
    QTest::addColumn<QString>("oldPin");
    QTest::addColumn<QString>("newPin");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: where it was
    QTest::addColumn<int>("activityRows");
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "PIN Lama tidak boleh kosong!"
                               << "txtPinLama" << 0;
    // The repeat box is filled here, yet the empty new PIN is still reported, since that check
    // comes first.
    QTest::newRow("no new PIN") << "123456"
                                << ""
                                << "111111"
                                << "PIN Baru tidak boleh kosong!"
                                << "txtPinBaru" << 0;
    QTest::newRow("no repetition") << "123456"
                                   << "111111"
                                   << ""
                                   << "Ulangi PIN Baru tidak boleh kosong!"
                                   << "txtUlangiPin" << 0;
    // The repetition check is case-sensitive and runs before the digits check, since abcdef would
    // otherwise fail as letters.
    QTest::newRow("repetition differs in letter case") << "123456"
                                                       << "abcdef"
                                                       << "abcdeF"
                                                       << "Ulangi PIN Baru harus sama dengan pin baru!"
                                                       << "txtUlangiPin" << 0;
    QTest::newRow("five digits") << "123456"
                                 << "12345"
                                 << "12345"
                                 << "PIN Baru harus 6 digit angka!"
                                 << "txtPinBaru" << 0;
    QTest::newRow("letters") << "123456"
                             << "abcdef"
                             << "abcdef"
                             << "PIN Baru harus 6 digit angka!"
                             << "txtPinBaru" << 0;
    QTest::newRow("wrong old PIN") << "654321"
                                   << "111111"
                                   << "111111"
                                   << "PIN LAMA tidak valid!"
                                   << "" << 1;
}

void TestPinChangeWindow::refusalsKeepTheWindowOpen()
{
    QFETCH(QString, oldPin);
    QFETCH(QString, newPin);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, activityRows);

    bool open = false;
    QString focusAfter;
    QStringList typedAfter;
    QVERIFY(m_kiosk->withModal("cmdGantiPin", [&](QDialog* window) {
        const QString typed[] = {oldPin, newPin, repeated};
        for (int i = 0; i < 3; ++i)
            typeInto(child(window, kBoxes[i]), typed[i]);
        // Start from a box the refusal would not move the focus to.
        const char* start = focus == QLatin1String("txtPinLama") ? "txtPinBaru" : "txtPinLama";
        QTest::mouseClick(child(window, start), Qt::LeftButton);
        click(window, "cmdSimpan");
        open = window->isVisible();
        focusAfter = focusedName();
        for (const char* name : kBoxes)
            typedAfter.append(child(window, name)->text());
        // An empty focus column means the focus must stay on the box clicked before saving.
        if (focus.isEmpty())
            focus = QString::fromLatin1(start);
    }));
    QVERIFY(open);
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));
    QCOMPARE(focusAfter, focus);
    // A refusal leaves all three typed values in place.
    QCOMPARE(typedAfter, QStringList({oldPin, newPin, repeated}));
    QCOMPARE(WindowDriver::activityRows(), activityRows);
    // The refused row, with account, card, name and class, is checked only for the wrong-old-PIN
    // case, the only row that logs.
    if (activityRows > 0) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'GANTI PIN' AND "
                                      "log_keterangan = 'PIN LAMA TIDAK VALID, GANTI PIN GAGAL' AND "
                                      "log_rekening = '0110000001' AND log_rfid = 'CARD000001' AND "
                                      "log_nama = 'Ahmad Pratama' AND log_kelas = '7A'")),
                 activityRows);
    }
    QCOMPARE(storedPin(), kPin);
    // No refusal ends the session.
    QVERIFY(m_kiosk->session().isOpen());
}

void TestPinChangeWindow::changeEndsTheSession_data()
{
    // Each row leaves 123456, 024680 and 024680 in the three boxes.
    QTest::addColumn<QString>("oldKeys");
    QTest::addColumn<QString>("newKeys");
    QTest::addColumn<QString>("repeatKeys");
    QTest::addColumn<bool>("onKeypad");
    QTest::newRow("typed") << kPin << "024680"
                           << "024680" << false;
    QTest::newRow("on the keypad") << kPin << "024680"
                                   << "024680" << true;
    // "1234567" loses its seventh digit, giving 123456; "02468\b\b680" backspaces to 024 and then
    // adds 680, giving 024680; and "99C024680" clears the 99 with C before typing 024680.
    QTest::newRow("on the keypad, corrected") << "1234567"
                                              << "02468\b\b680"
                                              << "99C024680" << true;
}

void TestPinChangeWindow::changeEndsTheSession()
{
    QFETCH(QString, oldKeys);
    QFETCH(QString, newKeys);
    QFETCH(QString, repeatKeys);
    QFETCH(bool, onKeypad);
    bool closed = false;
    int result = -1;
    QVERIFY(m_kiosk->withModal("cmdGantiPin", [&](QDialog* window) {
        enterInto(child(window, "txtPinLama"), oldKeys, onKeypad);
        enterInto(child(window, "txtPinBaru"), newKeys, onKeypad);
        enterInto(child(window, "txtUlangiPin"), repeatKeys, onKeypad);
        QCOMPARE(child(window, "txtPinLama")->text(), kPin);
        QCOMPARE(child(window, "txtPinBaru")->text(), QStringLiteral("024680"));
        QCOMPARE(child(window, "txtUlangiPin")->text(), QStringLiteral("024680"));
        click(window, "cmdSimpan");
        closed = !window->isVisible();
        result = window->result();
    }));
    QVERIFY(closed);
    QCOMPARE(result, int(QDialog::Accepted));
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Penggantian PIN SUKSES, Silahkan START TRANSACTION kembali!"));
    // Success uses the information icon, unlike the warning icon of every refusal.
    QCOMPARE(shown.first().icon, MessageSeam::Icon::Information);
    QCOMPARE(shown.first().caption, QStringLiteral("LumoraApp"));

    QCOMPARE(storedPin(), QStringLiteral("024680"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi WHERE log_transaksi = 'GANTI PIN' AND "
                                  "log_keterangan = 'GANTI PIN SUKSES' AND log_rekening = '0110000001' AND "
                                  "log_nama = 'Ahmad Pratama'")),
             1);
    // The success row is the only activity row written.
    QCOMPARE(activityRows(), 1);

    // The session is over: no holder on screen, only the idle buttons.
    QVERIFY(!m_kiosk->session().isOpen());
    QCOMPARE(m_kiosk->text("txtNama"), QString());
    QCOMPARE(m_kiosk->text("txtNorek"), QString());
    // After the session ends, four buttons stay enabled, and the change button is not one of them.
    QCOMPARE(m_kiosk->enabledButtonCount(), 4);
    QVERIFY(!m_kiosk->button("cmdGantiPin")->isEnabled());

    // The holder starts again with the new PIN; the old one opens nothing.
    QVERIFY(!m_kiosk->login(QStringLiteral("CARD000001"), kPin));
    QVERIFY(m_kiosk->login(QStringLiteral("CARD000001"), QStringLiteral("024680")));
}

void TestPinChangeWindow::lockedOutAccountIsToldSo()
{
    // Five stored wrong PINs lock the account, so the correct old PIN is refused with the lockout
    // message and no PIN is written.
    TestDatabase::storeWrongPins(QStringLiteral("0110000001"), 5);
    bool open = false;
    QVERIFY(m_kiosk->withModal("cmdGantiPin", [&](QDialog* window) {
        typeInto(child(window, "txtPinLama"), kPin);
        typeInto(child(window, "txtPinBaru"), QStringLiteral("024680"));
        typeInto(child(window, "txtUlangiPin"), QStringLiteral("024680"));
        click(window, "cmdSimpan");
        open = window->isVisible();
    }));
    QVERIFY(open);
    QCOMPARE(WindowDriver::onlyWarning(m_kiosk->messages),
             QStringLiteral("PIN salah 5 kali. Coba lagi setelah 15 menit atau hubungi Bag. Administrasi."));
    QCOMPARE(storedPin(), kPin);
    QCOMPARE(activityRows(), 5);
    // Lockout refuses the change but leaves the session open.
    QVERIFY(m_kiosk->session().isOpen());
}

// The old PIN is compared with the stored value at save time, not at login, so a PIN set elsewhere
// while the form is open makes 123456 fail and keeps 777777.
void TestPinChangeWindow::pinChangedByTheOfficeMeanwhileIsNotOverwritten()
{
    QVERIFY(m_kiosk->withModal("cmdGantiPin", [&](QDialog* window) {
        typeInto(child(window, "txtPinLama"), kPin);
        typeInto(child(window, "txtPinBaru"), QStringLiteral("111111"));
        typeInto(child(window, "txtUlangiPin"), QStringLiteral("111111"));
        // The office sets a new PIN while the holder is at the form.
        TestDatabase::exec(QStringLiteral("UPDATE `vovizado-dev`.data_tabungan_master SET tab_pin = '777777' "
                                          "WHERE tab_rekening = '0110000001'"));
        click(window, "cmdSimpan");
        QVERIFY(window->isVisible());
    }));
    const auto shown = m_kiosk->messages.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("PIN LAMA tidak valid!"));
    // The refusal does not overwrite the PIN set while the form was open.
    QCOMPARE(storedPin(), QStringLiteral("777777"));
    QVERIFY(m_kiosk->session().isOpen());
}

QTEST_MAIN(TestPinChangeWindow)
#include "tst_pinchangewindow.moc"
