#include "presentation/widgets/custom_text_widget.h"

#include "platform/ui/screen_util.h"

using namespace Qt::StringLiterals;

namespace {
platform::TextStyle style(const QString& family, std::optional<int> weight, double size, const QColor& color)
{
    return platform::TextStyle { family, weight, platform::ScreenUtil::sp(size), color, true };
}
}

platform::TextStyle CustomTextWidget::bodyTextNormal(const QColor& color, std::optional<double> fontSize)
{
    return style(u"Inter"_s, 400, fontSize.value_or(9), color);
}

platform::TextStyle CustomTextWidget::bodyTextMedium(const QColor& color, std::optional<double> fontSize)
{
    return style(u"Inter"_s, 500, fontSize.value_or(12), color);
}

platform::TextStyle CustomTextWidget::bodyTextBold(const QColor& color, double fontSize)
{
    return style(u"Inter"_s, 700, fontSize, color);
}

platform::TextStyle CustomTextWidget::headingTextNormal(const QColor& color, double fontSize)
{
    return style(u"Roboto"_s, 700, fontSize, color);
}

platform::TextStyle CustomTextWidget::headingTextMedium(const QColor& color, std::optional<double> fontSize)
{
    return style(u"Roboto"_s, 600, fontSize.value_or(16), color);
}

platform::TextStyle CustomTextWidget::headingTextBold(const QColor& color, std::optional<double> fontSize)
{
    return style(u"Roboto"_s, 700, fontSize.value_or(18), color);
}

platform::TextStyle CustomTextWidget::buttonText(const QColor& color)
{
    return style(u"Roboto"_s, std::nullopt, 11, color);
}

platform::TextStyle CustomTextWidget::plainText(const QColor& color, double pixels)
{
    platform::TextStyle plain;
    plain.fontSize = pixels;
    plain.color = color;
    return plain;
}
