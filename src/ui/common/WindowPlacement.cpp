#include "ui/common/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <algorithm>

QScreen* screenOf(const QWidget* window)
{
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

void centreOnParentWindow(QDialog& dialog)
{
    // The layout's full size, the wrapped text's height included, so no line is cut off; adjustSize()
    // would cap it at two thirds of the screen.
    if (const QLayout* layout = dialog.layout())
        dialog.resize(layout->totalSizeHint());

    const QWidget* parentWindow = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QRect screenArea = screenOf(parentWindow)->availableGeometry();
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(parentWindow ? parentWindow->frameGeometry().center() : screenArea.center());

    // A parent partly off the screen must not push OK out of reach; the top-left corner wins when the
    // dialog is larger than the screen.
    const int left = std::max(std::min(frame.left(), screenArea.right() + 1 - frame.width()), screenArea.left());
    const int top = std::max(std::min(frame.top(), screenArea.bottom() + 1 - frame.height()), screenArea.top());
    dialog.move(left, top);
}
