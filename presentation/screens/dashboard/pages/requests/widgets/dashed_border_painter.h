#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

// Draws the outline of a rectangle as dashes: from the top-left corner clockwise, a dash of
// `dashWidth` every `dashWidth + dashSpace` along the outline (round the corners too), the last
// one cut where the outline ends.
struct DashedBorderPainter {
    QColor color;
    double strokeWidth = 1;
    double dashWidth = 5;
    double dashSpace = 3;

    void paint(QPainter& painter, const QSizeF& size) const;
    // The outline depends on the size alone.
    bool shouldRepaint(const DashedBorderPainter&) const { return false; }
};
