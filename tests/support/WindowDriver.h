#pragma once

#include "ScriptedMessageSeam.h"

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QVariantList>

class QComboBox;
class QPushButton;

// Drives a service window through its widgets as a holder would, for the
// tests of the windows.
namespace WindowDriver {

// The first column of the first row, as a number.
int count(const QString& sql, const QVariantList& values = {});

// Rows the kiosk wrote: ledger rows numbered "LMR...", journal rows, activity rows.
int ledgerRows();
int journalRows();
int activityRows();

// The control named `name`; the test stops when there is none.
template <typename Widget = QLineEdit> Widget* child(QDialog* window, const char* name)
{
    auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

void click(QDialog* window, const char* name);

// The text of the one message shown since the seam was last cleared, when it
// came as a warning captioned with the application's title; otherwise a text
// that says what came instead, so that a comparison fails with it.
QString onlyWarning(const ScriptedMessageSeam& messages);

// Taps the drop-down list, then `entry` in the list that opens.
void choose(QComboBox* list, const QString& entry);

// Taps the box, then types; a '\b' is the backspace key. The amount box
// selects itself when it gains the focus, so what it held is replaced.
void typeInto(QLineEdit* box, const QString& keys);

// The objectName of the widget with the focus, once pending events are handled.
QString focusedName();

// A refusal that puts the focus somewhere is only seen doing so when the
// focus was elsewhere before PROSES: moves it from the PIN box to the amount
// box, or from any other to the PIN box, when `name` has it.
void moveFocusAwayFrom(QDialog* window, const QString& name);

} // namespace WindowDriver

namespace WindowDriver {

// Taps the keys of `window`'s own on-screen keypad: a digit its key, '\b' the
// delete key, 'C' the clear key.
void pressKeys(QWidget* window, const QString& keys);

// pressKeys(), handling pending events after each tap as the event loop does
// between a finger's taps, for what a box does later on its own (an amount box
// selects itself just after gaining the focus). Only once `window` has been
// activated: an activation arriving between taps focuses the box anew.
void pressKeysInTurn(QWidget* window, const QString& keys);

// An answer for ScriptedMessageSeam::answerNextInputBy(): raises the kiosk's
// real input box, taps `keys` on its keypad, then its OK.
ScriptedMessageSeam::InputAnswer pressOnThePrompt(const QString& keys);

// Taps the box, then its window's keypad, as typeInto() types.
void keypadInto(QLineEdit* box, const QString& keys);

// keypadInto() when `onKeypad`, else typeInto().
void enterInto(QLineEdit* box, const QString& keys, bool onKeypad);

} // namespace WindowDriver
