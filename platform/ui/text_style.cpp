/*
 * Works out the font and colour of a widget's text from a style and the window's text scale. Sizes
 * pass from scaledSize() through legibleSize() into font(), which applyTo() sets;
 * applyScaledStyle() repeats this on each metrics change.
 */
#include "platform/ui/text_style.h"

#include <QPalette>
#include <QWidget>

#include <cmath>

#include "platform/ui/screen_util.h"

namespace platform {

double TextStyle::legibleSize(double pixels)
{
    return qMax(kMinimumPixelSize, pixels);
}

double TextStyle::scaledSize() const
{
    // At font size 14 a scale of 0.5 gives 7, which is raised to 11.
    return legibleSize(applyTextScale ? fontSize * MediaQuery::of().textScale : fontSize);
}

QFont TextStyle::font() const
{
    QFont f;
    if (!family.isEmpty())
        f.setFamilies({ family });
    // Whole pixels: a fractional pixel size is not something QFont can hold.
    f.setPixelSize(int(std::lround(scaledSize())));
    if (weight)
        f.setWeight(QFont::Weight(*weight));
    return f;
}

void TextStyle::applyTo(QWidget* widget) const
{
    widget->setFont(font());
    QPalette p = widget->palette();
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(role, color);
    widget->setPalette(p);
}

void applyScaledStyle(QWidget* widget, std::function<TextStyle()> style)
{
    style().applyTo(widget);
    // The widget as context ends the connection before its captured pointer goes stale.
    QObject::connect(ScreenMetrics::instance(), &ScreenMetrics::changed, widget,
        [widget, style = std::move(style)] { style().applyTo(widget); });
}

}
