/*
 * Shows one page at a time and moves between pages with a circle of the next page's colour that
 * grows out of a round button. One number, m_position, says where the pages stand: 1.25 is a
 * quarter of the way from page 1 to page 2. An animation or a drag changes it through
 * setPosition(), which takes fresh snapshots for a layer that covers the live pages and paints
 * with paintScene(). Movement ends in rest(), which hides the layer and leaves the current page
 * live. m_currentIndex runs ahead of the position: during an animation it already names the
 * target.
 */
#include "platform/widgets/page_reveal_carousel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/widgets/painted_button.h"

namespace platform {

namespace {
// The step of the next colour's circle coming up once the growing circle is about to fill the
// widget, as a smooth 0..1 over the last part of a page's movement.
qreal followingCircleRise(qreal progress)
{
    // Stays 0 up to a progress of 0.6, then eases up to 1: at 0.7 x is 0.25 and the result about
    // 0.16, at 0.8 it is 0.5.
    const qreal x = std::clamp((progress - 0.6) / 0.4, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// The radius at which a circle around `point` covers the whole widget: for (200, 480) in 400 by
// 600 the distances are 200 and 480, which gives 520.
qreal distanceToFarthestCorner(const QPointF& point, const QSizeF& size)
{
    const qreal dx = std::max(point.x(), size.width() - point.x());
    const qreal dy = std::max(point.y(), size.height() - point.y());
    return std::hypot(dx, dy);
}

// How far the pages slide sideways per page of offset, as a share of the width.
constexpr qreal kPageSlide = 0.2;
}

// Covers the live pages while they move and paints the whole transition: colours, the reveal and
// the pages' snapshots. It ignores the mouse, so presses reach the carousel.
class PageRevealCarousel::TransitionLayer final : public QWidget {
public:
    explicit TransitionLayer(PageRevealCarousel* carousel)
        : QWidget(carousel)
        , m_carousel(carousel)
    {
        // paintScene() fills the whole rectangle first, so Qt need not erase the background before
        // each frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_carousel->paintScene(painter, true);
    }

private:
    PageRevealCarousel* m_carousel;
};

// The tap area over the circle. The carousel paints the circle; the button paints only a focus
// ring when it was reached with the keyboard.
class PageRevealCarousel::NextButton final : public PaintedButton {
public:
    explicit NextButton(PageRevealCarousel* carousel)
        : PaintedButton(tr("Next page"), carousel)
        , m_carousel(carousel)
    {
        setObjectName(QStringLiteral("nextButton"));
        // Tab can give the button the focus, a click does not take it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // While the pages move the circle is growing, so a ring of fixed size would not fit it.
        if (!showsFocusRing() || m_carousel->count() == 0 || m_carousel->isMoving())
            return;
        QPainter painter(this);
        const int from = m_carousel->clampIndex(int(std::floor(m_carousel->position())));
        // Keeps the ring inside the circle and the tap area: a button radius of 30 in a tap area
        // 80 wide gives min(30, 40) - 6 + 1 = 25. A tiny button still gets a radius of 3.
        const qreal radius = std::max<qreal>(2, std::min(m_carousel->buttonRadius(), width() / 2.0) - 6) + 1;
        const QPointF centre = mapFromParent(m_carousel->buttonCenter());
        // Drawn in the current page's colour, since the circle below it has the colour of the
        // following page.
        paintFocusRing(painter, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), radius,
            m_carousel->pageColor(from));
    }

private:
    PageRevealCarousel* m_carousel;
};

PageRevealCarousel::PageRevealCarousel(QWidget* parent)
    : QWidget(parent)
    , m_easing(easeCurve())
    , m_animation(new QVariantAnimation(this))
    , m_layer(new TransitionLayer(this))
    , m_button(new NextButton(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setPosition(value.toReal()); });
    // startAnimation() has set m_currentIndex to the target by then. Stopping an animation before
    // its end does not emit finished(), so one that was caught or replaced does not settle.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { settle(m_currentIndex); });
    connect(m_button, &QAbstractButton::clicked, this, &PageRevealCarousel::next);
}

PageRevealCarousel::~PageRevealCarousel() = default;

// The control points of the CSS `ease` curve: a quick start and a long, slow end.
QEasingCurve PageRevealCarousel::easeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The carousel becomes the parent of the pages. Old pages that are not in the new list are
// deleted, while a widget in both lists is kept, so a list can be changed by passing it again with
// the same widgets.
void PageRevealCarousel::setPages(const QList<Page>& pages)
{
    m_animation->stop();
    m_pressed = false;
    m_dragging = false;
    for (const Page& old : std::as_const(m_pages)) {
        const bool kept
            = std::any_of(pages.begin(), pages.end(), [&](const Page& p) { return p.widget == old.widget; });
        if (!kept) {
            old.widget->hide();
            old.widget->deleteLater();
        }
    }
    m_pages.clear();
    for (const Page& page : pages) {
        // Entries without a widget are left out, so indexes count the remaining pages and other
        // methods use m_pages[i].widget unchecked.
        if (!page.widget)
            continue;
        page.widget->setParent(this);
        // The carousel paints the page colours itself; a page that filled its own background would
        // hide them and the circle.
        page.widget->setAutoFillBackground(false);
        m_pages.append(page);
    }
    // Newly parented pages are stacked on top, so the layer is raised above them and then the
    // button above the layer.
    m_layer->raise();
    m_button->raise();
    layoutChildren();
    // Without pages the index is -1, while the position is kept at 0.
    rest(m_pages.isEmpty() ? -1 : 0);
}

QWidget* PageRevealCarousel::page(int index) const
{
    return index >= 0 && index < count() ? m_pages[index].widget : nullptr;
}

QColor PageRevealCarousel::pageColor(int index) const
{
    return index >= 0 && index < count() ? m_pages[index].background : QColor();
}

QList<QColor> PageRevealCarousel::colors() const
{
    QList<QColor> result;
    for (const Page& page : m_pages)
        result.append(page.background);
    return result;
}

bool PageRevealCarousel::isMoving() const
{
    // A press alone does not count; it does once it becomes a drag or catches a running animation.
    return m_dragging || m_animation->state() == QAbstractAnimation::Running;
}

void PageRevealCarousel::setButtonVerticalPosition(qreal fraction)
{
    m_buttonVertical = fraction;
    layoutChildren();
    update();
}

void PageRevealCarousel::setButtonRadius(qreal radius)
{
    m_buttonRadius = radius;
    update();
}

void PageRevealCarousel::setButtonTapSize(const QSize& size)
{
    m_buttonTapSize = size;
    layoutChildren();
}

QPointF PageRevealCarousel::buttonCenter() const
{
    return QPointF(width() / 2.0, height() * m_buttonVertical);
}

QRect PageRevealCarousel::buttonRect() const
{
    const QPointF center = buttonCenter();
    // Rounded to whole pixels: a tap size of 80 in a width of 375 starts at 147.5, which becomes
    // 148.
    return QRect(QPoint(int(std::lround(center.x() - m_buttonTapSize.width() / 2.0)),
                     int(std::lround(center.y() - m_buttonTapSize.height() / 2.0))),
        m_buttonTapSize);
}

QAbstractButton* PageRevealCarousel::nextButton() const
{
    return m_button;
}

void PageRevealCarousel::setDuration(int milliseconds)
{
    m_duration = std::max(0, milliseconds);
}

void PageRevealCarousel::setEasingCurve(const QEasingCurve& curve)
{
    // Copied into the animation by startAnimation(), so a movement under way keeps its old curve.
    m_easing = curve;
}

void PageRevealCarousel::setPageScaleFactor(qreal factor)
{
    m_scaleFactor = factor;
    update();
}

void PageRevealCarousel::setCurrentIndex(int index)
{
    if (m_pages.isEmpty())
        return;
    // Jumps without an animation and without pageChangeFinished(), which only settle() emits.
    rest(clampIndex(index));
}

void PageRevealCarousel::animateTo(int index)
{
    if (m_pages.isEmpty())
        return;
    const int target = clampIndex(index);
    // While moving, the current index may already be the target with the position still short of
    // it, so the call then goes on.
    if (!isMoving() && target == m_currentIndex)
        return;
    m_pressed = false;
    m_dragging = false;
    startAnimation(target, m_duration);
}

void PageRevealCarousel::next()
{
    // Clicks during a movement are dropped, so a double click does not advance two pages.
    if (m_pages.isEmpty() || isMoving())
        return;
    if (m_currentIndex == count() - 1)
        Q_EMIT finishRequested();
    else
        animateTo(m_currentIndex + 1);
}

int PageRevealCarousel::clampIndex(int index) const
{
    // The inner max keeps the bounds in order when there are no pages, as std::clamp() requires.
    // The result is then 0, which is no valid index, so callers check for an empty list before
    // using it.
    return std::clamp(index, 0, std::max(0, count() - 1));
}

void PageRevealCarousel::setIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged(index);
}

void PageRevealCarousel::setPosition(qreal position)
{
    m_position = position;
    if (isMoving()) {
        // Pages are shown before they are rendered. Snapshots are renewed at each step, so content
        // that changes during the movement stays current.
        showPagesAround();
        takeSnapshots();
        m_layer->update();
    }
    m_button->update();
    Q_EMIT positionChanged(position);
}

void PageRevealCarousel::startAnimation(int target, int milliseconds)
{
    m_animation->stop();
    // Set before moving, so listeners of currentIndexChanged() hear of the new page as the
    // animation starts, and the finished handler settles on it.
    setIndex(target);
    // Already there, as when a drag ends exactly on a page: there is nothing to animate, but
    // pageChangeFinished() is still emitted.
    if (std::abs(m_position - target) < 1e-6) {
        settle(target);
        return;
    }
    beginMoving();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(qreal(target));
    // With a duration of 0 the animation still runs, for 1 ms, and settles like a longer one.
    m_animation->setDuration(std::max(1, milliseconds));
    m_animation->setEasingCurve(m_easing);
    m_animation->start();
}

void PageRevealCarousel::beginMoving()
{
    showPagesAround();
    takeSnapshots();
    m_layer->show();
    m_layer->update();
}

// The single way out of a movement. The animation and both mouse flags are cleared first because
// showPagesAround() asks isMoving() and hides the other pages only when that is false.
void PageRevealCarousel::rest(int index)
{
    m_animation->stop();
    m_pressed = false;
    m_dragging = false;
    // Set before setIndex() emits, so a slot that reads the position gets the new one.
    m_position = std::max(0, index);
    setIndex(index);
    m_layer->hide();
    // Snapshots are as large as the widget, so their memory is given back while nothing moves.
    m_snapshotBefore = QPixmap();
    m_snapshotAfter = QPixmap();
    showPagesAround();
    update();
    m_button->update();
    Q_EMIT positionChanged(m_position);
}

// Also reached when a drag springs back to the page it began on, so pageChangeFinished() does not
// mean that the page is another one.
void PageRevealCarousel::settle(int index)
{
    rest(index);
    Q_EMIT pageChangeFinished(index);
}

void PageRevealCarousel::showPagesAround()
{
    // At rest only the current page is shown, so the hidden ones stop their animations. While
    // moving, the pages on either side of the position are shown under the layer, and none is
    // hidden before the pages come to rest: the page under the mouse keeps the press's grab.
    if (!isMoving()) {
        for (int i = 0; i < count(); ++i)
            m_pages[i].widget->setVisible(i == m_currentIndex);
        return;
    }
    const int from = clampIndex(int(std::floor(m_position)));
    const int to = clampIndex(int(std::ceil(m_position)));
    m_pages[from].widget->show();
    m_pages[to].widget->show();
}

void PageRevealCarousel::takeSnapshots()
{
    const auto snap = [this](QPixmap& target, QWidget* page) {
        if (!page) {
            target = QPixmap();
            return;
        }
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        if (pixels.isEmpty()) {
            target = QPixmap();
            return;
        }
        // The pixmap is reused from frame to frame and allocated again only when the size in
        // pixels changes.
        if (target.size() != pixels)
            target = QPixmap(pixels);
        // The old frame must be cleared, since the page is drawn without a background of its own.
        target.fill(Qt::transparent);
        QPainter painter(&target);
        // The pixmap carries no device pixel ratio, so the painter scales up here and paintPage()
        // scales back down.
        painter.scale(dpr, dpr);
        // DrawChildren without DrawWindowBackground leaves the gaps transparent, so the colours of
        // paintScene() show through.
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    const int from = clampIndex(int(std::floor(m_position)));
    // A second snapshot is needed only between two pages: 1.25 needs pages 1 and 2, 1.0 just page
    // 1.
    const bool between = m_position - from > 1e-6 && from + 1 < count();
    snap(m_snapshotBefore, page(from));
    snap(m_snapshotAfter, between ? page(from + 1) : nullptr);
}

void PageRevealCarousel::layoutChildren()
{
    // Hidden pages are sized too, so they have the right layout when they are next shown or
    // rendered.
    for (const Page& page : std::as_const(m_pages))
        page.widget->setGeometry(rect());
    m_layer->setGeometry(rect());
    m_button->setGeometry(buttonRect());
}

// Paints from back to front: page colour, outgoing page, growing circle, the following circle,
// incoming page. The carousel calls it without pages, as its live children show them; the layer
// calls it with the snapshots.
void PageRevealCarousel::paintScene(QPainter& painter, bool withPages) const
{
    if (m_pages.isEmpty()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    const int n = count();
    const int from = clampIndex(int(std::floor(m_position)));
    const qreal progress = from + 1 < n ? std::clamp(m_position - from, 0.0, 1.0) : 0.0;
    const QPointF center = buttonCenter();
    const auto circle = [&](qreal radius, const QColor& color) {
        painter.setBrush(color);
        painter.drawEllipse(center, radius, radius);
    };

    painter.fillRect(rect(), m_pages[from].background);
    if (progress <= 0) {
        // The colour wraps round, so the last page's button has the first page's colour, although
        // next() does not go back to it.
        circle(m_buttonRadius, m_pages[(from + 1) % n].background);
        if (withPages)
            paintPage(painter, m_snapshotBefore, 0, PagePart::Whole, 0);
        return;
    }

    // The contents are cut by a circle that starts at nothing, so that the current page stays whole
    // over the button at first, and reaches the full circle when the page is covered.
    const qreal full = distanceToFarthestCorner(center, size());
    // With a full distance of 520, a button radius of 30 and a progress of 0.5, the contents are
    // cut at 260 while the colour circle is at 275. Both reach 520 at the end.
    const qreal contentRadius = full * progress;
    if (withPages)
        paintPage(painter, m_snapshotBefore, -progress, PagePart::OutsideCircle, contentRadius);
    circle(m_buttonRadius + (full - m_buttonRadius) * progress, m_pages[from + 1].background);
    const qreal rise = followingCircleRise(progress);
    // At a progress of 1 this is exactly the button that the next page shows at rest: moving from
    // page 0 of 3 it has colour 2, and at rest on page 1 the colour is again (1 + 1) % 3 = 2.
    if (rise > 0)
        circle(m_buttonRadius * rise, m_pages[(from + 2) % n].background);
    if (withPages)
        paintPage(painter, m_snapshotAfter, 1 - progress, PagePart::InsideCircle, contentRadius);
}

void PageRevealCarousel::paintPage(
    QPainter& painter, const QPixmap& snapshot, qreal offset, PagePart part, qreal radius) const
{
    // The outgoing page has an offset from 0 to -1, the incoming one from 1 to 0. With a scale
    // factor of 0.3, an offset of -0.5 gives a scale of 0.85 and, at a width of 400, a shift of 40
    // to the left.
    const qreal scale = 1 - m_scaleFactor * std::abs(offset);
    if (snapshot.isNull() || scale <= 0)
        return;
    const qreal w = width();
    const qreal h = height();
    QTransform page;
    // QTransform applies the last call first: the page's centre goes to the origin, is scaled
    // there and is then moved to its place.
    page.translate(w / 2 + offset * kPageSlide * w, h / 2);
    page.scale(scale, scale);
    page.translate(-w / 2, -h / 2);

    QPainterPath area;
    // Bounded by the page's own rectangle, as the texture would repeat beyond it.
    area.addRect(page.mapRect(QRectF(rect())));
    QPainterPath circle;
    circle.addEllipse(buttonCenter(), radius, radius);
    if (part == PagePart::InsideCircle)
        area = area.intersected(circle);
    else if (part == PagePart::OutsideCircle && radius > 0)
        area = area.subtracted(circle);

    // Filling the area with the snapshot as a texture keeps the cut edge antialiased, which a clip
    // would not. The snapshot is in device pixels.
    const qreal dpr = devicePixelRatioF();
    QBrush brush(snapshot);
    // The left factor applies first: device pixels to logical ones, then the page's movement.
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr) * page);
    painter.fillPath(area, brush);
}

void PageRevealCarousel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintScene(painter, false);
}

void PageRevealCarousel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
    // The snapshots still have the old size, and the next step of a drag may be long in coming.
    if (isMoving())
        takeSnapshots();
}

void PageRevealCarousel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A drag whose release never comes (the window went away) must not leave the pages halfway.
    if (m_dragging)
        settle(clampIndex(int(std::lround(m_position))));
    // Without this, a mouse move after the widget is shown again could go on with the old press.
    m_pressed = false;
}

void PageRevealCarousel::mousePressEvent(QMouseEvent* event)
{
    // Fewer than two pages leave nothing to drag, so the press is passed on to the parent.
    if (event->button() != Qt::LeftButton || count() < 2) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPoint = event->globalPosition();
    m_pressPosition = m_position;
    if (m_animation->state() == QAbstractAnimation::Running) {
        // Catch the moving pages: they follow the mouse from where they are.
        m_animation->stop();
        // Skips the drag threshold and keeps isMoving() true after the stop, so the release still
        // snaps to a page.
        m_dragging = true;
    }
    event->accept();
}

void PageRevealCarousel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPointF delta = event->globalPosition() - m_pressPoint;
    if (!m_dragging) {
        const int threshold = QApplication::startDragDistance();
        // With a threshold of 10, a movement of (4, 12) ends the press for good, while (12, 12)
        // counts as horizontal and starts a drag.
        if (std::abs(delta.y()) >= threshold && std::abs(delta.y()) > std::abs(delta.x())) {
            m_pressed = false; // a vertical gesture belongs to the page
            return;
        }
        if (std::abs(delta.x()) < threshold)
            return;
        // The drag takes over from here, so the pages do not jump by the threshold.
        m_dragging = true;
        m_pressPoint = event->globalPosition();
        m_pressPosition = m_position;
        beginMoving();
        return;
    }
    const qreal width = std::max(1, this->width());
    // Dragging left goes forward: 100 pixels left in a width of 400 adds 0.25. The ends are hard
    // stops.
    setPosition(std::clamp(m_pressPosition - delta.x() / width, 0.0, qreal(count() - 1)));
    // The index follows the nearest page during the drag, so currentIndexChanged() can be emitted
    // several times before the release.
    setIndex(clampIndex(int(std::lround(m_position))));
}

void PageRevealCarousel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    // A press that never became a drag has moved nothing, so there is nothing to snap.
    if (!m_dragging)
        return;
    m_dragging = false;
    // Snap to the nearest page in the share of the full duration that is left to go.
    const int target = clampIndex(int(std::lround(m_position)));
    const qreal distance = std::abs(m_position - target);
    // With a duration of 800, a release at 1.375 takes 300 ms to page 1. At 1.125 it would be 100,
    // which is raised to a quarter of the duration, 200, so that short snaps stay visible.
    startAnimation(target, std::max(m_duration / 4, int(m_duration * distance)));
}

}
