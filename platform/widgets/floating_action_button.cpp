/*
 * Sizes, places and paints a button that keeps to the lower right corner of its host. An event
 * filter on the host reports its resizes, and these, margin changes and font changes all go
 * through one placing step that takes a fresh size hint first. The widget is larger than the
 * visible stadium by the shadow's room on each side, so the size, the position and the painting
 * must all allow for the same constant.
 */
#include "platform/widgets/floating_action_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/widgets/material_icons.h"

namespace platform {

namespace {
constexpr int kHeight = 48;
constexpr int kPadding = 20; // at each end of the stadium
constexpr int kIconGap = 12;
constexpr int kShadow = 4; // room under and around the stadium for its shadow
constexpr qreal kIconScale = 1.2; // of the label's height
}

// `host` must not be null: it is used at once to install the filter, and it is also the parent
// that place() measures against.
FloatingActionButton::FloatingActionButton(const QString& label, char16_t icon, QWidget* host)
    : PaintedButton(label, host)
    , m_icon(icon)
    , m_background(QColor(0x21, 0x96, 0xF3))
{
    host->installEventFilter(this);
    resize(sizeHint());
    place();
}

void FloatingActionButton::setColors(const QColor& background, const QColor& foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

void FloatingActionButton::setMargin(int pixels)
{
    m_margin = qMax(0, pixels);
    place();
}

// With a font height of 20 and a label 60 wide, the icon part is 24 + 12 = 36, the width 40 + 36 +
// 60 + 8 = 144 and the height 48 + 8 = 56.
QSize FloatingActionButton::sizeHint() const
{
    const int iconPart = m_icon ? qRound(fontMetrics().height() * kIconScale) + kIconGap : 0;
    return QSize(2 * kPadding + iconPart + fontMetrics().horizontalAdvance(text()) + 2 * kShadow,
        qMax(kHeight, fontMetrics().height() + 24) + 2 * kShadow);
}

// In a host 400 wide, a button 144 wide with margin 16 moves to x = 400 - 144 - 16 + 4 = 244. Its
// stadium then ends at 384, 16 short of the edge. Raising it keeps it above its siblings.
void FloatingActionButton::place()
{
    QWidget* host = parentWidget();
    if (!host)
        return;
    resize(sizeHint());
    // The margin is to the stadium, not to its shadow.
    move(host->width() - width() - m_margin + kShadow, host->height() - height() - m_margin + kShadow);
    raise();
}

// Only watches: the event still goes on to the base class, and the host handles it as usual.
bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::ChildAdded)
            raise(); // stays above what the host shows later
    }
    return PaintedButton::eventFilter(watched, event);
}

// The size hint comes from the font's metrics, so a new font needs a new size and, with it, a new
// position.
void FloatingActionButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        place();
    PaintedButton::changeEvent(event);
}

void FloatingActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stadium sits one pixel above the middle, with 3 pixels over it and 5 under it, which
    // leaves the shadow more room below.
    const QRectF stadium = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    const qreal radius = stadium.height() / 2;
    // Four faint layers are laid over each other from the widest to the narrowest. They overlap
    // most next to the stadium, so the shadow is darkest there and fades outwards.
    for (int i = kShadow; i > 0; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(stadium.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
        p.fillPath(shadow, QColor(0, 0, 0, 12));
    }
    QPainterPath path;
    path.addRoundedRect(stadium, radius, radius);
    QColor background = m_background;
    // Pressed is tested before hovered, because a button held down under the mouse can be both.
    if (isDown())
        background = background.darker(115);
    else if (isHovered())
        background = background.lighter(110);
    p.fillPath(path, background);
    if (showsFocusRing())
        paintFocusRing(p, stadium.adjusted(3, 3, -3, -3), radius - 3, m_foreground);

    const QFontMetricsF fm(font());
    const qreal iconSize = m_icon ? fm.height() * kIconScale : 0;
    const qreal iconPart = m_icon ? iconSize + kIconGap : 0;
    // Icon, gap and label are centred as one group; x then moves past the icon to where the label
    // begins.
    qreal x = stadium.center().x() - (iconPart + fm.horizontalAdvance(text())) / 2;
    if (m_icon) {
        MaterialIcons::paint(
            p, QRectF(x, stadium.center().y() - iconSize / 2, iconSize, iconSize), m_icon, iconSize, m_foreground);
        x += iconPart;
    }
    p.setFont(font());
    p.setPen(m_foreground);
    p.drawText(
        QRectF(x, stadium.top(), stadium.right() - x, stadium.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}
