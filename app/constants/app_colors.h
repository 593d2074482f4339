#pragma once

#include <QColor>

#include "platform/ui/material_colors.h"

// The named colours every screen shares.
class AppColors {
public:
    AppColors() = delete;

    static inline const QColor primaryColor = QColor::fromRgba(0xFF204184);
    static inline const QColor buttonTextColor = QColor::fromRgba(0xFF204184);
    static inline const QColor creamColor = QColor::fromRgba(0xFFF5F5FF);
    static inline const QColor blackPearl = QColor::fromRgba(0xFF040E22);
    static inline const QColor mirage = QColor::fromRgba(0xFF1D273B);
    static inline const QColor rawSienna = QColor::fromRgba(0xFFD7834F);
    static inline const QColor mediumPurple = QColor::fromRgba(0xFF9E62B9);
    static inline const QColor darkGreen = QColor::fromRgba(0xFF006400);
    static inline const QColor darkBlue = QColor::fromRgba(0xFF00008B);
    static inline const QColor mediumGray = QColor::fromRgba(0xFFD9D9D9);
    static inline const QColor txtBtnColor = QColor::fromRgba(0xFF858588);
    static inline const QColor textColor = QColor::fromRgba(0xFFF8FAFF);
    static inline const QColor bottomBarBgColor = QColor::fromRgba(0xFFD0DBF0);
    static inline const QColor lightYellow = QColor::fromRgba(0xFFF6CA94);
    static inline const QColor white = QColor::fromRgba(0xFFFFFFFF);
    // Material green and red with their shades (AppColors::red.shade(700)).
    static inline const platform::MaterialSwatch& green = platform::MaterialColors::green;
    static inline const platform::MaterialSwatch& red = platform::MaterialColors::red;
    static inline const QColor errorColor = QColor::fromRgba(0xFFFF5252);
    static inline const QColor grayColor = QColor::fromRgba(0xFF9E9E9E);
    static inline const QColor dividerColor = QColor::fromRgba(0xFFE0E0E0);

    // `color` at `opacity` (0 to 1) of its own.
    static QColor withOpacity(QColor color, double opacity)
    {
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }
};
