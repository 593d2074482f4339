#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

#include "app/constants/app_colors.h"

// The gradients the dashboard's bars share.
namespace DashboardStyle {

// Dark blue to dark green, top-left to bottom-right of `rect` (the drawer header, its icon boxes
// and the bottom bar's icons).
inline QLinearGradient darkGradient(const QRectF& rect = QRectF(0, 0, 1, 1), qreal opacity = 1.0)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    QColor from = AppColors::darkBlue;
    QColor to = AppColors::darkGreen;
    from.setAlphaF(opacity);
    to.setAlphaF(opacity);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// Blue to green, left to right (the app bar).
inline QLinearGradient barGradient(const QRectF& rect)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    g.setColorAt(0, AppColors::primaryColor);
    g.setColorAt(1, AppColors::green.shade(800));
    return g;
}

// Blue, left to right (the drawer's Logout button).
inline QLinearGradient blueGradient(const QRectF& rect)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    g.setColorAt(0, AppColors::primaryColor);
    g.setColorAt(1, AppColors::darkBlue);
    return g;
}

// White fading slightly downwards, for icons on a dark box.
inline QLinearGradient whiteGradient()
{
    QLinearGradient g(0, 0, 0, 1);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(255, 255, 255, 200));
    return g;
}

// A translucent white for the rounded squares behind the app bar's controls.
inline QColor translucentWhite()
{
    return QColor(255, 255, 255, 46);
}

}
