/*
 * Tabs through a window as a keyboard user would and reports controls where the focus is lost,
 * hidden or unmarked. walk() presses the key, notes where the focus landed and has checkFocused()
 * judge that stop. To find the focus mark, checkFocused() takes the focus away and gives it back,
 * comparing window images from both states, so focus handlers run at each stop that gets that far.
 * The walk depends on the focus being returned, since the next key press starts from it.
 */
#include "focus_walk.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>

#include "screen_capture.h"

namespace focuswalk {

namespace {

QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(w->metaObject()->className());
    // The name may belong to an ancestor: an unnamed field inside a named panel is reported with
    // the panel's name.
    for (const QWidget* named = w; named; named = named->parentWidget())
        if (!named->objectName().isEmpty()) {
            text += QStringLiteral(" \"%1\"").arg(named->objectName());
            break;
        }
    return text;
}

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Where `widget` can be seen in its window (in the window's logical pixels): its rectangle cut by
// every ancestor's.
QRect visibleRect(const QWidget* widget)
{
    QRect area = widget->rect();
    for (const QWidget* level = widget; level && !level->isWindow(); level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent)
            break;
        // Each round moves the area into the parent's coordinates before cutting it: a 50x20
        // control at (10, 90) in a 100x100 parent keeps 50x10.
        area = area.translated(level->pos()).intersected(parent->rect());
    }
    return area;
}

void settle()
{
    // Handling one event can post others, such as a repaint after a focus change, hence several
    // rounds.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The pixels along the edge of `r` (a band reaching `depth` pixels to each side of it) that are
// inside `image`.
QList<QPoint> edgeBand(const QRect& r, int depth, const QRect& image)
{
    QList<QPoint> points;
    const QRect outer = r.adjusted(-depth, -depth, depth, depth).intersected(image);
    const QRect inner = r.adjusted(depth, depth, -depth, -depth);
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(QPoint(x, y)))
                points << QPoint(x, y);
    return points;
}

}

bool Walk::reached(const QString& name) const
{
    for (const QPointer<QWidget>& stop : stops)
        for (const QWidget* w = stop; w; w = w->parentWidget())
            if (w->objectName() == name)
                return true;
    return false;
}

QStringList Walk::names() const
{
    QStringList list;
    for (const QPointer<QWidget>& stop : stops) {
        QString name;
        for (const QWidget* w = stop; w && name.isEmpty(); w = w->parentWidget())
            name = w->objectName();
        // A stop without any name, or whose widget is gone, gives an empty string, so the list
        // stays in step with `stops`.
        list << name;
    }
    return list;
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the colours doesn't matter; equal ones give 1, black and white 1.05 / 0.05 =
    // 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QString checkFocused(QWidget* within)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("no control has the focus");
    const QString what = describe(focus);
    // isAncestorOf() is false for the widget itself, so `within` is compared separately; it is
    // also false for widgets in another window, which count as outside.
    if (within && focus != within && !within->isAncestorOf(focus))
        return QStringLiteral("%1 has the focus, outside %2").arg(what, describe(within));
    if (!focus->isVisible())
        return QStringLiteral("%1 has the focus but is not shown").arg(what);
    const QRect seen = visibleRect(focus);
    const QSize size = focus->size();
    // A 100x20 control needs 1600 of its 2000 pixels in view; cut to 100x15 it has 1500 and is
    // reported.
    if (seen.width() * seen.height() < 0.8 * size.width() * size.height())
        return QStringLiteral("%1 has the focus but only %2x%3 of its %4x%5 can be seen")
            .arg(what)
            .arg(seen.width())
            .arg(seen.height())
            .arg(size.width())
            .arg(size.height());
    if (const QStringList covering = screen::coveringWidgets(*focus); !covering.isEmpty())
        return QStringLiteral("%1 has the focus but is covered: %2").arg(what, covering.join(QStringLiteral("; ")));

    // The mark: the picture around the control with the focus and with the focus taken away.
    QWidget* window = focus->window();
    const qreal dpr = window->devicePixelRatioF();
    const QRect inWindow(focus->mapTo(window, QPoint(0, 0)), size);
    // Widget geometry is in logical pixels, but the images are read in device pixels, so the
    // rectangle is scaled first.
    const QRect band = QRectF(QPointF(inWindow.topLeft()) * dpr, QSizeF(inWindow.size()) * dpr).toRect();
    settle();
    const QImage marked = screen::windowImage(*focus);
    focus->clearFocus();
    settle();
    const QImage plain = screen::windowImage(*focus);
    // Must come before any return below, or the next Tab of walk() would not start from this
    // control.
    focus->setFocus(Qt::TabFocusReason);
    settle();
    if (marked.isNull() || plain.isNull() || marked.size() != plain.size())
        return QStringLiteral("%1: the screen could not be read").arg(what);
    const int depth = qMax(3, int(std::lround(4 * dpr)));
    const QList<QPoint> points = edgeBand(band, depth, marked.rect());
    int strong = 0;
    for (const QPoint& p : points)
        if (contrast(marked.pixel(p), plain.pixel(p)) >= 3.0)
            ++strong;
    // At least one line of pixels all the way round stands out 3:1 from what is there without it.
    const int perimeter = 2 * (band.width() + band.height());
    // For a 100x30 control at scale 1 the perimeter is 260, so 208 changed pixels are needed; a
    // one-pixel ring passes even with gaps at its corners.
    if (strong < perimeter * 0.8)
        return QStringLiteral("%1 shows no focus mark: %2 pixels around its edge change by 3:1, of %3 needed")
            .arg(what)
            .arg(strong)
            .arg(int(perimeter * 0.8));
    return {};
}

Walk walk(QWidget* within, int maxStops, bool backwards)
{
    Walk result;
    // Round until the focus is back where it started (or, from nowhere, at the first stop).
    QWidget* const start = QApplication::focusWidget();
    QWidget* first = nullptr;
    for (int i = 0; i < maxStops; ++i) {
        QWidget* from = QApplication::focusWidget();
        QWidget* target = from ? from : (within ? within->window() : nullptr);
        if (!target) {
            result.problems << QStringLiteral("no window to type into");
            break;
        }
        if (backwards)
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Tab);
        settle();
        QWidget* now = QApplication::focusWidget();
        if (now && now == first)
            break; // round once (the start was no stop of the round)
        if (!first)
            first = now;
        // Recorded even when null, so losing the focus shows up as a last, empty stop along with
        // its problem.
        result.stops << now;
        const QString problem = checkFocused(within);
        if (!problem.isEmpty())
            result.problems << QStringLiteral("stop %1: %2").arg(i + 1).arg(problem);
        if (!now || now == start)
            break; // back where it started
    }
    return result;
}

}
