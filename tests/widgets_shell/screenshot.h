#pragma once

#include <QAbstractButton>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QString>
#include <QWidget>

#include <utility>

#include "screen_capture.h"

// Pictures for a person to look at are read from the screen and saved by screen::saveScreenshot.

// Distinct colours on a coarse grid: a blank, single-colour or half-drawn picture has only a few.
inline int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The smallest text, in pixels, among the labels, buttons and fields that `widget` shows (0 when it
// shows none), with what it says.
inline std::pair<int, QString> smallestText(QWidget& widget)
{
    std::pair<int, QString> smallest { 0, QString() };
    for (QWidget* w : widget.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&widget))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* field = qobject_cast<QLineEdit*>(w))
            text = field->text().isEmpty() ? field->placeholderText() : field->text();
        if (text.trimmed().isEmpty())
            continue;
        const int pixels = QFontInfo(w->font()).pixelSize();
        if (smallest.first == 0 || pixels < smallest.first)
            smallest = { pixels, text };
    }
    return smallest;
}
