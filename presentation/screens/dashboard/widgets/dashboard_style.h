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

// A translucent white: the rounded squares behind the app bar's controls and the drawer's chips
// (at the default strength), and the lighter shades of a control under the pointer.
inline QColor translucentWhite(int alpha = 46)
{
    QColor white = AppColors::white;
    white.setAlpha(alpha);
    return white;
}

// White fading slightly downwards, for icons on a dark box.
inline QLinearGradient whiteGradient()
{
    QLinearGradient g(0, 0, 0, 1);
    g.setColorAt(0, AppColors::white);
    g.setColorAt(1, translucentWhite(200));
    return g;
}

}
