#include "presentation/widgets/responsive_dimension.h"

#include "platform/ui/screen_util.h"

QSizeF screenSize(const QWidget* context)
{
    Q_UNUSED(context)
    QSizeF size = platform::MediaQuery::of().size;
    if (!size.isValid() || size.isEmpty())
        size = platform::ScreenUtil::windowSize();
    return size;
}

double getResponsiveDimension(const QWidget* context, double value)
{
    const QSizeF size = screenSize(context);
    const double shortest = qMin(size.width(), size.height());
    if (shortest <= 480)
        return value * 0.8;
    if (shortest > 720)
        return value * 1.2;
    return value;
}
