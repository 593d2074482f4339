#include "presentation/widgets/decorations.h"

#include <QLinearGradient>
#include <QWidget>

#include "platform/ui/material_colors.h"
#include "platform/ui/positioned.h"
#include "platform/ui/screen_util.h"
#include "presentation/widgets/global_svg_widget.h"

using namespace Qt::StringLiterals;
using platform::ScreenUtil;

platform::SvgPicture* buildHeader(QWidget* stack, double height, double width)
{
    auto* picture = GlobalSvgWidget::scaledPicture(u"assets/svgs/header_design.svg"_s, platform::BoxFit::Contain,
        [height, width] { return QSizeF(ScreenUtil::w(ScreenUtil::w(width)), ScreenUtil::h(ScreenUtil::h(height))); });
    picture->setObjectName(u"headerDesign"_s);
    platform::Positioned::place(picture, stack, { .left = 0, .top = 0 });
    return picture;
}

platform::SvgPicture* buildFooter(QWidget* stack)
{
    auto* picture = GlobalSvgWidget::scaledPicture(u"assets/svgs/footer_design.svg"_s, platform::BoxFit::Fill, [] {
        const QSizeF window
            = platform::MediaQuery::of().size.isValid() ? platform::MediaQuery::of().size : ScreenUtil::windowSize();
        return QSizeF(window.width(), ScreenUtil::h(155));
    });
    picture->setObjectName(u"footerDesign"_s);
    platform::Positioned::place(picture, stack, { .left = 0, .bottom = 0 });
    return picture;
}

platform::SvgPicture* buildBgCourseShape(QWidget* stack)
{
    // The box's height follows the stack; only its width comes from the picture's default size.
    auto* picture = GlobalSvgWidget::svgImages(u"assets/svgs/icons/courses.svg"_s, platform::BoxFit::Fill);
    picture->setObjectName(u"courseShape"_s);
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, platform::MaterialColors::grey.color());
    gradient.setColorAt(1, Qt::black);
    picture->setShader(gradient);
    platform::Positioned::place(picture, stack, { .top = 30, .right = 0, .bottom = 30 });
    return picture;
}
