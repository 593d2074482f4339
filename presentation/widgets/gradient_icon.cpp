/*
 * Wraps a gradient-shaded SVG picture in a widget that keeps exactly the picture's size.
 */
#include "presentation/widgets/gradient_icon.h"

#include "platform/ui/screen_util.h"
#include "platform/widgets/svg_picture.h"
#include "presentation/widgets/global_svg_widget.h"

using platform::ScreenUtil;

GradientIcon::GradientIcon(const QString& svgPath, double size, const QLinearGradient& gradient, QWidget* parent)
    : QWidget(parent)
    , m_svgPath(svgPath)
    , m_size(size)
    , m_gradient(gradient)
{
    setObjectName(QStringLiteral("gradientIcon"));
    // Both conversions are needed to keep the icon's proportions to the screen: with a width
    // factor of 1.5, a size of 24 becomes 24 × 1.5 × 1.5 = 54 wide.
    m_picture = GlobalSvgWidget::scaledPicture(
        svgPath, platform::BoxFit::Contain,
        [size] { return QSizeF(ScreenUtil::w(ScreenUtil::w(size)), ScreenUtil::h(ScreenUtil::h(size))); }, this);
    // The gradient spans the icon's own box, from its top-left corner to its width and height.
    QLinearGradient shader = gradient;
    shader.setCoordinateMode(QGradient::ObjectBoundingMode);
    m_picture->setShader(shader);
    auto fit = [this] { setFixedSize(m_picture->size()); };
    fit();
    // Connected after scaledPicture() made its own connection to the same signal, so the picture
    // has its new box before its size is read here.
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, fit);
}

QSize GradientIcon::sizeHint() const
{
    return m_picture->size();
}
