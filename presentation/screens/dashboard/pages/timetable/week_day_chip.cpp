/*
 * Paints a button as a filled chip with its text centred in white, a shade lighter while hovered.
 * The fill starts as the app's primary colour, and setColor() repaints with another.
 */
#include "presentation/screens/dashboard/pages/timetable/week_day_chip.h"

#include <QPainter>

#include "app/constants/app_colors.h"
#include "presentation/widgets/custom_text_widget.h"

WeekDayChip::WeekDayChip(const QString& label, QWidget* parent)
    : platform::PaintedButton(label, parent)
    , m_color(AppColors::primaryColor)
{
    setCursor(Qt::PointingHandCursor);
}

void WeekDayChip::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void WeekDayChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, so a chip 20 pixels high (box 19) gets 9.5 and fully round ends
    // instead of 12.
    const double radius = qMin(12.0, box.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() ? m_color.lighter(110) : m_color);
    p.drawRoundedRect(box, radius, radius);
    p.setFont(CustomTextWidget::bodyTextBold(Qt::white, 12).font());
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text());
    if (showsFocusRing())
        paintFocusRing(p, box, radius, Qt::white);
}
