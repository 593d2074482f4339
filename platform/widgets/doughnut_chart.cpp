/*
 * Paints shares of a total as ring segments and finds the segment under a point. Painting and hit
 * testing work from the same square, total and progress, and both stop at 360 degrees times the
 * progress, so a slice cannot be hit before it has been swept in. The animation does nothing but
 * raise that progress from 0 to 1 and ask for a repaint. A change to the angles or radii has to be
 * made in both places, or clicks and picture drift apart.
 */
#include "platform/widgets/doughnut_chart.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

DoughnutChart::DoughnutChart(QWidget* parent)
    : QWidget(parent)
{
    m_sweep.setStartValue(0.0);
    m_sweep.setEndValue(1.0);
    m_sweep.setDuration(kDefaultSweepMs);
    m_sweep.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
}

// An equal list returns early, so setting the same data again does not replay the sweep. Colours
// are part of the comparison. Before the first show the slices are only stored, and showEvent()
// starts the sweep.
void DoughnutChart::setSlices(const QList<Slice>& slices)
{
    if (slices == m_slices)
        return;
    m_slices = slices;
    if (m_shownOnce)
        startSweep();
    update();
}

void DoughnutChart::setRadii(double outer, double inner)
{
    // The outer radius is bounded first because it is the upper limit for the inner one:
    // setRadii(0.5, 0.8) gives 0.5 and 0.5.
    m_outer = qBound(0.0, outer, 1.0);
    m_inner = qBound(0.0, inner, m_outer);
    update();
}

void DoughnutChart::setStartAngle(double degrees)
{
    m_startAngle = degrees;
    update();
}

void DoughnutChart::setSweepDuration(int ms)
{
    m_sweep.setDuration(qMax(0, ms));
}

// A widget of 300 by 200 gives a square with side 200 at x 50, y 0.
QRectF DoughnutChart::chartRect() const
{
    const double side = qMin(width(), height());
    return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

// Negative values count as 0 here just as they do in the spans, so the spans add up to a full
// circle.
double DoughnutChart::total() const
{
    double sum = 0;
    for (const Slice& s : m_slices)
        sum += qMax(0.0, s.value);
    return sum;
}

void DoughnutChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startSweep();
}

// Stopping first makes a sweep that is still running begin again from 0. A duration of 0 skips the
// animation and goes straight to the finished ring.
void DoughnutChart::startSweep()
{
    m_sweep.stop();
    if (m_sweep.duration() == 0) {
        m_progress = 1.0;
        update();
        return;
    }
    m_progress = 0.0;
    m_sweep.start();
}

int DoughnutChart::sliceAt(const QPointF& point) const
{
    const QRectF square = chartRect();
    const double half = square.width() / 2.0;
    const QLineF ray(square.center(), point);
    if (half <= 0 || ray.length() > half * m_outer || ray.length() < half * m_inner)
        return -1;
    // Take slices of 1 and 3 and a start angle of 0. A point straight below the centre has a ray
    // angle of 270, so (360 - 270 + 720) mod 360 gives 90 clockwise.
    const double sum = total();
    if (sum <= 0)
        return -1;
    // QLineF's angle grows counter-clockwise from three o'clock; the chart goes clockwise.
    const double clockwise = std::fmod(360.0 - ray.angle() - m_startAngle + 720.0, 360.0);
    if (clockwise > 360.0 * m_progress)
        return -1;
    double from = 0;
    for (int i = 0; i < m_slices.size(); ++i) {
        const double span = 360.0 * qMax(0.0, m_slices[i].value) / sum;
        // The range excludes its end, so a shared edge belongs to the later slice: 90 falls in the
        // second of the slices 1 and 3. An empty slice never matches.
        if (clockwise >= from && clockwise < from + span)
            return i;
        from += span;
    }
    return -1;
}

void DoughnutChart::paintEvent(QPaintEvent*)
{
    const double sum = total();
    if (sum <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF square = chartRect();
    const QPointF centre = square.center();
    const double half = square.width() / 2.0;
    const QRectF outer(
        centre.x() - half * m_outer, centre.y() - half * m_outer, 2 * half * m_outer, 2 * half * m_outer);
    const QRectF inner(
        centre.x() - half * m_inner, centre.y() - half * m_inner, 2 * half * m_inner, 2 * half * m_inner);
    const double swept = 360.0 * m_progress;
    double from = 0;
    // With slices of 1 and 3 at half progress, 180 degrees are swept: the first gets its full 90,
    // and the second is cut from 270 to 90.
    for (const Slice& slice : m_slices) {
        if (from >= swept)
            break;
        // An empty slice takes no room; the ones after it are still drawn.
        const double span = qMin(360.0 * qMax(0.0, slice.value) / sum, swept - from);
        if (span <= 0)
            continue;
        // Qt's angles grow counter-clockwise: a clockwise slice has a negative span.
        const double start = -(m_startAngle + from);
        QPainterPath ring;
        // Runs along the outer edge clockwise and back along the inner one. arcTo() adds the
        // straight line between the two arcs, and closing the path adds the other flat end.
        ring.arcMoveTo(outer, start);
        ring.arcTo(outer, start, -span);
        ring.arcTo(inner, start - span, span);
        ring.closeSubpath();
        p.fillPath(ring, slice.color);
        from += span;
    }
}

}
