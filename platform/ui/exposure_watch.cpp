#include "platform/ui/exposure_watch.h"

#include <QEvent>
#include <QTimer>

#include "platform/ui/navigator.h"
#include "platform/ui/route.h"

namespace platform {

ExposureWatch::ExposureWatch(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    rewatch();
    m_exposed = isExposed(m_widget);
}

bool ExposureWatch::isExposed(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    for (Navigator* nav = Navigator::of(widget); nav; nav = Navigator::of(nav)) {
        const Route* route = nav->routeOf(widget);
        if (route && !nav->isCurrent(route))
            return false;
    }
    return true;
}

void ExposureWatch::rewatch()
{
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
    m_checkPending = false;
    const bool exposed = isExposed(m_widget);
    if (exposed == m_exposed)
        return;
    m_exposed = exposed;
    Q_EMIT exposedChanged(exposed);
}

}
