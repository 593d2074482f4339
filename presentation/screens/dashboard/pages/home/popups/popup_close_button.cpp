/*
 * Paints a round close button from a Look that can be swapped at any time. The disc is centred in
 * the widget, and the shadow, icon and focus ring are all placed relative to it. Painting goes
 * from shadow to disc to icon to ring, so each layer lies over the one before.
 */
#include "presentation/screens/dashboard/pages/home/popups/popup_close_button.h"

#include <QPainter>

#include "platform/widgets/material_icons.h"

using namespace Qt::StringLiterals;

PopupCloseButton::PopupCloseButton(const Look& look, QWidget* parent)
    : platform::PaintedButton(u"Close"_s, parent)
    , m_look(look)
{
    setObjectName(u"popupClose"_s);
}

void PopupCloseButton::setLook(const Look& look)
{
    m_look = look;
    // The diameter and the elevation both feed sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize PopupCloseButton::sizeHint() const
{
    // A disc of 40 asks for 40, or for 48 when elevated, with 4 of shadow room on each side.
    const int side = m_look.diameter + (m_look.elevated ? 2 * kShadow : 0);
    return { side, side };
}

QRectF PopupCloseButton::disc() const
{
    const qreal d = m_look.diameter;
    return QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
}

void PopupCloseButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();
    p.setPen(Qt::NoPen);
    if (m_look.elevated) {
        // A soft shadow below the disc, in rings of falling opacity.
        for (int i = kShadow; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 14));
            p.drawEllipse(circle.translated(0, 1.5).adjusted(-i * 0.75, -i * 0.75, i * 0.75, i * 0.75));
        }
    }
    QColor background = m_look.background;
    // Pressed takes precedence over hovered. Darkening a fully transparent colour would leave it
    // invisible, so a button without a disc gets translucent black instead.
    if (isDown() || isHovered()) {
        // A disc darkens, a bare icon gets a faint one.
        background
            = background.alpha() == 0 ? QColor(0, 0, 0, isDown() ? 40 : 20) : background.darker(isDown() ? 125 : 110);
    }
    if (background.alpha() > 0) {
        p.setBrush(background);
        p.drawEllipse(circle);
    }
    platform::MaterialIcons::paint(p, circle, platform::MaterialIcons::close, m_look.iconSize, m_look.icon);
    // The ring is white on a dark disc and blue on a light or absent one, judged by the Look's
    // background and not by the hover shade.
    if (showsFocusRing())
        paintFocusRing(p, circle.adjusted(1, 1, -1, -1), circle.height() / 2,
            m_look.background.alpha() > 0 && m_look.background.lightness() < 128 ? Qt::white
                                                                                 : QColor(0x20, 0x41, 0x84));
}
