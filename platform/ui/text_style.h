#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace platform {

// How a text is drawn: family, weight, size and colour. The size is in logical pixels before the
// media information's text scale, which font() applies, as every text of the app is scaled by it.
struct TextStyle {
    QString family; // empty: the application font
    std::optional<int> weight; // CSS-like 100..900; none keeps the surrounding weight
    double fontSize = 14;
    QColor color = Qt::black;
    // Off for components whose own default sizes are meant as plain pixels.
    bool applyTextScale = true;

    // The size actually drawn, in logical pixels.
    double scaledSize() const;
    QFont font() const;
    // Sets the font and the text colours of `widget`.
    void applyTo(QWidget* widget) const;
};

}
