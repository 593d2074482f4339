#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// How a text is drawn: family, weight, size and colour. The size is in logical pixels before the
// media information's text scale, which font() applies, as every text of the app is scaled by it.
struct TextStyle {
    // No text is drawn smaller than this, whatever the window's scaling makes of its size: below it
    // letters are no longer readable. Larger sizes are drawn exactly as scaled.
    static constexpr double kMinimumPixelSize = 11;

    QString family; // empty: the application font
    std::optional<int> weight; // CSS-like 100..900; none keeps the surrounding weight
    double fontSize = 14;
    QColor color = Qt::black;
    // Off for components whose own default sizes are meant as plain pixels.
    bool applyTextScale = true;

    // The size a text of `pixels` logical pixels is drawn at: never below kMinimumPixelSize.
    static double legibleSize(double pixels);
    // The size actually drawn, in logical pixels: scaled, then held at the minimum.
    double scaledSize() const;
    QFont font() const;
    // Sets the font and the text colours of `widget`, through its palette. A widget with a style
    // sheet of its own takes its colours from the sheet, which puts its first palette back whenever
    // it is polished again: such a widget gets its colour in the sheet and only the font here.
    void applyTo(QWidget* widget) const;
};

// Applies the style `style` makes to `widget`, now and again whenever the window's scaling changes,
// for as long as the widget lives: a size in design units then follows the window.
void applyScaledStyle(QWidget* widget, std::function<TextStyle()> style);

}
