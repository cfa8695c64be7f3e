#include "ui/common/KioskFonts.h"

QString kioskFontFamily(const QString& designFamily)
{
    const QString family = designFamily.trimmed().toLower();
    if (family == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (family == QLatin1String("verdana"))
        return QStringLiteral("DejaVu Sans");
    if (family == QLatin1String("arial") || family == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    return designFamily;
}

QFont kioskFont(const QString& designFamily, double pointSize, bool bold)
{
    QFont font(kioskFontFamily(designFamily));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
