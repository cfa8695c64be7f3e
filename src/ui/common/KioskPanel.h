#pragma once

#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The pieces the kiosk's small modal boxes share.
namespace KioskPanel {

// Width of the panel's border, in pixels.
inline constexpr int kBorder = 3;

// Without a window manager there is no frame: a white panel with a border of
// the kiosk's gold stands out from whatever window lies below.
QFrame* newPanel(QWidget* dialog);

// A button a finger hits at arm's length.
QPushButton* newButton(const QString& caption, const QString& objectName, QWidget* parent);

} // namespace KioskPanel
