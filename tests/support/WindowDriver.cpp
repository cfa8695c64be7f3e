/*
 * Drives windows as a user's taps would. Row counters read numbers through TestDatabase::scalar.
 * The input helpers click widgets, type keys or tap the window's own on-screen keypad, handling
 * pending events between steps so focus and selection change as they would live. A lookup that
 * finds nothing calls qFatal with the missing name. pressOnThePrompt links the scripted seam to
 * the real input box: it answers a scripted input by opening the real dialog and tapping through
 * it.
 */
#include "WindowDriver.h"

#include "ScriptedMessageSeam.h"
#include "TestDatabase.h"
#include "ui/common/KioskInputDialog.h"
#include "ui/common/QtMessageSeam.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace WindowDriver {

int count(const QString& sql, const QVariantList& values)
{
    // An invalid QVariant converts to 0, so a query with no row counts as zero.
    return TestDatabase::scalar(sql, values).toInt();
}

int ledgerRows()
{
    // Only rows whose trans_id starts with "LMR" are counted.
    return count(QStringLiteral("SELECT COUNT(*) FROM `vovizado-dev`.data_tabungan_trans WHERE trans_id LIKE 'LMR%'"));
}

int journalRows()
{
    return count(QStringLiteral("SELECT COUNT(*) FROM `lumora`.data_transaksi"));
}

int activityRows()
{
    // The table name has no schema, so it resolves in the administrator connection's default
    // database.
    return count(QStringLiteral("SELECT COUNT(*) FROM log_transaksi"));
}

void click(QDialog* window, const char* name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

QString onlyWarning(const ScriptedMessageSeam& messages)
{
    const auto shown = messages.messages();
    // Any other count returns a text such as "2 messages", so the test's comparison fails and
    // shows it.
    if (shown.size() != 1)
        return QStringLiteral("%1 messages").arg(shown.size());
    const ScriptedMessageSeam::Shown& message = shown.first();
    if (message.icon != MessageSeam::Icon::Warning || message.caption != QLatin1String("LumoraApp"))
        return QStringLiteral("not a warning of LumoraApp: %1").arg(message.text);
    return message.text;
}

void choose(QComboBox* list, const QString& entry)
{
    // findText matches exactly and case-sensitively by default, so the entry must match the list
    // text exactly.
    const int row = list->findText(entry);
    if (row < 0)
        qFatal("%s has no entry \"%s\"", qPrintable(list->objectName()), qPrintable(entry));
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* popup = list->view();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }))
        qFatal("%s did not open its list", qPrintable(list->objectName()));
    // A just-opened list ignores a release for a double-click interval, so a
    // press held on the list can be dragged onto an entry.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // The index is taken in the list's model column, and scrollTo brings the row into view, so its
    // visualRect is inside the viewport when tapped.
    const QModelIndex index = popup->model()->index(row, list->modelColumn());
    popup->scrollTo(index);
    // On a loaded machine that interval's timer may fire late and the tap be
    // ignored; a finger would tap again, and so does the driver.
    bool closed = false;
    // Up to five taps, each waiting up to 1000 ms for the list to close.
    for (int tap = 0; tap < 5 && !closed; ++tap) {
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
        closed = QTest::qWaitFor([popup] { return !popup->isVisible(); }, 1000);
    }
    if (!closed)
        qFatal("%s did not close its list", qPrintable(list->objectName()));
    // The offscreen platform does not hand the activation back from the list.
    list->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(list->window()))
        qFatal("the window of %s is not active again", qPrintable(list->objectName()));
}

void typeInto(QLineEdit* box, const QString& keys)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Keys are sent one at a time, so a '\b' anywhere in the string becomes a Backspace at that
    // point.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(key));
    }
}

QString focusedName()
{
    QCoreApplication::processEvents();
    const QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

void moveFocusAwayFrom(QDialog* window, const QString& name)
{
    if (focusedName() != name)
        return;
    // The focus moves from txtPin to txtNominal, and from any other box to txtPin.
    const char* elsewhere = name == QLatin1String("txtPin") ? "txtNominal" : "txtPin";
    QTest::mouseClick(child(window, elsewhere), Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace WindowDriver

namespace WindowDriver {

namespace {
// The key of `window`'s own keypad, not of a dialog it opened.
QPushButton* keypadKey(QWidget* window, const QString& name)
{
    // findChildren also finds keys of dialogs that are children of the window; comparing
    // key->window() keeps only this window's own keypad.
    for (QPushButton* key : window->findChildren<QPushButton*>(name)) {
        if (key->window() == window)
            return key;
    }
    qFatal("the window %s has no %s", qPrintable(window->objectName()), qPrintable(name));
    return nullptr;
}

QString keyName(QChar key)
{
    // A digit maps to its key, for example '7' to "keypadKey7".
    if (key.isDigit())
        return QStringLiteral("keypadKey") + key;
    switch (key.unicode()) {
    // Only '\b' and an uppercase 'C' have keys besides digits; any other character, lowercase 'c'
    // included, stops the test.
    case '\b':
        return QStringLiteral("keypadDelete");
    case 'C':
        return QStringLiteral("keypadClear");
    default:
        qFatal("the keypad has no key \"%s\"", qPrintable(QString(key)));
        return {};
    }
}
} // namespace

void pressKeys(QWidget* window, const QString& keys)
{
    for (const QChar key : keys) {
        QPushButton* button = keypadKey(window, keyName(key));
        // A key that is not visible stops the test, since a holder could not tap it.
        if (!button->isVisible())
            qFatal("%s is not on the screen", qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void pressKeysInTurn(QWidget* window, const QString& keys)
{
    for (const QChar key : keys) {
        // Each key is pressed on its own and followed by event handling, so what a box does after
        // a tap happens before the next tap.
        pressKeys(window, QString(key));
        QCoreApplication::processEvents();
    }
}

ScriptedMessageSeam::InputAnswer pressOnThePrompt(const QString& keys)
{
    return [keys](const QString& prompt, const QString& title, const QString& prefill, bool masked) {
        // The timer is created when the seam asks for input. It fires inside the real input box's
        // modal loop, started by QtMessageSeam::input below, and the box is torn down before the
        // answer returns.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto* box = qobject_cast<KioskInputDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            pressKeys(box, keys);
            click(box, "cmdOK");
            // If OK left the box open, reject() closes it so the modal loop ends and input()
            // returns.
            if (box->isVisible())
                box->reject();
        });
        poll.start();
        return QtMessageSeam().input(prompt, title, prefill, masked);
    };
}

void keypadInto(QLineEdit* box, const QString& keys)
{
    // The box is tapped first so it has the focus before the keypad types into it.
    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    pressKeys(box->window(), keys);
}

void enterInto(QLineEdit* box, const QString& keys, bool onKeypad)
{
    if (onKeypad)
        keypadInto(box, keys);
    else
        typeInto(box, keys);
}

} // namespace WindowDriver
