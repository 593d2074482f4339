/*
 * Gathers constant colours for the screens to read without creating an object, plus one helper
 * that fades a colour. The plain colours are fixed at compile time, while green and red refer to
 * Material swatches that offer shades.
 */
#pragma once

#include <QColor>

#include "platform/ui/material_colors.h"

// The named colours every screen shares.
class AppColors {
public:
    AppColors() = delete;

    // The first two hex digits are the alpha, FF being opaque, then come red, green and blue: 20,
    // 41, 84 is 32, 65, 132.
    static inline constexpr QColor primaryColor = platform::rgbaColor(0xFF204184);
    static inline constexpr QColor buttonTextColor = platform::rgbaColor(0xFF204184);
    static inline constexpr QColor creamColor = platform::rgbaColor(0xFFF5F5FF);
    static inline constexpr QColor blackPearl = platform::rgbaColor(0xFF040E22);
    static inline constexpr QColor mirage = platform::rgbaColor(0xFF1D273B);
    static inline constexpr QColor rawSienna = platform::rgbaColor(0xFFD7834F);
    static inline constexpr QColor mediumPurple = platform::rgbaColor(0xFF9E62B9);
    static inline constexpr QColor darkGreen = platform::rgbaColor(0xFF006400);
    static inline constexpr QColor darkBlue = platform::rgbaColor(0xFF00008B);
    static inline constexpr QColor mediumGray = platform::rgbaColor(0xFFD9D9D9);
    static inline constexpr QColor txtBtnColor = platform::rgbaColor(0xFF858588);
    static inline constexpr QColor textColor = platform::rgbaColor(0xFFF8FAFF);
    static inline constexpr QColor bottomBarBgColor = platform::rgbaColor(0xFFD0DBF0);
    static inline constexpr QColor lightYellow = platform::rgbaColor(0xFFF6CA94);
    static inline constexpr QColor white = platform::rgbaColor(0xFFFFFFFF);
    // Material green and red with their shades (AppColors::red.shade(700)).
    static constexpr const platform::MaterialSwatch& green = platform::MaterialColors::green;
    // A reference, so the swatch and its shades stay defined in one place, MaterialColors.
    static constexpr const platform::MaterialSwatch& red = platform::MaterialColors::red;
    static inline constexpr QColor errorColor = platform::rgbaColor(0xFFFF5252);
    static inline constexpr QColor grayColor = platform::rgbaColor(0xFF9E9E9E);
    static inline constexpr QColor dividerColor = platform::rgbaColor(0xFFE0E0E0);

    // `color` at `opacity` (0 to 1) of its own.
    static QColor withOpacity(QColor color, double opacity)
    {
        // Scales the alpha the colour already has: half-transparent at opacity 0.5 ends at 0.25.
        // The parameter is a copy, so the shared constants stay unchanged.
        color.setAlphaF(float(color.alphaF() * opacity));
        return color;
    }
};
