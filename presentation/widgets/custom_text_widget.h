#pragma once

#include <QColor>

#include <optional>

#include "platform/ui/text_style.h"

// The shared text styles. Sizes are in text units: each factory multiplies them by the text
// factor of the design-size scaling, and the app's text scale applies when the text is drawn.
class CustomTextWidget {
public:
    CustomTextWidget() = delete;

    static platform::TextStyle bodyTextNormal(const QColor& color, std::optional<double> fontSize = {});
    static platform::TextStyle bodyTextMedium(const QColor& color, std::optional<double> fontSize = {});
    static platform::TextStyle bodyTextBold(const QColor& color, double fontSize);
    // Bold, like headingTextBold, whatever its name says.
    static platform::TextStyle headingTextNormal(const QColor& color, double fontSize);
    static platform::TextStyle headingTextMedium(const QColor& color, std::optional<double> fontSize = {});
    static platform::TextStyle headingTextBold(const QColor& color, std::optional<double> fontSize = {});
    // Keeps the weight of the surrounding text.
    static platform::TextStyle buttonText(const QColor& color);
    // The application font at `pixels` logical pixels, not scaled by the design size: for frames
    // whose sizes are their own (the popups and their players). The app's text scale still applies,
    // and nothing is drawn smaller than legible.
    static platform::TextStyle plainText(const QColor& color, double pixels);
};
