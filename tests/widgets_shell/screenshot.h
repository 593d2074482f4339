#pragma once

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

// Writes what `widget` shows to $VELMORA_TEST_OUT/<name>.png, for a person to look at.
inline bool writeScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath());
    QDir().mkpath(dir);
    return widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Distinct colours on a coarse grid: a blank, single-colour or half-drawn picture has only a few.
inline int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
