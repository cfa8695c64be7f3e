/*
 * Maps the designer's Windows font names to installed free families and builds bold-by-default
 * fonts from them, sized in points as designed or in pixels for the kiosk's own windows.
 */
#include "ui/common/KioskFonts.h"

QString kioskFontFamily(const QString& designFamily)
{
    // Matched trimmed and case-blind, so " Verdana" gives DejaVu Sans; an unmatched name is
    // returned as passed, spaces included.
    const QString family = designFamily.trimmed().toLower();
    if (family == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (family == QLatin1String("verdana"))
        return QStringLiteral("DejaVu Sans");
    if (family == QLatin1String("arial") || family == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    return designFamily;
}

QFont kioskPixelFont(int pixels, bool bold)
{
    QFont font(kioskFontFamily(QStringLiteral("Arial")));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont kioskFont(const QString& designFamily, double pointSize, bool bold)
{
    QFont font(kioskFontFamily(designFamily));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
