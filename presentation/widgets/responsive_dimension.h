#pragma once

#include <QSizeF>

// The window size the screens lay out for: the media information's (the frame's usable size),
// else the window's.
QSizeF screenSize();

// Grows or shrinks a size with the window: times 0.8 when the window's shortest side is at most
// 480, times 1.2 when it is above 720, unchanged in between.
double getResponsiveDimension(double value);
