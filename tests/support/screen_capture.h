#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What a person sees of a window. The web engine and the video view draw into surfaces of their
// own that QWidget::grab() paints again from the widget tree, or not at all; these read the
// picture the window system holds of the top-level window instead (the X server's under xcb, the
// window's buffer under offscreen), so a screenshot shows what is on the screen.
namespace screen {

// The picture of `widget`'s top-level window as the window system shows it now, in device pixels
// (null when the window is not shown). Paints still pending in Qt are flushed first.
QImage windowImage(const QWidget& widget);

// The part of windowImage() where `widget` can be seen (within its scroll areas and ancestors).
QImage widgetImage(const QWidget& widget);

// Reads widgetImage() until `shows` accepts it (the engine's frame with the page has reached the
// window) or `timeoutMs` has passed; returns the last picture read.
QImage waitForImage(const QWidget& widget, const std::function<bool(const QImage&)>& shows, int timeoutMs = 20000);

// Pixels of `image` within `tolerance` (per channel) of `colour`.
int pixelsOf(const QImage& image, const QColor& colour, int tolerance = 2);
// Whether at least `share` of the image's pixels are `colour` (within `tolerance`).
bool mostly(const QImage& image, const QColor& colour, double share = 0.5, int tolerance = 2);

// The `count` most frequent colours of `image` with their share, for a failure message
// ("#f5f5ff 92%, #1d273b 5%, ...").
QString commonColours(const QImage& image, int count = 4);

// What stands above `widget` on the screen, one line each: another window, a popup, a modal
// dialog, a widget stacked over it in its window (a dialog route's overlay, a sheet, a coach
// mark), or an overlay inside it that paints over the rest of it (a snack bar of a page that hosts
// its own, a dialog's barrier on a navigator within it, a coach mark).
// Empty when nothing covers it; also says so when `widget` itself is not shown.
QStringList coveringWidgets(const QWidget& widget);

// Saves windowImage() of `underTest`'s window as $VELMORA_TEST_OUT/<name>.png (`name` may hold a
// folder), after checking that
// nothing covers `underTest` (the screen the picture is of). False, with the reason as a warning,
// when something does or the picture cannot be read or written.
bool saveScreenshot(const QWidget& underTest, const QString& name);

}

// For the tests: fails the test, naming what covers `widget`.
#define VERIFY_UNCOVERED(widget)                                                                                       \
    do {                                                                                                               \
        const QStringList covering_ = screen::coveringWidgets(widget);                                                 \
        QVERIFY2(covering_.isEmpty(), qPrintable(covering_.join(QStringLiteral("; "))));                               \
    } while (false)
