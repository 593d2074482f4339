/*
 * Draws either a fixed arc for a known share or an endless animated one. The 16 ms timer only asks
 * for repaints: paintEvent() works out the arc from the clock time since m_startMs, so a late tick
 * costs smoothness, not speed. setValue(), showEvent() and hideEvent() together keep the timer
 * running only while the widget is visible and has no value.
 */
#include "platform/widgets/circular_progress_indicator.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QPainter>
#include <QtMath>

namespace platform {

namespace {
// One cycle: the arc's head runs ahead while it grows, then its tail catches up.
constexpr int kCycleMs = 1333;
constexpr double kMinSweep = 10;
constexpr double kMaxSweep = 270;
constexpr double kTurnPerMs = 360.0 / 1568.0; // the whole arc's steady rotation
}

CircularProgressIndicator::CircularProgressIndicator(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setObjectName(QStringLiteral("circularProgressIndicator"));
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CircularProgressIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void CircularProgressIndicator::setStrokeWidth(double width)
{
    m_strokeWidth = width;
    update();
}

QSize CircularProgressIndicator::sizeHint() const
{
    return QSize(36, 36);
}

void CircularProgressIndicator::setValue(std::optional<double> value)
{
    if (value)
        value = qBound(0.0, *value, 1.0);
    // Going back to no value keeps m_startMs, so the animation resumes at the phase counted from
    // the last show. A hidden widget leaves the timer off here; showEvent() starts it.
    m_value = value;
    if (m_value)
        m_timer.stop();
    else if (isVisible() && !m_timer.isActive())
        m_timer.start();
    update();
}

void CircularProgressIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_value)
        m_timer.start();
}

void CircularProgressIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*)
{
    if (m_value) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so a whole stroke width comes off the side, half for
        // each edge.
        const double side = qMin(width(), height()) - m_strokeWidth;
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        QPen pen(m_color, m_strokeWidth);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        // A negative span runs clockwise from twelve: 0.25 gives -1440 sixteenths, a quarter turn.
        p.drawArc(circle, 90 * 16, int(-*m_value * 360 * 16));
        return;
    }
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_startMs;
    const double phase = double(elapsed % kCycleMs) / kCycleMs;
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    // First half: the head moves on and the arc grows; second half: the tail follows.
    const double head = ease.valueForProgress(qMin(1.0, phase * 2)) * (kMaxSweep - kMinSweep);
    const double tail = ease.valueForProgress(qMax(0.0, phase * 2 - 1)) * (kMaxSweep - kMinSweep);
    const qint64 wholeCycles = elapsed / kCycleMs; // cycles completed: the division drops the part begun
    const double cycles = double(wholeCycles);
    // The tail ends each cycle 260 degrees further on and then restarts at 0; adding 260 per
    // completed cycle keeps the arc from jumping back when the phase wraps.
    const double start = elapsed * kTurnPerMs + tail + cycles * (kMaxSweep - kMinSweep);
    // 10 degrees at phase 0, 270 at 0.5 and 10 again at 1.
    const double sweep = kMinSweep + head - tail;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height()) - m_strokeWidth;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // Qt counts angles anticlockwise from three o'clock in 1/16 degree; the arc turns clockwise
    // from twelve.
    p.drawArc(circle, int((90 - std::fmod(start, 360)) * 16), int(-sweep * 16));
}

}
