/*
 * Tests a numeric keypad by building dialogs of line edits, sending the same key string once
 * through the keypad helpers and once as simulated keyboard events, and comparing the resulting
 * text, cursor position and signal counts. Form owns a dialog, its boxes and a keypad serving the
 * first `served` boxes; each test shows it and waits for activation before any key is pressed.
 * Other tests check that keypad keys never take the focus, that presses reach only the focused
 * served box, that a keypad serving one box moves the focus to it, and that KioskInputDialog has a
 * keypad only when masked.
 */
#include "WindowDriver.h"
#include "core/data/Amount.h"
#include "ui/common/AmountBox.h"
#include "ui/common/KioskInputDialog.h"
#include "ui/widgets/NumericKeypad.h"

#include <QApplication>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace WindowDriver;

// The keypad on its own: what its keys do to the box with the focus, compared
// with a keyboard's keys, and where they go.
class TestNumericKeypad : public QObject
{
    Q_OBJECT

private slots:
    void keysTypeAsTheKeyboardDoes_data();
    void keysTypeAsTheKeyboardDoes();
    void keysGoToTheFocusedBoxAndLeaveTheFocusThere();
    void aKeypadOfOneBoxGivesItTheFocus_data();
    void aKeypadOfOneBoxGivesItTheFocus();
    void inputBoxTakesTheKeypad_data();
    void inputBoxTakesTheKeypad();
    void onlyAMaskedInputBoxHasAKeypad();
};

namespace {
// Shared by every amount box, so each groups digits with commas, as in "1,234,567".
const AmountFormat kCommaGroups(QLatin1Char(','));

// A box of the kind the windows use.
QLineEdit* newBox(const QString& kind, QWidget* parent)
{
    // Kinds match the strings in the data rows; an unknown kind aborts through qFatal, so a
    // misspelt row fails instead of quietly testing a plain box.
    if (kind == QLatin1String("amount"))
        return new AmountBox(kCommaGroups, parent);
    auto* box = new QLineEdit(parent);
    if (kind == QLatin1String("PIN")) {
        box->setEchoMode(QLineEdit::Password);
        // Six is what the "PIN stops at six" row relies on: of "12345678" only "123456" stays.
        box->setMaxLength(6);
    } else if (kind == QLatin1String("up to 500")) {
        // Parented to the box; with a top of 500, the fourth digit of "5009" is refused and the
        // text stays "500".
        box->setValidator(new QIntValidator(0, 500, box));
    } else if (kind != QLatin1String("plain")) {
        qFatal("no box of kind %s", qPrintable(kind));
    }
    return box;
}

// The keyboard's way to the same keys: a digit, Backspace, and select-all with Backspace.
void typeOnKeyboard(QLineEdit* box, const QString& keys)
{
    // Clicking first gives the box the focus, and processing events lets that focus change settle
    // before keys arrive.
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    // '\b' becomes Backspace; 'C' becomes Ctrl+A then Backspace, so the whole text goes and an
    // empty box stays empty; any other character is typed as text.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b')) {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (key == QLatin1Char('C')) {
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(box, QString(key));
        }
    }
}

// A window with a keypad serving `served` of its boxes.
struct Form
{
    // Parent of every box and of the keypad, so destroying the Form frees them all.
    QDialog window;
    NumericKeypad* keypad = nullptr;
    QList<QLineEdit*> boxes;

    // served must not exceed kinds.size() because boxes.at(i) is read for each i below it;
    // Form({"plain", "PIN", "plain"}, 2) serves the first two boxes and leaves the third alone.
    Form(const QStringList& kinds, int served)
    {
        auto* layout = new QVBoxLayout(&window);
        for (const QString& kind : kinds) {
            boxes.append(newBox(kind, &window));
            layout->addWidget(boxes.last());
        }
        keypad = new NumericKeypad(&window);
        for (int i = 0; i < served; ++i)
            keypad->serve(boxes.at(i));
        layout->addWidget(keypad);
    }

    // False when the window never becomes active; callers wrap it in QVERIFY because the focus
    // checks mean nothing without an active window.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};
} // namespace

void TestNumericKeypad::keysTypeAsTheKeyboardDoes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys"); // '\b' the delete key, 'C' the clear key
    QTest::addColumn<QString>("text");
    QTest::newRow("every digit") << "plain"
                                 << "1234567890"
                                 << "1234567890";
    QTest::newRow("delete takes the last") << "plain"
                                           << "123\b"
                                           << "12";
    QTest::newRow("delete in an empty box") << "plain"
                                            << "\b\b7"
                                            << "7";
    QTest::newRow("clear, then more") << "plain"
                                      << "123C45"
                                      << "45";
    QTest::newRow("clear an empty box") << "plain"
                                        << "C"
                                        << "";
    QTest::newRow("PIN stops at six") << "PIN"
                                      << "12345678"
                                      << "123456";
    QTest::newRow("PIN corrected after six") << "PIN"
                                             << "1234567\b9"
                                             << "123459";
    QTest::newRow("validator refuses a digit") << "up to 500"
                                               << "5009"
                                               << "500";
    QTest::newRow("amount grouped as typed") << "amount"
                                             << "1234567"
                                             << "1,234,567";
    // The amount box starts at "0", so "5" yields "5" rather than "05".
    QTest::newRow("amount's zero replaced") << "amount"
                                            << "5"
                                            << "5";
    // Deleting the last digit of "75,000" leaves "7500", shown regrouped as "7,500".
    QTest::newRow("amount corrected") << "amount"
                                      << "75000\b"
                                      << "7,500";
    QTest::newRow("amount cleared") << "amount"
                                    << "99C25000"
                                    << "25,000";
}

void TestNumericKeypad::keysTypeAsTheKeyboardDoes()
{
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    // The first box takes the keypad's keys, its twin the keyboard's.
    Form form({kind, kind}, 1);
    QVERIFY(form.show());
    QLineEdit* pressed = form.boxes.at(0);
    QLineEdit* typed = form.boxes.at(1);
    // Both signals are spied on both boxes, so the keypad must emit as many edits and changes as
    // real typing, refused digits included.
    QSignalSpy pressedEdits(pressed, &QLineEdit::textEdited);
    QSignalSpy pressedChanges(pressed, &QLineEdit::textChanged);
    QSignalSpy typedEdits(typed, &QLineEdit::textEdited);
    QSignalSpy typedChanges(typed, &QLineEdit::textChanged);

    keypadInto(pressed, keys);
    typeOnKeyboard(typed, keys);

    QCOMPARE(pressed->text(), text);
    QCOMPARE(typed->text(), text);
    // Equal cursor positions show the keypad edits where the keyboard would, not just the same
    // final text.
    QCOMPARE(pressed->cursorPosition(), typed->cursorPosition());
    QCOMPARE(pressedEdits.count(), typedEdits.count());
    QCOMPARE(pressedChanges.count(), typedChanges.count());
}

void TestNumericKeypad::keysGoToTheFocusedBoxAndLeaveTheFocusThere()
{
    // Two boxes served, the third not.
    Form form({QStringLiteral("plain"), QStringLiteral("PIN"), QStringLiteral("plain")}, 2);
    QVERIFY(form.show());
    // Exactly twelve buttons, each with NoFocus, so pressing one never steals the focus from the
    // box; the object name identifies a failing key.
    const QList<QPushButton*> keys = form.keypad->findChildren<QPushButton*>();
    QCOMPARE(keys.size(), 12);
    for (const QPushButton* key : keys)
        QVERIFY2(key->focusPolicy() == Qt::NoFocus, qPrintable(key->objectName()));

    // Box i gets digit i + 1 and keeps the focus afterwards, including the unserved third box,
    // whose text must stay empty.
    for (int i = 0; i < form.boxes.size(); ++i) {
        QLineEdit* box = form.boxes.at(i);
        keypadInto(box, QString::number(i + 1));
        QCOMPARE(QApplication::focusWidget(), box);
    }
    QCOMPARE(form.boxes.at(0)->text(), QStringLiteral("1"));
    QCOMPARE(form.boxes.at(1)->text(), QStringLiteral("2"));
    QCOMPARE(form.boxes.at(2)->text(), QString()); // not the keypad's box

    // A served box that is disabled takes nothing.
    form.boxes.at(0)->setFocus();
    // The focus is set before disabling, so the disabled box is still the one the keypad would
    // target.
    form.boxes.at(0)->setEnabled(false);
    pressKeys(&form.window, QStringLiteral("9"));
    QCOMPARE(form.boxes.at(0)->text(), QStringLiteral("1"));
}

void TestNumericKeypad::aKeypadOfOneBoxGivesItTheFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("PIN") << "PIN"
                         << "42"
                         << "42";
    // The box selects its "0" on gaining the focus; the first key replaces it and the next ones follow it.
    QTest::newRow("amount") << "amount"
                            << "7500"
                            << "7,500";
}

void TestNumericKeypad::aKeypadOfOneBoxGivesItTheFocus()
{
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    // The second, plain box is not served; the click gives it the focus, yet the keys must land in
    // the first box and move the focus there.
    Form form({kind, QStringLiteral("plain")}, 1);
    QVERIFY(form.show());
    QTest::mouseClick(form.boxes.at(1), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form.boxes.at(1));
    pressKeysInTurn(&form.window, keys);
    QCOMPARE(form.boxes.at(0)->text(), text);
    QCOMPARE(form.boxes.at(1)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form.boxes.at(0));
}

void TestNumericKeypad::inputBoxTakesTheKeypad_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("button"); // then
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    // Each dialog is prefilled with "0" and masked, so it carries a keypad.
    QTest::newRow("the prefilled zero replaced") << "4827"
                                                 << "cmdOK" << true << "4827";
    QTest::newRow("corrected") << "489\b27"
                               << "cmdOK" << true << "4827";
    QTest::newRow("cleared") << "12C"
                             << "cmdOK" << true << "";
    QTest::newRow("BATAL") << "4827"
                           << "cmdBatal" << false << "";
}

void TestNumericKeypad::inputBoxTakesTheKeypad()
{
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    KioskInputDialog box(QStringLiteral("Masukkan password"), QStringLiteral("Input password"), QStringLiteral("0"),
                         true);
    bool pressed = false;
    // A zero-delay timer fires once ask() is running its event loop, letting the lambda drive the
    // modal dialog; rejecting a still-visible dialog makes ask() return instead of hanging.
    QTimer::singleShot(0, &box, [&] {
        // pressed stays false if the dialog never activates, failing the QVERIFY after ask()
        // returns.
        pressed = QTest::qWaitForWindowActive(&box);
        if (pressed) {
            pressKeys(&box, keys);
            QTest::mouseClick(box.findChild<QPushButton*>(button), Qt::LeftButton);
        }
        if (box.isVisible())
            box.reject();
    });
    // The "BATAL" row expects no value here after cmdBatal is clicked, while cmdOK yields the
    // typed text, even when it has been cleared to empty.
    const std::optional<QString> result = box.ask();
    QVERIFY(pressed);
    QCOMPARE(result.has_value(), answered);
    if (answered)
        QCOMPARE(*result, answer);
}

void TestNumericKeypad::onlyAMaskedInputBoxHasAKeypad()
{
    // Same dialog class with the last argument false, expected to have no NumericKeypad at all.
    const KioskInputDialog plain(QStringLiteral("Nama"), QStringLiteral("Input"), QString(), false);
    QVERIFY(!plain.findChild<NumericKeypad*>());
    const KioskInputDialog masked(QStringLiteral("Masukkan PIN!"), QStringLiteral("Input password"),
                                  QStringLiteral("0"), true);
    QVERIFY(masked.findChild<NumericKeypad*>(QStringLiteral("keypad")));
    // Enter still confirms the box.
    QVERIFY(masked.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestNumericKeypad)
#include "tst_numerickeypad.moc"
