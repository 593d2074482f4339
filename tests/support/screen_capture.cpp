#include "screen_capture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace screen {

namespace {

QString describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(w->objectName());
    const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    return text + QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool contains(const QWidget* outer, const QWidget* inner)
{
    for (const QWidget* w = inner; w; w = w->parentWidget())
        if (w == outer)
            return true;
    return false;
}

// Widgets that stand over a screen while it stays up: a message bar, a dialog route's barrier, a
// coach mark's dimming, a list of suggestions under a field. They cover what they overlap wherever
// they are, inside the widget under test as well (a page that is the host of its own messages).
bool isOverlayKind(const QWidget* w)
{
    static const char* const kinds[]
        = { "platform::SnackBar", "platform::DialogOverlay", "platform::CoachMarkOverlay", "EmailSuggestionOverlay" };
    return std::any_of(std::begin(kinds), std::end(kinds), [w](const char* kind) { return w->inherits(kind); });
}

// The part of `w` that can be seen, in `top`'s coordinates (`top` an ancestor of it).
QRect visibleIn(const QWidget* w, const QWidget* top)
{
    QRect r = w->rect();
    for (const QWidget* level = w; level != top && level->parentWidget(); level = level->parentWidget())
        r = r.translated(level->pos()).intersected(level->parentWidget()->rect());
    return r;
}

// Lets Qt paint and hand to the window system what it still has to: posted updates, the engine's
// frames that arrived meanwhile.
void flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}

QImage windowImage(const QWidget& widget)
{
    QWidget* window = widget.window();
    if (!window->isVisible() || !window->windowHandle() || !QTest::qWaitForWindowExposed(window->windowHandle()))
        return {};
    flush();
    QScreen* shownOn = window->screen();
    if (!shownOn)
        return {};
    QImage image = shownOn->grabWindow(window->winId()).toImage();
    // The same format whatever the platform hands back, so that pixels compare as colours.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage widgetImage(const QWidget& widget)
{
    QImage image = windowImage(widget);
    if (image.isNull() || widget.isWindow())
        return image;
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // What can be seen of the widget: the parts its scroll areas and other ancestors cut off are
    // something else on the screen.
    QRect logical = widget.rect();
    for (const QWidget* level = &widget; !level->isWindow() && level->parentWidget(); level = level->parentWidget())
        logical = logical.translated(level->pos()).intersected(level->parentWidget()->rect());
    const QRect device(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
        QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    const QRect shown = device.intersected(image.rect());
    // (An empty rectangle would copy the whole picture.)
    return shown.isEmpty() ? QImage() : image.copy(shown);
}

QImage waitForImage(const QWidget& widget, const std::function<bool(const QImage&)>& shows, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QImage image = widgetImage(widget);
    while (!shows(image) && !deadline.hasExpired()) {
        QTest::qWait(50);
        image = widgetImage(widget);
    }
    return image;
}

int pixelsOf(const QImage& image, const QColor& colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - colour.red()) <= tolerance && qAbs(qGreen(p) - colour.green()) <= tolerance
                && qAbs(qBlue(p) - colour.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

bool mostly(const QImage& image, const QColor& colour, double share, int tolerance)
{
    const qsizetype all = qsizetype(image.width()) * image.height();
    return all > 0 && pixelsOf(image, colour, tolerance) >= share * double(all);
}

QString commonColours(const QImage& image, int count)
{
    QHash<QRgb, int> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++seen[image.pixel(x, y) | 0xff000000u];
    QList<std::pair<int, QRgb>> ranked;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        ranked.append({ it.value(), it.key() });
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const double all = qMax(1.0, double(image.width()) * image.height());
    QStringList parts;
    for (qsizetype i = 0; i < ranked.size() && i < count; ++i)
        parts
            << QStringLiteral("%1 %2%").arg(QColor(ranked[i].second).name()).arg(qRound(100.0 * ranked[i].first / all));
    return image.isNull() ? QStringLiteral("no picture") : parts.join(QStringLiteral(", "));
}

QStringList coveringWidgets(const QWidget& widget)
{
    QStringList covering;
    const QWidget* window = widget.window();
    if (!widget.isVisible() || widget.size().isEmpty())
        covering << QStringLiteral("%1 is not shown").arg(describe(&widget));
    const QRect onScreen(widget.mapToGlobal(QPoint(0, 0)), widget.size());

    if (const QWidget* popup = QApplication::activePopupWidget(); popup && !contains(popup, &widget))
        covering << QStringLiteral("a popup: %1").arg(describe(popup));
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && !contains(modal, &widget))
        covering << QStringLiteral("a modal window: %1").arg(describe(modal));

    // Other windows over the same place (without a window manager nothing says which is on top).
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* other : windows) {
        if (other == window || !other->isVisible() || other->windowType() == Qt::ToolTip || contains(other, &widget))
            continue;
        if (other->frameGeometry().intersects(onScreen))
            covering << QStringLiteral("another window: %1").arg(describe(other));
    }
    const QList<QWindow*> native = QGuiApplication::topLevelWindows();
    for (const QWindow* other : native) {
        if (!other->isVisible() || !other->isExposed() || other->type() == Qt::ToolTip)
            continue;
        const bool ofAWidget = std::any_of(
            windows.cbegin(), windows.cend(), [other](const QWidget* w) { return w->windowHandle() == other; });
        if (!ofAWidget && other->geometry().intersects(onScreen))
            covering << QStringLiteral("a window of its own: %1 \"%2\"")
                            .arg(QString::fromLatin1(other->metaObject()->className()), other->objectName());
    }

    // Overlays inside the widget itself: they paint over the rest of it. (Other children a page
    // places over its own content, an app bar or a floating button, are part of what it shows.)
    const QList<QWidget*> inside = widget.findChildren<QWidget*>();
    for (const QWidget* child : inside) {
        if (child->isWindow() || !child->isVisible() || !isOverlayKind(child))
            continue;
        if (!visibleIn(child, &widget).isEmpty())
            covering << QStringLiteral("inside it, over the rest: %1").arg(describe(child));
    }

    // Widgets stacked above the widget or one of its ancestors within the window (a later child
    // is drawn over the earlier ones) where they overlap the widget.
    // Only where the widget can be seen: a page taller than its scroll area is covered by nothing
    // below the area's edge.
    QRect area = widget.rect();
    for (const QWidget* level = &widget; level && !level->isWindow(); level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (!parent)
            break;
        area = area.translated(level->pos()).intersected(parent->rect());
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            if (!above || above->isWindow() || !above->isVisible())
                continue;
            if (above->geometry().intersects(area))
                covering << QStringLiteral("stacked above: %1").arg(describe(above));
        }
    }
    return covering;
}

bool saveScreenshot(const QWidget& underTest, const QString& name)
{
    const QStringList covering = coveringWidgets(underTest);
    if (!covering.isEmpty()) {
        qWarning().noquote() << QStringLiteral("screenshot %1 not saved, %2 is covered by: %3")
                                    .arg(name, describe(&underTest), covering.join(QStringLiteral("; ")));
        return false;
    }
    const QImage image = windowImage(underTest);
    if (image.isNull()) {
        qWarning().noquote() << QStringLiteral("screenshot %1 not saved: the window is not on the screen").arg(name);
        return false;
    }
    const QString path
        = QDir(qEnvironmentVariable("VELMORA_TEST_OUT", QDir::tempPath())).filePath(name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path);
}

}
