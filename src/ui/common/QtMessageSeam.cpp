/*
 * Implements each seam call by building the matching dialog on the stack, parented to the active
 * window or to none, and blocking in exec until it closes.
 */
#include "ui/common/QtMessageSeam.h"

#include "ui/common/InfoDialog.h"
#include "ui/common/KioskInputDialog.h"
#include "ui/common/KioskMessageBox.h"

#include <QApplication>

void QtMessageSeam::message(const QString& text, Icon icon, const QString& caption)
{
    KioskMessageBox box(icon, caption, text, QApplication::activeWindow());
    box.exec();
}

bool QtMessageSeam::question(const QString& text, Icon icon, const QString& caption)
{
    KioskMessageBox box(icon, caption, text, QApplication::activeWindow(), KioskMessageBox::Buttons::YesNo);
    // Only YA accepts; TIDAK, Escape or closing the box all count as no.
    return box.exec() == QDialog::Accepted;
}

void QtMessageSeam::info(const QString& text)
{
    InfoDialog dialog(QApplication::activeWindow());
    dialog.setText(text);
    dialog.exec();
}

std::optional<QString> QtMessageSeam::input(const QString& prompt, const QString& title, const QString& prefill,
                                            bool masked)
{
    KioskInputDialog dialog(prompt, title, prefill, masked, QApplication::activeWindow());
    return dialog.ask();
}
