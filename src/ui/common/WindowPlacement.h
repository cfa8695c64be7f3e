#pragma once

class QDialog;
class QScreen;
class QWidget;

// The screen a window is on, or the primary screen.
QScreen* screenOf(const QWidget* window);

// Sizes a dialog to its layout and centres it on its parent's window, or on the primary screen when it
// has none, keeping it on the screen. Call it from showEvent: without a window manager Qt would leave
// the dialog at the parent's corner.
void centreOnParentWindow(QDialog& dialog);
