/*
 * Keeps a stack of routes, shows their widgets over one another and gives each route's result to
 * whoever pushed it. Every push goes through pushRoute(), after which the pushing coroutine waits
 * on the route's popped(). Outside the destructor a route leaves by way of takeRoute(),
 * complete(), the observers and dispose(), so it is off the stack before its result goes out and
 * still alive while observers look at it. What is shown is worked out from the stack by
 * updateVisibility(), which therefore has to run after each change.
 */
#include "platform/ui/navigator.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include <algorithm>

#include "platform/ui/dialog_route.h"
#include "platform/ui/route_observer.h"

Q_LOGGING_CATEGORY(lcNavigator, "velmora.platform.navigator")

namespace platform {

namespace {
QPointer<Navigator> g_root;
// Read once as the program loads; the variable turns animations off by being set at all, even to
// an empty value.
bool g_animations = !qEnvironmentVariableIsSet("VELMORA_NO_ANIMATIONS");
constexpr int kTransitionMs = 200;
constexpr double kFadingStartOpacity = 0.999;

// back() is no coroutine itself, so it needs a ready-made task to return when there is no
// navigator.
QCoro::Task<bool> nothingToPop()
{
    co_return false;
}
}

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
}

Navigator::~Navigator()
{
    // Routes end (no result) as the navigator goes, last pushed first, and whoever awaited one
    // resumes right here: so this navigator is no longer the root, nor takes new routes.
    m_closing = true;
    if (g_root == this)
        g_root = nullptr;
    // Each route is off the stack before it is destroyed, so code that resumes at its end does not
    // find it there.
    while (!m_stack.empty()) {
        std::unique_ptr<Route> route = std::move(m_stack.back());
        m_stack.pop_back();
        route->m_navigator = nullptr;
    }
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search starts at the parent, so a navigator passed in yields the one around it, not
    // itself; backTarget() climbs outwards that way.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(w))
            return nav;
    return nullptr;
}

Navigator* Navigator::root()
{
    return g_root;
}
void Navigator::setRoot(Navigator* navigator)
{
    g_root = navigator;
}
void Navigator::setAnimationsEnabled(bool enabled)
{
    g_animations = enabled;
}
bool Navigator::animationsEnabled()
{
    return g_animations;
}

void Navigator::addObserver(NavigatorObserver* observer)
{
    // The pointer is not owned: an observer has to be removed before it is destroyed. One added
    // twice is called twice, and a single removeObserver() drops both entries.
    m_observers.push_back(observer);
}

void Navigator::removeObserver(NavigatorObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

bool Navigator::hasRoute(const QString& name) const
{
    // Makes the route, without arguments, and throws it away at once, so a generator must be able
    // to make a route that is never pushed.
    return m_generator && m_generator(RouteSettings { name, {} }) != nullptr;
}

QString Navigator::currentRouteName() const
{
    Route* r = currentRoute();
    return r ? r->name() : QString();
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const auto& r : m_stack)
        names << r->name();
    return names;
}

Route* Navigator::routeOf(const QWidget* widget) const
{
    for (const auto& r : m_stack) {
        QWidget* w = r->widget();
        if (w && (w == widget || w->isAncestorOf(widget)))
            return r.get();
    }
    return nullptr;
}

// The common end of all pushes. Returns nullptr only while the navigator is being destroyed, and
// the route passed in is then destroyed too. `notify` is false when the caller reports the change
// to the observers itself.
Route* Navigator::pushRoute(std::unique_ptr<Route> owned, bool notify)
{
    if (m_closing)
        return nullptr;
    Route* route = owned.get();
    Route* previous = currentRoute();
    route->m_navigator = this;
    // Noted before the new widget is built and shown, since that may move the focus; pop() uses it
    // to give the focus back.
    route->m_focusBefore = window()->focusWidget();
    m_stack.push_back(std::move(owned));
    if (QWidget* w = route->build()) {
        w->setParent(this);
        w->setGeometry(rect());
        // Only overlays are watched, as the filter serves the Escape key that dismisses them.
        if (route->isOverlay())
            w->installEventFilter(this);
        w->show();
        w->raise();
        // A route that chose a focus inside its widget while building keeps it.
        if (!w->focusWidget())
            w->setFocus(Qt::OtherFocusReason);
        if (!route->isOverlay())
            animateIn(w);
    }
    // Has to follow animateIn(): the effect set there is the sign that the page below must stay
    // visible for now.
    updateVisibility();
    if (notify)
        notifyPush(route, previous);
    Q_EMIT routesChanged();
    return route;
}

QCoro::Task<QVariant> Navigator::push(std::unique_ptr<Route> route)
{
    if (!route)
        co_return QVariant();
    Route* pushed = pushRoute(std::move(route));
    if (!pushed)
        co_return QVariant();
    // Suspends until the route ends, so the caller gets its result here however it was taken off
    // the stack.
    co_return co_await pushed->popped();
}

QCoro::Task<QVariant> Navigator::pushNamed(const QString& name, const QVariant& arguments)
{
    std::unique_ptr<Route> route = m_generator ? m_generator(RouteSettings { name, arguments }) : nullptr;
    if (!route) {
        qCWarning(lcNavigator).noquote() << "no route named" << name << "- nothing pushed";
        co_return QVariant();
    }
    co_return co_await push(std::move(route));
}

QCoro::Task<QVariant> Navigator::pushReplacementNamed(
    const QString& name, const QVariant& arguments, const QVariant& result)
{
    std::unique_ptr<Route> route = m_generator ? m_generator(RouteSettings { name, arguments }) : nullptr;
    if (!route) {
        qCWarning(lcNavigator).noquote() << "no route named" << name << "- nothing replaced";
        co_return QVariant();
    }
    co_return co_await pushReplacement(std::move(route), result);
}

QCoro::Task<QVariant> Navigator::pushReplacement(std::unique_ptr<Route> route, const QVariant& result)
{
    if (!route || m_closing)
        co_return QVariant();
    // Taken off first, so that pushRoute() sees the route below as the previous one. With an empty
    // stack there is nothing to replace, and the push is reported as a plain one.
    std::unique_ptr<Route> old = m_stack.empty() ? nullptr : takeRoute(m_stack.size() - 1);
    // A replacement is reported as such, not as a push over the route below.
    Route* pushed = pushRoute(std::move(route), !old);
    if (old) {
        old->complete(result);
        const auto observers = m_observers;
        for (NavigatorObserver* o : observers)
            o->didReplace(pushed, old.get());
        // No fade: the old page would be raised over the one that has just come.
        dispose(std::move(old), false);
    }
    co_return co_await pushed->popped();
}

QCoro::Task<QVariant> Navigator::pushNamedAndRemoveUntil(
    const QString& name, const RoutePredicate& keep, const QVariant& arguments)
{
    std::unique_ptr<Route> route = m_generator ? m_generator(RouteSettings { name, arguments }) : nullptr;
    if (!route) {
        qCWarning(lcNavigator).noquote() << "no route named" << name << "- nothing pushed";
        co_return QVariant();
    }
    co_return co_await pushAndRemoveUntil(std::move(route), keep);
}

QCoro::Task<QVariant> Navigator::pushAndRemoveUntil(std::unique_ptr<Route> route, const RoutePredicate& keep)
{
    if (!route || m_closing)
        co_return QVariant();
    // The new route goes on before the others leave, so the stack is never empty in between.
    Route* pushed = pushRoute(std::move(route));
    // Remove from just below the new route downwards until a route is kept.
    while (m_stack.size() > 1) {
        // With A, B, C below the new D and `keep` accepting A: index 2 removes C, index 1 removes
        // B, index 0 is A and ends the loop. Without a `keep` all three go.
        const size_t below = m_stack.size() - 2;
        if (keep && keep(*m_stack[below]))
            break;
        std::unique_ptr<Route> removed = takeRoute(below);
        removed->complete({});
        notifyRemove(removed.get(), below > 0 ? m_stack[below - 1].get() : nullptr);
        dispose(std::move(removed), false);
    }
    // Needed again after the removals: when the new route is an overlay, the page kept further
    // down has become the topmost page and must be shown.
    updateVisibility();
    Q_EMIT routesChanged();
    co_return co_await pushed->popped();
}

// Never takes the last route: with one left it returns false and changes nothing. It does not ask
// the route's willPop(); maybePop() does that.
bool Navigator::pop(const QVariant& result)
{
    if (m_stack.size() <= 1)
        return false;
    std::unique_ptr<Route> route = takeRoute(m_stack.size() - 1);
    route->complete(result);
    Route* revealed = currentRoute();
    // Before the focus is handed back, because focusAfterPop() accepts only a control that is
    // visible, and the revealed page may still be hidden.
    updateVisibility();
    if (revealed && revealed->widget())
        focusAfterPop(revealed, route->m_focusBefore);
    notifyPop(route.get(), revealed);
    // Comes after the observers, which are given the bare pointer; from here on the route deletes
    // itself.
    dispose(std::move(route), true);
    Q_EMIT routesChanged();
    return true;
}

QCoro::Task<bool> Navigator::maybePop(QVariant result)
{
    // The wait for willPop() can last, for instance while the user is being asked, and the
    // navigator or the route may go meanwhile; both are held so that this shows.
    QPointer<Navigator> self(this);
    QPointer<Route> top = currentRoute();
    if (!top)
        co_return false;
    // As for Escape and a tap on its barrier.
    if (top->isOverlay() && !top->barrierDismissible())
        co_return false;
    const bool allowed = co_await top->willPop();
    // Everything is checked anew after the wait: a route pushed on top meanwhile must not be
    // popped by an answer given for the one below.
    if (!self || !top || !allowed || !isCurrent(top) || m_stack.size() <= 1)
        co_return false;
    co_return pop(result);
}

// Finds the innermost navigator, starting with `widget` itself, that has something to pop. When
// none has, the outermost is returned, so back() still puts the question to its top route; nullptr
// means no navigator at all.
Navigator* Navigator::backTarget(const QWidget* widget)
{
    auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(widget));
    if (!nav)
        nav = of(widget);
    Navigator* outermost = nullptr;
    for (; nav; nav = of(nav)) {
        if (nav->canPop())
            return nav;
        outermost = nav;
    }
    return outermost;
}

QCoro::Task<bool> Navigator::back(const QWidget* widget)
{
    if (Navigator* nav = backTarget(widget))
        return nav->maybePop();
    return nothingToPop();
}

void Navigator::popUntil(const RoutePredicate& keep)
{
    // Stops at the last route even when `keep` refuses it. Each step is a full pop() with its own
    // notification and signal.
    while (m_stack.size() > 1 && !(keep && keep(*m_stack.back())))
        pop();
}

// Takes a route out of any place in the stack, the only remaining one included, unlike pop(). A
// pointer that is not in the stack is ignored.
void Navigator::removeRoute(Route* route)
{
    for (size_t i = 0; i < m_stack.size(); ++i) {
        if (m_stack[i].get() != route)
            continue;
        std::unique_ptr<Route> removed = takeRoute(i);
        removed->complete({});
        notifyRemove(removed.get(), i > 0 ? m_stack[i - 1].get() : nullptr);
        dispose(std::move(removed), false);
        updateVisibility();
        Q_EMIT routesChanged();
        return;
    }
}

// Hands the route at `index`, which must be valid, over to the caller. The filter goes with it, so
// that an overlay still fading out no longer answers Escape.
std::unique_ptr<Route> Navigator::takeRoute(size_t index)
{
    std::unique_ptr<Route> route = std::move(m_stack[index]);
    m_stack.erase(m_stack.begin() + std::ptrdiff_t(index));
    if (route->widget())
        route->widget()->removeEventFilter(this);
    route->m_navigator = nullptr;
    return route;
}

void Navigator::dispose(std::unique_ptr<Route> route, bool animate)
{
    QWidget* w = route->widget();
    Route* r = route.release();
    if (!w || !animate || !g_animations || !isVisible()) {
        if (w)
            w->hide();
        // Deleted from the event loop, because pop() can run inside an event of the route's own
        // widget, as it does for Escape in eventFilter().
        r->deleteLater();
        return;
    }
    // The leaving widget must lie above the revealed one for its fade to be seen.
    w->raise();
    auto* effect = new QGraphicsOpacityEffect(w);
    w->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", w);
    // Three quarters of 200 ms: a route leaves in 150 ms.
    fade->setDuration(kTransitionMs * 3 / 4);
    // Just short of opaque: at exactly 1 the effect draws the page straight into the window, and an
    // opacity effect inside the page (a video's controls) then asks for a second painter on the
    // window's buffer, which Qt refuses ("one painter at a time"). Below 1 it draws through a
    // buffer of its own, where the inner effect has the device to itself.
    fade->setStartValue(kFadingStartOpacity);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, w, [w] { w->hide(); });
    // The route goes with the fade, whether it ran to its end or was stopped: its widget gone
    // first (the window closing mid-fade) or its effect replaced left it to nobody otherwise.
    connect(fade, &QObject::destroyed, r, [r] { r->deleteLater(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::updateVisibility()
{
    // Everything from the topmost page upwards is visible; pages below it keep their state hidden.
    size_t firstVisible = 0;
    // Looks for the topmost page from the end. For page A, page B, dialog C it stops at B, so A is
    // hidden while B and C show. With overlays only, the index stays 0 and all are shown.
    for (size_t i = m_stack.size(); i-- > 0;) {
        if (!m_stack[i]->isOverlay()) {
            firstVisible = i;
            break;
        }
    }
    for (size_t i = 0; i < m_stack.size(); ++i) {
        QWidget* w = m_stack[i]->widget();
        if (!w)
            continue;
        const bool visible = i >= firstVisible;
        // A page animating in still shows the page below until its animation ends.
        const bool coveredByAnimating = i + 1 == firstVisible && m_stack[firstVisible]->widget()
            && m_stack[firstVisible]->widget()->graphicsEffect() != nullptr;
        // A graphics effect on the topmost page counts as a running entry animation, which is why
        // animateIn() removes it at the end and calls this method again.
        w->setVisible(visible || coveredByAnimating);
    }
}

void Navigator::animateIn(QWidget* widget)
{
    // The first route appears at once, as there is nothing below it to come in over.
    if (!g_animations || !isVisible() || m_stack.size() < 2)
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* group = new QParallelAnimationGroup(widget);
    auto* fade = new QPropertyAnimation(effect, "opacity");
    fade->setDuration(kTransitionMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto* slide = new QPropertyAnimation(widget, "pos");
    slide->setDuration(kTransitionMs);
    // Starts a twelfth of the height lower, 50 pixels at a height of 600, and at least 8 pixels in
    // a very low window.
    slide->setStartValue(QPoint(0, qMax(8, height() / 12)));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(fade);
    group->addAnimation(slide);
    QPointer<QWidget> guard(widget);
    connect(group, &QParallelAnimationGroup::finished, this, [this, guard] {
        if (!guard)
            return;
        // Removed before updateVisibility(), which would otherwise take the page for one still
        // coming in and leave the page below it visible.
        guard->setGraphicsEffect(nullptr);
        guard->move(0, 0);
        updateVisibility();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::focusAfterPop(Route* revealed, QWidget* before)
{
    // Back to the control that had the focus when the popped route came (the button that opened a
    // dialog), while it can still take it and no other dialog stands over it; else to the page.
    const DialogOverlay* dialog = DialogOverlay::topmost(this);
    const bool usable = before && before->window() == window() && before->isVisible() && before->isEnabled()
        && (!dialog || dialog->isAncestorOf(before));
    if (usable)
        before->setFocus(Qt::OtherFocusReason);
    else
        revealed->widget()->setFocus(Qt::OtherFocusReason);
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hidden pages are resized too, so they already fit when a pop reveals them.
    for (const auto& r : m_stack)
        if (QWidget* w = r->widget())
            w->setGeometry(rect());
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    // Escape dismisses the top overlay when its barrier may dismiss it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Route* top = currentRoute();
        // A key press reaches the overlay's own widget only after the focused control inside it
        // has left it unused, so a control can keep Escape for itself.
        if (top && top->isOverlay() && top->widget() == watched) {
            if (top->barrierDismissible())
                pop();
            // Swallowed even when the overlay may not be dismissed, so that Escape does not travel
            // on to the widgets around it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Navigator::notifyPush(Route* route, Route* previous)
{
    // Works on a copy, so an observer may add or remove observers while it is called; such a
    // change counts from the next notification on.
    const auto observers = m_observers;
    for (NavigatorObserver* o : observers)
        o->didPush(route, previous);
}

void Navigator::notifyPop(Route* route, Route* previous)
{
    const auto observers = m_observers;
    for (NavigatorObserver* o : observers)
        o->didPop(route, previous);
}

void Navigator::notifyRemove(Route* route, Route* previous)
{
    const auto observers = m_observers;
    for (NavigatorObserver* o : observers)
        o->didRemove(route, previous);
}

}
