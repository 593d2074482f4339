/*
 * Fills rounded rectangles with a two-colour diagonal gradient, for a plain panel and for a
 * button. Both paint through paintGradient(), so they look alike for the same colours and radius.
 */
#include "presentation/screens/dashboard/pages/requests/widgets/gradient_panel.h"

#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Render hints are left to the caller, which turns on antialiasing first to get smooth corners.
void GradientPanel::paintGradient(
    QPainter& painter, const QRectF& rect, const QColor& from, const QColor& to, double radius)
{
    // The axis follows the rectangle's diagonal, so it is rebuilt for the current size on each
    // paint.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, gradient);
}

GradientPanel::GradientPanel(const QColor& from, const QColor& to, double radius, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_radius(radius)
{ }

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGradient(p, QRectF(rect()), m_from, m_to, m_radius);
}

GradientButton::GradientButton(
    const QString& label, const QColor& from, const QColor& to, double radius, QWidget* parent)
    : platform::PaintedButton(label, parent)
    , m_from(from)
    , m_to(to)
    , m_radius(radius)
{ }

QSize GradientButton::sizeHint() const
{
    // A button filled with child widgets takes its size from their layout; without one the base
    // class decides.
    return layout() ? layout()->sizeHint() : platform::PaintedButton::sizeHint();
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    GradientPanel::paintGradient(p, QRectF(rect()), m_from, m_to, m_radius);
    // Drawn after the gradient, which would otherwise cover it.
    if (showsFocusRing())
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, Qt::white);
}
