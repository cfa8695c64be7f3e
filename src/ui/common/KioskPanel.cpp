/*
 * Factory functions for the shared look of the small modal boxes: a white bordered panel frame and
 * a large-font push button with a fixed minimum size.
 */
#include "ui/common/KioskPanel.h"

#include "ui/common/KioskFonts.h"

#include <QFrame>
#include <QPushButton>

namespace KioskPanel {

namespace {
constexpr int kButtonPixels = 24;
constexpr QSize kButtonSize(160, 64);
} // namespace

QFrame* newPanel(QWidget* dialog)
{
    auto* panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("panel"));
    // The selector names QFrame#panel, so labels inside the panel, themselves frames, do not take
    // the border.
    panel->setStyleSheet(
        QStringLiteral("QFrame#panel { background-color: white; border: %1px solid #f0b400; }").arg(kBorder));
    return panel;
}

QPushButton* newButton(const QString& caption, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setFont(kioskPixelFont(kButtonPixels));
    button->setMinimumSize(kButtonSize);
    return button;
}

} // namespace KioskPanel
