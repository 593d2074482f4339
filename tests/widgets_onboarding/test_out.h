#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace testout {

// Where screenshots go: $VELMORA_TEST_OUT/widgets_onboarding (the build's test-out folder).
inline QString dir()
{
    QString base = qEnvironmentVariable("VELMORA_TEST_OUT");
    if (base.isEmpty())
        base = QDir::tempPath();
    QString path = base + QStringLiteral("/widgets_onboarding");
    QDir().mkpath(path);
    return path;
}

// The widget and its children as they paint, over transparency (no window background).
inline QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bundled onboarding animation for a page ("attendance", "inquiry", "timetable"), as the build
// installs it.
inline QString lottieAsset(const QString& name)
{
    const QString file = name == u"attendance" ? QStringLiteral("animationTwo")
        : name == u"inquiry"                   ? QStringLiteral("animationOne")
                                               : QStringLiteral("onBoardingTimeTable");
    return qEnvironmentVariable("VELMORA_BUILD_DIR") + QStringLiteral("/data/assets/animations/") + file
        + QStringLiteral(".json");
}

}
