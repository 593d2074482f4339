/*
 * Paints a white rounded box over a shadow built from stacked translucent shapes, all of it inside
 * the widget's own margins.
 */
#include "presentation/widgets/elevated_card.h"

#include <QPainter>
#include <QPainterPath>

#include "app/constants/app_colors.h"

ElevatedCard::ElevatedCard(double radius, int blur, int offset, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_blur(qMax(0, blur))
    , m_offset(qMax(0, offset))
{ }

void ElevatedCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(shadowMargins()));
    // A blur approximated by rings of falling opacity around the box moved down.
    for (int i = m_blur; i >= 1; --i) {
        // The shapes overlap, so the black adds up towards the box. With a blur of 4 each one is
        // drawn at alpha 26 / 5 = 5, the widest first.
        QPainterPath ring;
        ring.addRoundedRect(box.translated(0, m_offset).adjusted(-i, -i, i, i), m_radius + i, m_radius + i);
        p.fillPath(ring, QColor(0, 0, 0, 26 / (m_blur + 1)));
    }
    QPainterPath card;
    card.addRoundedRect(box, m_radius, m_radius);
    p.fillPath(card, AppColors::white);
}
