/*
 * Paints an icon button from a Look in layers: shadow, background, glyph, focus ring. The Look
 * also decides the size hint, while disc() centres the shape in whatever size the layout gives.
 */
#include "presentation/widgets/icon_button.h"

#include <QPainter>

using namespace Qt::StringLiterals;

IconButton::IconButton(const Look& look, const QString& label, QWidget* parent)
    : platform::PaintedButton(label, parent)
    , m_look(look)
{ }

IconButton::IconButton(const Look& look, QWidget* parent)
    : IconButton(look, u"Close"_s, parent)
{
    setObjectName(u"popupClose"_s);
}

void IconButton::setLook(const Look& look)
{
    // The diameter and the elevation enter the size hint, so the layout has to be told as well as
    // the painting.
    m_look = look;
    updateGeometry();
    update();
}

QSize IconButton::sizeHint() const
{
    // An elevated button of diameter 40 asks for 40 + 2 × 4 = 48 a side.
    const int side = m_look.diameter + (m_look.elevated ? 2 * kShadow : 0);
    return { side, side };
}

QRectF IconButton::disc() const
{
    const qreal d = m_look.diameter;
    return QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();
    const qreal radius = m_look.cornerRadius < 0 ? circle.height() / 2 : m_look.cornerRadius;
    p.setPen(Qt::NoPen);
    if (m_look.elevated) {
        // A soft shadow below the disc, in rings of falling opacity.
        for (int i = kShadow; i >= 1; --i) {
            // The opacity of each ellipse is the same; the fall comes from their overlap, with
            // outsets of 3, 2.25, 1.5 and 0.75 pixels.
            p.setBrush(QColor(0, 0, 0, 14));
            p.drawEllipse(circle.translated(0, 1.5).adjusted(-i * 0.75, -i * 0.75, i * 0.75, i * 0.75));
        }
    }
    // A valid hover colour serves for both hovering and pressing. Without one, pressing shows more
    // strongly than hovering: darker(125) takes a grey of 200 to 160.
    QColor background = m_look.background;
    if (isDown() || isHovered()) {
        if (m_look.hover.isValid())
            background = m_look.hover;
        else // a disc darkens, a bare icon gets a faint one
            background = background.alpha() == 0 ? QColor(0, 0, 0, isDown() ? 40 : 20)
                                                 : background.darker(isDown() ? 125 : 110);
    }
    if (background.alpha() > 0) {
        p.setBrush(background);
        if (m_look.cornerRadius < 0)
            p.drawEllipse(circle);
        else
            p.drawRoundedRect(circle, radius, radius);
    }
    // The ring is drawn last, over glyph and background. It is white only on a dark, visible
    // background; a bare button gets the blue one, since transparent counts as having no
    // background.
    platform::MaterialIcons::paint(p, circle, m_look.glyph, m_look.iconSize, m_look.icon);
    if (showsFocusRing())
        paintFocusRing(p, circle.adjusted(1, 1, -1, -1), radius,
            m_look.background.alpha() > 0 && m_look.background.lightness() < 128 ? Qt::white
                                                                                 : QColor(0x20, 0x41, 0x84));
}
