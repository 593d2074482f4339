#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// One picture of the program's icon: the logo drawn at `size` by `size` pixels on a transparent
// ground, with plain (not premultiplied) colours as icon files keep them.
inline QImage appIconPicture(QSvgRenderer& logo, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    logo.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
