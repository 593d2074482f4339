/*
 * Paints a push button as a rounded box with an optional icon and a label, filled or outlined by
 * its kind. sizeHint() and paintEvent() measure the text and icon with the same font and
 * constants, so a change to one has to be made in the other or the content no longer fits its
 * padding.
 */
#include "presentation/screens/career/resume_builder/form_button.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/widgets/material_icons.h"
#include "presentation/screens/career/resume_builder/form_style.h"

namespace {
constexpr int kHeight = 42;
constexpr int kPadding = 20;
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;
constexpr double kRadius = 8;
}

FormButton::FormButton(const QString& text, Kind kind, char16_t icon, QWidget* parent)
    : platform::PaintedButton(text, parent)
    , m_kind(kind)
    , m_icon(icon)
{
    setFont(FormStyle::text(14, 600).font());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With a text 60 wide and an icon, the width is 2 * 20 + 26 + 60 = 126; without the icon it is
// 100. The height is 42 either way.
QSize FormButton::sizeHint() const
{
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int iconWidth = m_icon ? kIconSize + kIconGap : 0;
    return QSize(2 * kPadding + iconWidth + textWidth, kHeight);
}

void FormButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so that the outline, whose pen reaches 0.6 beyond the path, is not cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool filled = m_kind == Kind::Filled;
    QColor accent = isEnabled() ? FormStyle::accentColor : QColor(0xB0, 0xB7, 0xBF);
    if (isDown())
        accent = accent.darker(120);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    if (filled) {
        p.fillPath(shape, accent);
    } else {
        p.fillPath(shape, isHovered() ? QColor(0xE6, 0xF0, 0xEE) : QColor(Qt::white));
        p.setPen(QPen(accent, 1.2));
        p.drawPath(shape);
    }
    const QColor foreground = filled ? QColor(Qt::white) : accent;
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    const int iconWidth = m_icon ? kIconSize + kIconGap : 0;
    // Centres icon and text as one block: at width 126 with a 60 wide text, x is (126 - 60 - 26) /
    // 2 = 20.
    double x = (width() - textWidth - iconWidth) / 2.0;
    if (m_icon) {
        platform::MaterialIcons::paint(
            p, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_icon, kIconSize, foreground);
        x += iconWidth;
    }
    p.setFont(font());
    p.setPen(foreground);
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusRing())
        paintFocusRing(p, box, kRadius, FormStyle::accentColor);
}
