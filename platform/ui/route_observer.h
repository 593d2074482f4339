#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <map>
#include <set>

namespace platform {

class Route;

// Told about route changes of one navigator.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(Route* route, Route* previousRoute) = 0;
    virtual void didPop(Route* route, Route* previousRoute) = 0;
    virtual void didRemove(Route* route, Route* previousRoute)
    {
        Q_UNUSED(route)
        Q_UNUSED(previousRoute)
    }
    virtual void didReplace(Route* newRoute, Route* oldRoute)
    {
        Q_UNUSED(newRoute)
        Q_UNUSED(oldRoute)
    }
};

// A screen that wants to know when its own route is covered or uncovered.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual void didPush() { }
    virtual void didPop() { }
    virtual void didPushNext() { }
    virtual void didPopNext() { }
};

// Dispatches a navigator's changes to the subscribers of each route.
class RouteObserver final : public NavigatorObserver {
public:
    // Subscribes `aware` to `route`; didPush() is called at once, as the route is already shown.
    void subscribe(RouteAware* aware, Route* route);
    void unsubscribe(RouteAware* aware);
    bool isSubscribed(RouteAware* aware) const;

    void didPush(Route* route, Route* previousRoute) override;
    void didPop(Route* route, Route* previousRoute) override;
    void didRemove(Route* route, Route* previousRoute) override;
    void didReplace(Route* newRoute, Route* oldRoute) override;

private:
    std::map<Route*, std::set<RouteAware*>> m_subscribers;
};

}
