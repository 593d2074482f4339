/*
 * Keeps a set of listeners per route and turns a navigator's changes into calls on them. A push or
 * pop reaches the listeners of the route beneath, and a pop also those of the popped route. A
 * replaced or removed route loses its entry without a call.
 */
#include "platform/ui/route_observer.h"

#include <vector>

namespace platform {

namespace {
template <typename F> void each(const std::map<Route*, std::set<RouteAware*>>& subs, Route* route, F f)
{
    auto it = subs.find(route);
    if (it == subs.end())
        return;
    // Iterates over a copy, so a callback may subscribe or unsubscribe without invalidating the
    // loop.
    const std::vector<RouteAware*> copy(it->second.begin(), it->second.end());
    for (RouteAware* a : copy)
        f(a);
}
}

void RouteObserver::subscribe(RouteAware* aware, Route* route)
{
    if (!route)
        return;
    // A repeated subscription inserts nothing and so brings no second didPush().
    if (m_subscribers[route].insert(aware).second)
        aware->didPush();
}

void RouteObserver::unsubscribe(RouteAware* aware)
{
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        it->second.erase(aware);
        it = it->second.empty() ? m_subscribers.erase(it) : std::next(it);
    }
}

bool RouteObserver::isSubscribed(RouteAware* aware) const
{
    for (const auto& [route, set] : m_subscribers)
        if (set.count(aware))
            return true;
    return false;
}

void RouteObserver::didPush(Route* route, Route* previousRoute)
{
    Q_UNUSED(route)
    each(m_subscribers, previousRoute, [](RouteAware* a) { a->didPushNext(); });
}

void RouteObserver::didPop(Route* route, Route* previousRoute)
{
    each(m_subscribers, previousRoute, [](RouteAware* a) { a->didPopNext(); });
    each(m_subscribers, route, [](RouteAware* a) { a->didPop(); });
    // Erased by key after the callbacks, as they may have changed the map.
    m_subscribers.erase(route);
}

void RouteObserver::didReplace(Route* newRoute, Route* oldRoute)
{
    Q_UNUSED(newRoute)
    m_subscribers.erase(oldRoute);
}

void RouteObserver::didRemove(Route* route, Route* previousRoute)
{
    Q_UNUSED(previousRoute)
    m_subscribers.erase(route);
}

}
