/*
 * Paints loading boxes whose highlight positions all come from one shared animation. A box joins
 * the clock's set when it is shown and leaves it when it is hidden or destroyed; the first to join
 * starts the animation and the last to leave stops it. On every step the clock asks the boxes in
 * the set to repaint, and their paint code reads the phase back from the clock.
 */
#include "platform/widgets/shimmer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace platform {

ShimmerClock& ShimmerClock::instance()
{
    static ShimmerClock clock;
    return clock;
}

ShimmerClock::ShimmerClock()
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kPeriodMs);
    m_animation.setLoopCount(-1);
    // update() just schedules a repaint, so the set is not changed while this loop walks through
    // it.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] {
        for (Shimmer* shimmer : std::as_const(m_active))
            shimmer->update();
    });
}

double ShimmerClock::phase() const
{
    return isRunning() ? m_animation.currentValue().toDouble() : 0.0;
}

void ShimmerClock::attach(Shimmer* shimmer)
{
    m_active.insert(shimmer);
    // A box that joins a running sweep must not restart it, or the others would jump back to the
    // left.
    if (!isRunning())
        m_animation.start();
}

void ShimmerClock::detach(Shimmer* shimmer)
{
    // Removing a box that is not in the set does no harm, so being hidden and then destroyed may
    // both end up here.
    m_active.remove(shimmer);
    if (m_active.isEmpty())
        m_animation.stop();
}

Shimmer::Shimmer(const QColor& base, const QColor& highlight, QWidget* parent)
    : QWidget(parent)
    , m_base(base)
    , m_highlight(highlight)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

Shimmer::~Shimmer()
{
    // When the base class destructor runs, this class's hideEvent() can no longer be called, so
    // the clock would keep a dangling pointer without this.
    ShimmerClock::instance().detach(this);
}

void Shimmer::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void Shimmer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShimmerClock::instance().attach(this);
}

void Shimmer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ShimmerClock::instance().detach(this);
}

void Shimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The band is as wide as the box and travels from wholly left of it to wholly right of it.
    const double w = qMax(1, width());
    // For a box 200 wide the band starts at -200 at phase 0, at 0 at phase 0.5 and at 200 at phase
    // 1. Both ends show the plain base colour, so the loop restarts without a visible jump.
    const double start = -w + 2 * w * ShimmerClock::instance().phase();
    QLinearGradient band(QPointF(start, 0), QPointF(start + w, 0));
    band.setColorAt(0.0, m_base);
    band.setColorAt(0.5, m_highlight);
    band.setColorAt(1.0, m_base);
    // Pixels outside the band take its end colour, which is the base colour.
    band.setSpread(QGradient::PadSpread);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, band);
}

}
