/*
 * Draws a round button and turns a click on it into the navigator's back request, with presses
 * limited to the circle that is painted.
 */
#include "presentation/widgets/custom_back_pop.h"

#include <QPainter>

#include "app/constants/app_colors.h"
#include "platform/ui/navigator.h"
#include "platform/widgets/material_icons.h"

CustomBackPop::CustomBackPop(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("customBackPop"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The app's back request, as the back keys make it: a page with unsaved input may ask first.
    connect(this, &QAbstractButton::clicked, this, [this] { platform::Navigator::back(this); });
}

// Compares squared distances from the centre (32.5, 32.5) with the radius, half of 45. The corner
// (10, 10) gives 1012.5, above 506.25, so it misses. The QRectF keeps the half pixel that
// QRect::center() would drop.
bool CustomBackPop::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) - QRectF(circleRect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 22.5 * 22.5;
}

void CustomBackPop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::primaryColor;
    fill.setAlphaF(isDown() ? 0.7 : 0.5);
    // The white outline is the only sign of keyboard focus.
    p.setPen(hasFocus() ? QPen(Qt::white, 2) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circleRect());
    platform::MaterialIcons::paint(p, circleRect(), platform::MaterialIcons::chevronLeft, 24, Qt::white);
}
