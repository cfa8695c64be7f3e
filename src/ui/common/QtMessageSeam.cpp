#include "ui/common/QtMessageSeam.h"

#include "ui/common/InfoDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QMessageBox::Icon boxIcon(MessageSeam::Icon icon)
{
    switch (icon) {
    case MessageSeam::Icon::Information:
        return QMessageBox::Information;
    case MessageSeam::Icon::Warning:
        return QMessageBox::Warning;
    case MessageSeam::Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessageSeam::message(const QString& text, Icon icon, const QString& caption)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(prefill);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}
