/*
 * Draws icons as text: font() gives the icon font at a pixel size, paint() draws one code point
 * with it, and pixmap() and icon() call paint() on a transparent pixmap for callers that need an
 * image.
 */
#include "platform/widgets/material_icons.h"

#include <QPainter>

#include <cmath>

namespace platform::MaterialIcons {

QString family()
{
    return QStringLiteral("Material Icons");
}

QFont font(double pixelSize)
{
    QFont f(family());
    // Rounded and kept at 1 or more, as QFont refuses pixel sizes of zero or less: 17.6 gives 18,
    // 0.3 gives 1.
    f.setPixelSize(qMax(1, int(std::lround(pixelSize))));
    // Without merging, a code point that the font lacks is not drawn from some other font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void paint(QPainter& painter, const QRectF& rect, char16_t icon, double size, const QColor& color)
{
    painter.save();
    painter.setFont(font(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, QString(QChar(icon)));
    painter.restore();
}

QPixmap pixmap(char16_t icon, int size, const QColor& color, qreal devicePixelRatio)
{
    // Allocated in device pixels, painted in logical ones: size 24 at a ratio of 2 is 48 by 48
    // pixels.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, size, size), icon, size, color);
    return pm;
}

QIcon icon(char16_t icon, int size, const QColor& color)
{
    return QIcon(pixmap(icon, size, color, 2.0));
}

}
