/*
 * Draws the gallery's cards and the icon that stands in for a picture, and picks their text sizes
 * from the window's width. A card paints its own shadow, box and focus ring, while the picture and
 * the title are child widgets that let the mouse through, so that the card alone handles input.
 * Resizing the card or changing the title's size runs place(), which divides the box between the
 * two. A left click inside the box or an activating key ends in clicked(), which the card's user
 * connects to an action.
 */
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

#include "platform/ui/material_colors.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/clamped_text.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/network_image.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kPlaceholderIcon = 40;
}

double galleryTextSize(double windowWidth, double large, double medium, double small)
{
    // Both limits belong to the smaller size: exactly 900 gives medium and exactly 600 gives
    // small.
    if (windowWidth > 900)
        return large;
    if (windowWidth > 600)
        return medium;
    return small;
}

double galleryWindowWidth()
{
    return screenSize().width();
}

GalleryIconPlaceholder::GalleryIconPlaceholder(const QColor& background, double radius, QWidget* parent)
    : QWidget(parent)
    , m_background(background)
    , m_radius(radius)
{
    setObjectName(u"galleryIconPlaceholder"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GalleryIconPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An invalid colour, such as a default QColor(), means no ground: the icon is drawn straight
    // over what lies behind.
    if (m_background.isValid()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_background);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    platform::MaterialIcons::paint(p, QRectF(rect()), platform::MaterialIcons::videoLibrary, kPlaceholderIcon,
        platform::MaterialColors::grey.color());
}

GalleryCard::GalleryCard(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_image = new platform::NetworkImage(this);
    m_image->setObjectName(u"galleryCardImage"_s);
    m_image->setFit(platform::NetworkImage::Fit::Cover);
    m_image->setClip(platform::NetworkImage::Clip::Rounded, m_look.radius);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = new platform::ClampedText(this);
    m_title->setObjectName(u"galleryCardTitle"_s);
    m_title->setMaxLines(2);
    m_title->setHorizontalAlignment(Qt::AlignHCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Needs both children, as it ends in place(). Until a caller sets another size, the title has
    // the default 12 pixels.
    setTitleSize(m_titleSize);
}

QString GalleryCard::title() const
{
    return m_title->text();
}

void GalleryCard::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void GalleryCard::setTitleSize(double pixels)
{
    m_titleSize = pixels;
    // The sizes of the gallery's cards are plain pixels by the window's width.
    platform::TextStyle { {}, 700, pixels, Qt::black, false }.applyTo(m_title);
    // The font decides how many lines fit and how high they are, so the title has to be placed
    // again.
    place();
}

QRect GalleryCard::boxRect() const
{
    return rect().marginsRemoved(QMargins(kMargin, kMargin, kMargin, kMargin));
}

void GalleryCard::place()
{
    const QRect box = boxRect();
    const int shares = m_look.imageShares + m_look.titleShares;
    // The whole-number division rounds the picture down and the title gets the remainder. A card
    // of 160 by 160 has a box of 152; with shares 7 and 3 the picture is 106 high and the title
    // area 46, or 38 inside its padding. Shares that add up to 0 leave the whole box to the title
    // instead of dividing by zero.
    const int imageHeight = shares > 0 ? box.height() * m_look.imageShares / shares : 0;
    m_image->setGeometry(box.x(), box.y(), box.width(), imageHeight);
    const QRect titleArea(box.x(), box.y() + imageHeight, box.width(), box.height() - imageHeight);
    const QRect inner = titleArea.marginsRemoved(QMargins(kTitlePadding, kTitlePadding, kTitlePadding, kTitlePadding));
    // As many of the two lines as the area holds (a small square cell may hold only one), centred
    // up and down: a line is cut with an ellipsis, never in half.
    const int lineSpacing = qMax(1, m_title->fontMetrics().lineSpacing());
    // At least one line, even when none fits: 38 pixels at a line spacing of 15 give 2, and 12
    // pixels give 0, raised to 1. The limit is set before the height is asked for, so that the
    // height can follow it.
    m_title->setMaxLines(qBound(1, inner.height() / lineSpacing, 2));
    const int textHeight = qMin(inner.height(), m_title->heightForWidth(qMax(1, inner.width())));
    m_title->setGeometry(inner.x(), inner.y() + (inner.height() - textHeight) / 2, inner.width(), textHeight);
}

void GalleryCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void GalleryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(boxRect());
    p.setPen(Qt::NoPen);
    // The layers lie over one another from the widest to the narrowest, so the shadow darkens
    // towards the box. Each reaches i pixels below it and half as far to each side; an elevation
    // of 0 draws none.
    for (int i = m_look.elevation; i > 0; --i) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(box.adjusted(-i * 0.5, 0, i * 0.5, i), m_look.radius + i, m_look.radius + i);
    }
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, m_look.radius, m_look.radius);
    if (hasFocus()) {
        // The pen is 2 wide and centred on its line, so moving the line in by 1 keeps the ring
        // inside the box.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(platform::MaterialColors::blue.color(), 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), m_look.radius, m_look.radius);
    }
}

void GalleryCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position().toPoint())) {
        event->ignore(); // the margin belongs to whatever holds the card
        return;
    }
    m_pressed = true;
    event->accept();
}

void GalleryCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The exchange stands first so that any release ends the press, even one with another button
    // or outside the box. A press dragged off the box and let go there therefore does not click,
    // nor does a later release without a press of its own.
    const bool click = std::exchange(m_pressed, false) && event->button() == Qt::LeftButton
        && boxRect().contains(event->position().toPoint());
    if (!click) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT clicked();
}

void GalleryCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
