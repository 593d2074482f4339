/*
 * Makes text widgets whose style comes as a function, not a value, so that it can be asked again
 * when the window's scale changes.
 */
#include "presentation/widgets/styled_text.h"

#include <QLabel>

#include "platform/widgets/clamped_text.h"

platform::ClampedText* StyledText::clamped(const QString& text, int maxLines, Style style, QWidget* parent)
{
    auto* block = new platform::ClampedText(parent);
    block->setText(text);
    block->setMaxLines(maxLines);
    // The colour is read first, because the style is given away on the next line.
    block->setColor(style().color);
    platform::applyScaledStyle(block, std::move(style));
    return block;
}

QLabel* StyledText::label(const QString& text, Style style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    platform::applyScaledStyle(label, std::move(style));
    return label;
}
