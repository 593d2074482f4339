/*
 * Strokes a dashed rectangle by treating its outline as one line of length `perimeter` and mapping
 * distances on it back to points. paint() steps along that length, collects every dash in a single
 * path and draws it once; along() turns each distance into a position on one of the four sides.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/dashed_border_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// The point `distance` along the outline of `rect`, clockwise from its top-left corner.
QPointF along(const QRectF& rect, double distance)
{
    // Each side that is passed takes its length off `distance`, so the next test measures from
    // that side's own start. The final qMin keeps a rounding excess from running past the top-left
    // corner.
    const double w = rect.width();
    const double h = rect.height();
    if (distance <= w)
        return { rect.left() + distance, rect.top() };
    distance -= w;
    if (distance <= h)
        return { rect.right(), rect.top() + distance };
    distance -= h;
    if (distance <= w)
        return { rect.right() - distance, rect.bottom() };
    distance -= w;
    return { rect.left(), rect.bottom() - qMin(distance, h) };
}

}

void DashedBorderPainter::paint(QPainter& painter, const QSizeF& size) const
{
    // With a zero dash width and no gap the loop below would never advance.
    if (size.isEmpty() || dashWidth <= 0)
        return;
    // The stroke stays inside the painted area.
    const double inset = strokeWidth / 2;
    const QRectF rect = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    const double perimeter = 2 * (rect.width() + rect.height());
    // Where the outline turns, so that a dash over a corner bends with it.
    const std::array<double, 4> corners { rect.width(), rect.width() + rect.height(), 2 * rect.width() + rect.height(),
        perimeter };

    QPainterPath dashes;
    for (double start = 0; start < perimeter; start += dashWidth + dashSpace) {
        const double end = qMin(start + dashWidth, perimeter);
        dashes.moveTo(along(rect, start));
        // A 100 by 50 area with stroke 1 gives a 99 by 49 outline. The dash from 96 to 101 covers
        // the corner at 99, so it runs 3 along the top and 2 down the right side.
        for (double corner : corners)
            if (corner > start && corner < end)
                dashes.lineTo(along(rect, corner));
        dashes.lineTo(along(rect, end));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    // Qt's default square cap would lengthen each dash at both ends and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(dashes);
    painter.restore();
}
