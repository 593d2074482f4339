/*
 * Works out whether the user can see a widget, and signals when that answer changes. Event filters
 * on the widget and its ancestors, the navigators' routesChanged and the shared list of covering
 * overlays all lead to scheduleCheck, which folds a burst of changes into one check from the event
 * loop. The check compares the fresh answer with the stored one and emits only on a difference.
 */
#include "platform/ui/exposure_watch.h"

#include <QEvent>
#include <QTimer>

#include "platform/ui/navigator.h"
#include "platform/ui/route.h"

namespace platform {

namespace {

// The overlays that cover their parent while shown; it tells every watch when one shows, hides
// or goes.
class Covers final : public QObject {
    Q_OBJECT
public:
    static Covers& instance()
    {
        static Covers covers;
        return covers;
    }
    void add(QWidget* overlay)
    {
        // A second mark of the same overlay would connect to its destroyed signal again.
        if (m_overlays.contains(overlay))
            return;
        m_overlays.append(overlay);
        overlay->installEventFilter(this);
        connect(overlay, &QObject::destroyed, this, [this] {
            // Qt clears the QPointers to an object before it emits destroyed, so the entry to drop
            // is null by now.
            m_overlays.removeAll(nullptr);
            Q_EMIT changed();
        });
        Q_EMIT changed();
    }
    // Whether a shown overlay lies over `widget`.
    bool covers(const QWidget* widget) const
    {
        for (const QPointer<QWidget>& overlay : m_overlays) {
            const QWidget* parent = overlay ? overlay->parentWidget() : nullptr;
            // The overlay, what it holds and the parent itself do not count as covered;
            // isAncestorOf also leaves out widgets in another window.
            if (parent && overlay->isVisible() && overlay != widget && parent->isAncestorOf(widget)
                && !overlay->isAncestorOf(widget))
                return true;
        }
        return false;
    }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::ParentChange)
            Q_EMIT changed();
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_overlays;
};

}

ExposureWatch::ExposureWatch(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    rewatch();
    connect(&Covers::instance(), &Covers::changed, this, &ExposureWatch::scheduleCheck);
    // The starting answer is stored without a signal.
    m_exposed = isExposed(m_widget);
}

void ExposureWatch::markCovering(QWidget* overlay)
{
    if (overlay)
        Covers::instance().add(overlay);
}

bool ExposureWatch::isExposed(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    // The route must be current at each level: a page on top of an inner navigator is still hidden
    // when the outer one shows another route.
    for (Navigator* nav = Navigator::of(widget); nav; nav = Navigator::of(nav)) {
        const Route* route = nav->routeOf(widget);
        if (route && !nav->isCurrent(route))
            return false;
    }
    return !Covers::instance().covers(widget);
}

void ExposureWatch::rewatch()
{
    // The old chain is let go first, so that former ancestors stop reporting and a navigator that
    // stays is not connected twice.
    for (const QPointer<QWidget>& ancestor : std::as_const(m_ancestors))
        if (ancestor)
            ancestor->removeEventFilter(this);
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_ancestors.clear();
    m_connections.clear();
    // Show and hide events reach the widget itself when an ancestor is shown or hidden; a new
    // parent anywhere above it may put it under other navigators.
    for (QWidget* w = m_widget; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_ancestors.append(w);
        if (auto* nav = qobject_cast<Navigator*>(w))
            m_connections.append(connect(nav, &Navigator::routesChanged, this, &ExposureWatch::scheduleCheck));
    }
}

bool ExposureWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        rewatch();
        scheduleCheck();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_widget)
            scheduleCheck();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ExposureWatch::scheduleCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, &ExposureWatch::check);
}

void ExposureWatch::check()
{
    // Cleared before the signal, so that a change made by a listener can schedule the next check.
    m_checkPending = false;
    const bool exposed = isExposed(m_widget);
    if (exposed == m_exposed)
        return;
    m_exposed = exposed;
    Q_EMIT exposedChanged(exposed);
}

}

#include "exposure_watch.moc"
