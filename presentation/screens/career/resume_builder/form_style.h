#pragma once

#include <QColor>
#include <QString>

#include <functional>

#include "platform/ui/text_style.h"

class InputFrame;
class QWidget;

// The look the resume wizard's steps share: their action buttons, the card that holds a step's
// fields, and the input boxes. Sizes are plain pixels: the wizard is a desktop form whose fields
// keep a readable size whatever the window's width.
class FormStyle {
public:
    FormStyle() = delete;

    static inline constexpr QColor accentColor = QColor(0x00, 0x4D, 0x40);
    static inline constexpr QColor inputFill = QColor(0xF4, 0xF5, 0xF7);
    static inline constexpr QColor borderColor = QColor(0xDD, 0xE1, 0xE6);
    static inline constexpr QColor textColor = QColor(0x1F, 0x29, 0x33);
    static inline constexpr QColor mutedTextColor = QColor(0x6B, 0x72, 0x80);
    static inline constexpr QColor pageColor = QColor(0xF7, 0xF8, 0xFA);

    // Inter at `pixels` (not scaled with the window).
    static platform::TextStyle text(double pixels, int weight = 400, const QColor& color = textColor);

    // A row with its two ends apart: an outlined "Back" button with a back arrow that calls
    // `onBack` (nothing there when there is none), and the filled accent button `nextLabel` that
    // calls `onNext`. The buttons are named "backButton" and "nextButton".
    static QWidget* stepActionButtons(std::function<void()> onNext,
        const QString& nextLabel = QStringLiteral("Save & Next"), std::function<void()> onBack = {});
    // The progress ring that stands in for a step's action buttons while it saves, named
    // "savingIndicator".
    static QWidget* savingIndicator(QWidget* parent);
    // The full-width white card with rounded corners, a light grey border and a faint shadow that
    // holds a step's fields, with a gap below it.
    static QWidget* cardWrapper(QWidget* content);
    // The style sheet of the wizard's scroll areas: a transparent page and a thin scroll bar.
    static QString scrollAreaStyle();
    // Gives `frame` the look of a step's text field with `label`: filled light grey, rounded grey
    // outline, the accent colour while focused.
    static void inputDecoration(InputFrame* frame, const QString& label);
};
