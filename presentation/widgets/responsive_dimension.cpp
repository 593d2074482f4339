#include "presentation/widgets/responsive_dimension.h"

#include <QSizeF>

#include "platform/ui/screen_util.h"

double getResponsiveDimension(const QWidget* context, double value)
{
    Q_UNUSED(context)
    // The media information every screen sees (the frame's usable size), else the window.
    QSizeF size = platform::MediaQuery::of().size;
    if (!size.isValid() || size.isEmpty())
        size = platform::ScreenUtil::windowSize();
    const double shortest = qMin(size.width(), size.height());
    if (shortest <= 480)
        return value * 0.8;
    if (shortest > 720)
        return value * 1.2;
    return value;
}
