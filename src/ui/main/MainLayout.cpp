/*
 * Plain arithmetic in twips for the main window: where its size-dependent controls go, the running
 * text's next position and its random colour.
 */
#include "ui/main/MainLayout.h"

#include <cmath>

namespace MainLayout {

Placement placeFor(int windowWidth, int windowHeight, int runningTextWidth)
{
    Placement p{};
    p.bandWidth = windowWidth + 1000;
    p.keluarLeft = windowWidth - 1600;
    p.backgroundWidth = windowWidth;
    p.backgroundHeight = windowHeight;
    p.hiddenLeft = windowWidth + 10000;
    p.runningTextTop = windowHeight - 500;
    p.runningTextLeft = windowWidth - runningTextWidth;
    return p;
}

int nextRunningTextLeft(int left, int width, int windowWidth)
{
    // Example with a text 8775 twips wide in a window 20400 wide: at left -8775 the text has fully
    // left, so left becomes 20400 and the result is 20300.
    if (left + width <= 0)
        left = windowWidth;
    return left - kRunningTextStep;
}

QColor runningTextColor(double r1, double r2, double r3)
{
    // nearbyint rounds halves to even under the default rounding mode.
    const auto channel = [](double r) {
        return int(std::nearbyint(r * 250.0));
    };
    return QColor(channel(r1), channel(r2), channel(r3));
}

} // namespace MainLayout
