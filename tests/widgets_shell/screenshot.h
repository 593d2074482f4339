#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Writes what `widget` shows to $VELMORA_TEST_OUT/<name>.png, for a person to look at.
inline bool writeScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath());
    QDir().mkpath(dir);
    return widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
