#pragma once

#include <QString>

#include <functional>

#include "platform/ui/text_style.h"

class QLabel;
class QWidget;

namespace platform {
class ClampedText;
}

// Texts of the list rows and tiles in one of the shared styles, whose sizes in text units follow
// the window as it is resized.
class StyledText {
public:
    StyledText() = delete;

    using Style = std::function<platform::TextStyle()>;

    // At most `maxLines` lines (0: all), the last cut with an ellipsis when more text follows.
    static platform::ClampedText* clamped(const QString& text, int maxLines, Style style, QWidget* parent = nullptr);
    // A plain label that wraps; the student can select its text.
    static QLabel* label(const QString& text, Style style, QWidget* parent = nullptr);
};
