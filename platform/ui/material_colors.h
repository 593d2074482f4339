/*
 * Holds a colour palette as compile-time constants. Each swatch keeps its colours as plain QRgb
 * numbers in a fixed array and makes a QColor only when asked, through shade() for one step or
 * color() for the primary one. Single colours without shades go through rgbaColor() instead.
 */
#pragma once

#include <QColor>

#include <initializer_list>
#include <utility>

namespace platform {

// The colour of an 0xAARRGGBB value, as QColor::fromRgba makes it, at compile time: a constant of
// this kind costs the program nothing when it loads.
constexpr QColor rgbaColor(QRgb value)
{
    // Splits the value into its bytes: 0xFFFF5252 gives red 255, green 82, blue 82 and alpha 255.
    return QColor(qRed(value), qGreen(value), qBlue(value), qAlpha(value));
}

// A colour of the Material palette with its shades (50, 100 .. 900); converts to its primary shade.
class MaterialSwatch {
public:
    // The primary colour is stored apart from the shades, so it need not be one of them.
    constexpr MaterialSwatch(QRgb primary, std::initializer_list<std::pair<int, QRgb>> shades)
        : m_primary(primary)
    {
        int i = 0;
        for (const auto& [shade, value] : shades) {
            // Entries past kMax are dropped without an error, so a longer list needs a larger
            // kMax.
            if (i < kMax)
                m_shades[i++] = { shade, value };
        }
        m_count = i;
    }
    QColor shade(int shade) const
    {
        // Only an exact match counts, nothing is blended between steps: grey has a 350, while
        // red.shade(350) falls through to red's primary colour.
        for (int i = 0; i < m_count; ++i)
            if (m_shades[i].first == shade)
                return QColor::fromRgba(m_shades[i].second);
        return QColor::fromRgba(m_primary);
    }
    QColor color() const { return QColor::fromRgba(m_primary); }
    // Implicit on purpose of use: a swatch can stand wherever a QColor is expected.
    operator QColor() const { return color(); }

private:
    // The grey swatch fills all twelve places; the others use ten.
    static constexpr int kMax = 12;
    QRgb m_primary;
    std::pair<int, QRgb> m_shades[kMax] {};
    // Limits the search in shade(), so the zeroed places after the last entry are not taken for
    // shades.
    int m_count = 0;
};

namespace MaterialColors {
// clang-format off
inline constexpr MaterialSwatch red { 0xFFF44336, { { 50, 0xFFFFEBEE }, { 100, 0xFFFFCDD2 }, { 200, 0xFFEF9A9A },
    { 300, 0xFFE57373 }, { 400, 0xFFEF5350 }, { 500, 0xFFF44336 }, { 600, 0xFFE53935 }, { 700, 0xFFD32F2F },
    { 800, 0xFFC62828 }, { 900, 0xFFB71C1C } } };
inline constexpr MaterialSwatch green { 0xFF4CAF50, { { 50, 0xFFE8F5E9 }, { 100, 0xFFC8E6C9 }, { 200, 0xFFA5D6A7 },
    { 300, 0xFF81C784 }, { 400, 0xFF66BB6A }, { 500, 0xFF4CAF50 }, { 600, 0xFF43A047 }, { 700, 0xFF388E3C },
    { 800, 0xFF2E7D32 }, { 900, 0xFF1B5E20 } } };
inline constexpr MaterialSwatch grey { 0xFF9E9E9E, { { 50, 0xFFFAFAFA }, { 100, 0xFFF5F5F5 }, { 200, 0xFFEEEEEE },
    { 300, 0xFFE0E0E0 }, { 350, 0xFFD6D6D6 }, { 400, 0xFFBDBDBD }, { 500, 0xFF9E9E9E }, { 600, 0xFF757575 },
    { 700, 0xFF616161 }, { 800, 0xFF424242 }, { 850, 0xFF303030 }, { 900, 0xFF212121 } } };
inline constexpr MaterialSwatch blue { 0xFF2196F3, { { 50, 0xFFE3F2FD }, { 100, 0xFFBBDEFB }, { 200, 0xFF90CAF9 },
    { 300, 0xFF64B5F6 }, { 400, 0xFF42A5F5 }, { 500, 0xFF2196F3 }, { 600, 0xFF1E88E5 }, { 700, 0xFF1976D2 },
    { 800, 0xFF1565C0 }, { 900, 0xFF0D47A1 } } };
inline constexpr MaterialSwatch amber { 0xFFFFC107, { { 50, 0xFFFFF8E1 }, { 100, 0xFFFFECB3 }, { 200, 0xFFFFE082 },
    { 300, 0xFFFFD54F }, { 400, 0xFFFFCA28 }, { 500, 0xFFFFC107 }, { 600, 0xFFFFB300 }, { 700, 0xFFFFA000 },
    { 800, 0xFFFF8F00 }, { 900, 0xFFFF6F00 } } };
inline constexpr MaterialSwatch orange { 0xFFFF9800, { { 50, 0xFFFFF3E0 }, { 100, 0xFFFFE0B2 }, { 200, 0xFFFFCC80 },
    { 300, 0xFFFFB74D }, { 400, 0xFFFFA726 }, { 500, 0xFFFF9800 }, { 600, 0xFFFB8C00 }, { 700, 0xFFF57C00 },
    { 800, 0xFFEF6C00 }, { 900, 0xFFE65100 } } };
inline constexpr QColor redAccent = rgbaColor(0xFFFF5252);
inline constexpr QColor purple = rgbaColor(0xFF9C27B0);
// clang-format on
}

}
