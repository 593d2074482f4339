#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// The white cards of the review screens: a rounded card over a faint shadow just below it, drawn
// within `bounds` (the widget's rect), leaving room for the shadow.
inline void paintWhiteCard(QPainter& p, const QRectF& bounds, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = bounds.adjusted(1, 1, -1, -2);
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 1.5), radius, radius);
    p.fillPath(shadow, QColor(0, 0, 0, 14));
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    p.fillPath(path, Qt::white);
}
