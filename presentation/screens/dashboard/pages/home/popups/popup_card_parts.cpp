/*
 * Draws and clips the building blocks of a popup card. The card paints its own rounded white
 * shape, but child widgets would still cover the corners, so it watches one media child and masks
 * it again at each resize. The shadow is painted by the caller around the card, and the loading
 * widget keeps its spinner centred as its area changes.
 */
#include "presentation/screens/dashboard/pages/home/popups/popup_card_parts.h"

#include <QEvent>
#include <QPainterPath>

#include "app/constants/app_colors.h"
#include "platform/widgets/circular_progress_indicator.h"

using namespace Qt::StringLiterals;

namespace popup_card {

PopupCard::PopupCard(int radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setObjectName(u"popupCard"_s);
}

// One child is tracked at a time: a second call replaces the first, whose resizes are then
// ignored.
void PopupCard::clipToCorners(QWidget* media, bool top, bool bottom)
{
    m_media = media;
    m_top = top;
    m_bottom = bottom;
    media->installEventFilter(this);
    clip();
}

bool PopupCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_media && event->type() == QEvent::Resize)
        clip();
    return QWidget::eventFilter(watched, event);
}

void PopupCard::clip()
{
    m_media->setMask(roundedRegion(m_media->size(), m_radius, m_top, m_bottom));
}

void PopupCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, Qt::white);
}

// Starts with all four corners rounded, then covers the top or bottom half with a plain rectangle
// where corners should stay square. The winding fill joins the overlapping shapes; an odd-even
// fill would cut out the overlap.
QRegion roundedRegion(QSize size, int radius, bool top, bool bottom)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    if (!top)
        path.addRect(QRectF(0, 0, size.width(), size.height() / 2.0));
    if (!bottom)
        path.addRect(QRectF(0, size.height() / 2.0, size.width(), size.height() / 2.0));
    path.setFillRule(Qt::WindingFill);
    return QRegion(path.simplified().toFillPolygon().toPolygon());
}

void paintShadow(QPainter& p, const QRectF& box, double radius, int blur, int offset, int alpha)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Each ring is a filled shape, largest first, so the layers add up towards the box. Alpha 40
    // with blur 3 gives 40 / 4 = 10 per layer. The minimum of 1 keeps a small alpha from dividing
    // down to nothing, and a blur of 0 paints no shadow.
    for (int i = blur; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(box.translated(0, offset).adjusted(-i, -i, i, i), radius + i, radius + i);
        p.fillPath(ring, QColor(0, 0, 0, qMax(1, alpha / (blur + 1))));
    }
}

ImageLoading::ImageLoading(int spinnerSize, QWidget* parent)
    : QWidget(parent)
    , m_spinnerSize(spinnerSize)
    , m_spinner(new platform::CircularProgressIndicator(AppColors::primaryColor, this))
{
    setObjectName(u"popupImageLoading"_s);
    m_spinner->setObjectName(u"popupImageSpinner"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageLoading::resizeEvent(QResizeEvent*)
{
    // The spinner shrinks with an area smaller than itself: size 36 in a 100 by 20 area becomes
    // 20, placed at (40, 0).
    const int side = qMin(m_spinnerSize, qMin(width(), height()));
    m_spinner->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

}
