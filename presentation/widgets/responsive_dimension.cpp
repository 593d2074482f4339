/*
 * Scales sizes by the window's shorter side, asked afresh at each call.
 */
#include "presentation/widgets/responsive_dimension.h"

#include "platform/ui/screen_util.h"

QSizeF screenSize()
{
    QSizeF size = platform::MediaQuery::of().size;
    if (!size.isValid() || size.isEmpty())
        size = platform::ScreenUtil::windowSize();
    return size;
}

// An 800 by 480 window turns 20 into 16; an 800 by 481 one leaves it at 20.
double getResponsiveDimension(double value)
{
    const QSizeF size = screenSize();
    const double shortest = qMin(size.width(), size.height());
    if (shortest <= 480)
        return value * 0.8;
    if (shortest > 720)
        return value * 1.2;
    return value;
}
