#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/route.h"

namespace platform {

class NavigatorObserver;

// A stack of routes shown in one widget. Pages cover what is below them and keep its state while
// covered; overlays (dialogs, sheets) are shown over the page below. Named pushes go through the
// route generator; an unknown name shows nothing new.
class Navigator : public QWidget {
    Q_OBJECT
public:
    using RouteGenerator = std::function<std::unique_ptr<Route>(const RouteSettings&)>;
    using RoutePredicate = std::function<bool(const Route&)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that contains `widget` (its nearest ancestor), or nullptr.
    static Navigator* of(const QWidget* widget);
    // The app's root navigator (set by the app frame), or nullptr before it exists. Pages find
    // theirs with of(); only the app frame and dialogs that have no page of their own use this.
    static Navigator* root();
    static void setRoot(Navigator* navigator);

    // Page transitions (a short fade and slide). Off in tests for deterministic geometry.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    void setRouteGenerator(RouteGenerator generator) { m_generator = std::move(generator); }
    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // Each push ends with the pushed route's result when it is popped (null when it is removed or
    // the name is unknown).
    QCoro::Task<QVariant> push(std::unique_ptr<Route> route);
    QCoro::Task<QVariant> pushNamed(const QString& name, const QVariant& arguments = {});
    QCoro::Task<QVariant> pushReplacementNamed(
        const QString& name, const QVariant& arguments = {}, const QVariant& result = {});
    QCoro::Task<QVariant> pushReplacement(std::unique_ptr<Route> route, const QVariant& result = {});
    // Pushes `name`, then removes the routes below it until `keep` accepts one (none: all of them).
    QCoro::Task<QVariant> pushNamedAndRemoveUntil(
        const QString& name, const RoutePredicate& keep, const QVariant& arguments = {});
    QCoro::Task<QVariant> pushAndRemoveUntil(std::unique_ptr<Route> route, const RoutePredicate& keep);

    // Pops the top route with `result`; false when only one route is left.
    bool pop(const QVariant& result = {});
    // A back request: asks the top route's will-pop and pops it with `result` when it agrees. The
    // last route is asked too (it may answer the request its own way) but never popped, and an
    // overlay that only its own buttons may close stays. True when a route was popped.
    QCoro::Task<bool> maybePop(QVariant result = {});
    // A back request from `widget` (the one with the focus, a back button): maybePop on the
    // innermost navigator around it that has a route to go back to, else on the outermost one.
    static QCoro::Task<bool> back(const QWidget* widget);
    // The navigator back(widget) asks, or nullptr outside any navigator.
    static Navigator* backTarget(const QWidget* widget);
    bool canPop() const { return m_stack.size() > 1; }
    void popUntil(const RoutePredicate& keep);
    // Removes a route wherever it is in the stack; it completes with no result.
    void removeRoute(Route* route);

    // Whether a route of this name exists in the route generator's table.
    bool hasRoute(const QString& name) const;

    int depth() const { return int(m_stack.size()); }
    Route* currentRoute() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    QString currentRouteName() const;
    bool isCurrent(const Route* route) const { return route && route == currentRoute(); }
    // True while the navigator goes: its routes end, and whoever awaited one resumes meanwhile.
    bool isClosing() const { return m_closing; }
    // Whether `route` is the bottom route of this navigator (nothing to go back to below it).
    bool isFirst(const Route* route) const { return route && !m_stack.empty() && m_stack.front().get() == route; }
    // The route whose widget contains `widget`, or nullptr.
    Route* routeOf(const QWidget* widget) const;
    QStringList routeNames() const;

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Route* pushRoute(std::unique_ptr<Route> route, bool notify = true);
    std::unique_ptr<Route> takeRoute(size_t index);
    void dispose(std::unique_ptr<Route> route, bool animate);
    void updateVisibility();
    void focusAfterPop(Route* revealed, QWidget* before);
    void animateIn(QWidget* widget);
    void notifyPush(Route* route, Route* previous);
    void notifyPop(Route* route, Route* previous);
    void notifyRemove(Route* route, Route* previous);

    RouteGenerator m_generator;
    bool m_closing = false; // in the destructor: routes end, none are pushed
    std::vector<std::unique_ptr<Route>> m_stack;
    std::vector<NavigatorObserver*> m_observers;
};

// A keep-predicate that keeps nothing: remove every route below the pushed one.
inline bool removeAllRoutes(const Route&)
{
    return false;
}

}
