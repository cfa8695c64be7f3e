#pragma once

#include <QColor>

// Geometry of the main window in twips (1/1440 inch), the unit its design was
// drawn in: a client area of 20400 x 11250 twips.
namespace MainLayout {
inline constexpr int kDesignWidth = 20400;
inline constexpr int kDesignHeight = 11250;
inline constexpr int kRunningTextStep = 100; // twips per tick
inline constexpr int kRunningTextIntervalMs = 100;

// Where the window's size-dependent controls go for a window of W x H twips.
struct Placement
{
    int bandWidth;       // the two bands across the top
    int keluarLeft;      // the exit button keeps to the top-right corner
    int backgroundWidth; // the background covers the whole window
    int backgroundHeight;
    int hiddenLeft; // the out-of-sight text boxes, beyond the right edge
    int runningTextTop;
    int runningTextLeft; // right edge of the running text on the window's right edge
};

Placement placeFor(int windowWidth, int windowHeight, int runningTextWidth);

// One step of the running text: back to the right edge once it has left the
// window on the left, then 100 twips further left.
int nextRunningTextLeft(int left, int width, int windowWidth);

// The running text's colour from three uniform draws in [0, 1): each channel
// is round(r * 250), halves to even.
QColor runningTextColor(double r1, double r2, double r3);
} // namespace MainLayout
