/*
 * Fits 16:9 sizes into given areas with whole-number arithmetic.
 */
#include "platform/ui/widescreen.h"

namespace platform {

int widescreenHeight(int width)
{
    return width * 9 / 16;
}

QRect widescreenIn(const QRect& area)
{
    QSize size(area.width(), widescreenHeight(area.width()));
    // In 400x100 the width asks for height 225, so 177x100 is used, at x offset 111.
    if (size.height() > area.height())
        size = QSize(area.height() * 16 / 9, area.height());
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
        size.width(), size.height());
}

}
