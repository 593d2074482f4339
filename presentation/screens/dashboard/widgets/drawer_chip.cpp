/*
 * Fills the whole widget with one colour; the corner radius is half the height, so a square widget
 * becomes a circle.
 */
#include "presentation/screens/dashboard/widgets/drawer_chip.h"

#include <QPainter>

DrawerChip::DrawerChip(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{ }

void DrawerChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}
