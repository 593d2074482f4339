/*
 * Creates SVG pictures whose box is computed by a function, once at creation and again on each
 * change of the scaling factors.
 */
#include "presentation/widgets/global_svg_widget.h"

#include "app/constants/app_assets.h"
#include "platform/ui/screen_util.h"

platform::SvgPicture* GlobalSvgWidget::svgImages(
    const QString& assetPath, platform::BoxFit fit, double height, double width, QWidget* parent)
{
    return scaledPicture(
        assetPath, fit,
        [height, width] { return QSizeF(platform::ScreenUtil::w(width), platform::ScreenUtil::h(height)); }, parent);
}

platform::SvgPicture* GlobalSvgWidget::scaledPicture(
    const QString& assetPath, platform::BoxFit fit, std::function<QSizeF()> box, QWidget* parent)
{
    auto* picture = new platform::SvgPicture(AppAssets::path(assetPath), parent);
    picture->setFit(fit);
    // This call must come before the connection below, which moves `box` away. The picture is the
    // connection's context, so the captured pointer is not used after the picture is gone.
    picture->setBoxSize(box());
    QObject::connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, picture,
        [picture, box = std::move(box)] { picture->setBoxSize(box()); });
    return picture;
}
