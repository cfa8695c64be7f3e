#pragma once

#include <QFont>
#include <QString>

// The screens were designed with Windows fonts that Linux does not ship. Each
// design family maps to a free, metric-compatible family so captions keep
// fitting their buttons: Arial -> Liberation Sans, Arial Narrow -> Liberation
// Sans Narrow, Verdana -> DejaVu Sans, MS Sans Serif -> Liberation Sans.
QString kioskFontFamily(const QString& designFamily);

// A font of the design: family as designed, size in points, bold or not.
QFont kioskFont(const QString& designFamily, double pointSize, bool bold = true);

// A font of the kiosk's own windows, sized in pixels so it reads the same at
// arm's length whatever the screen's density.
QFont kioskPixelFont(int pixels, bool bold = true);
