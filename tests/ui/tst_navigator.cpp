/*
 * Drives navigators through pushes, pops, replacements and back requests, then checks the
 * resulting route stack, the calls observers saw and the values awaited pushes ended with. The
 * fixture builds a fresh navigator and an empty call log before each test run, and takes the
 * observer off before the navigator is destroyed. Small free coroutines wait on pushes and pops
 * and write the outcome where the test can poll it, since a result may arrive only once the event
 * loop runs. The later tests build windows of their own to check back keys, Tab and arrow focus,
 * Enter and the wheel with real widget events.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QCoroSignal>

#include "platform/ui/activation_keys.h"
#include "platform/ui/back_keys.h"
#include "platform/ui/drop_down_wheel.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route_observer.h"

using namespace platform;

namespace {

// The route name is also the label's text and object name, so a test can find a shown page with
// findChild<QLabel*>(name).
std::unique_ptr<Route> page(const QString& name, Route::Kind kind = Route::Kind::Page)
{
    // The name is captured by value because the route keeps the builder after this function's
    // argument has gone.
    return std::make_unique<Route>(
        [name] {
            auto* l = new QLabel(name);
            l->setObjectName(name);
            return l;
        },
        kind, RouteSettings { name, {} });
}

// Records what the navigator reports, one line a call.
class Recorder final : public NavigatorObserver {
public:
    // In call order, so a test compares the sequence as well as the set of calls. init() empties
    // it.
    QStringList calls;
    void didPush(Route* r, Route* p) override
    {
        // A null route below is written as "-": the first push of /a gives "push /a over -".
        calls << u"push %1 over %2"_qs.arg(r->name(), p ? p->name() : u"-"_qs);
    }
    void didPop(Route* r, Route* p) override { calls << u"pop %1 to %2"_qs.arg(r->name(), p ? p->name() : u"-"_qs); }
    // The second route is left out of the line, so these tests do not pin down what is passed
    // there.
    void didRemove(Route* r, Route*) override { calls << u"remove %1"_qs.arg(r->name()); }
    // The callback gets the new route first, but the line names the old one first: "replace /b
    // with /c".
    void didReplace(Route* n, Route* o) override { calls << u"replace %1 with %2"_qs.arg(o->name(), n->name()); }
};

// Awaits a push and keeps its result (a free coroutine: a capturing lambda's frame would dangle).
QCoro::Task<> awaitPush(QCoro::Task<QVariant> push, QVariant* result, bool* done)
{
    *result = co_await std::move(push);
    *done = true;
}

// What an awaited push ended with, kept apart from the test's stack: the wait may outlive a
// test that failed before it ended.
struct PushOutcome {
    bool done = false;
    // A marker that is not null, so a push that ended with a null result can be told from one that
    // never wrote here.
    QVariant result = u"unset"_qs;
};

// The shared pointer is taken by value, so the coroutine's frame holds a share of the outcome for
// as long as it waits.
QCoro::Task<> awaitPushInto(QCoro::Task<QVariant> push, std::shared_ptr<PushOutcome> outcome)
{
    outcome->result = co_await std::move(push);
    // Set after the result, so whoever sees done can read the final result.
    outcome->done = true;
}

// A page that holds a navigator of its own, as a tab of the dashboard does.
std::unique_ptr<Route> pageWithNavigator(const QString& name, QPointer<Navigator>* inner)
{
    // The pointer behind inner is written when the builder runs, so it must still exist when the
    // route is pushed.
    return std::make_unique<Route>(
        [name, inner] {
            auto* host = new QWidget;
            host->setObjectName(name);
            // A child of the host: deleting the page deletes this navigator too, and the caller's
            // QPointer then turns null.
            auto* nav = new Navigator(host);
            nav->resize(200, 200);
            // A first route, such as /dashboard/start, gives a dialog pushed later something to
            // lie over.
            nav->push(page(name + u"/start"_qs));
            *inner = nav;
            return host;
        },
        Route::Kind::Page, RouteSettings { name, {} });
}

// Both pointers are written when the pop is decided, perhaps much later, so the caller must keep
// the variables alive until done is true.
QCoro::Task<> awaitPop(QCoro::Task<bool> back, bool* popped, bool* done)
{
    *popped = co_await std::move(back);
    *done = true;
}

// Being a free coroutine, it keeps its own copy of allow in its frame and needs nothing of the
// will-pop lambda that called it.
QCoro::Task<bool> answer(bool allow)
{
    co_return allow;
}

// A will-pop that decides only once `gate` is triggered, as a page that asks the student first.
// (Not a timer: the private tag of QTimer::timeout reaches the queued resume as a null reference.)
QCoro::Task<bool> allowWhenOpened(QAction* gate)
{
    // Suspends here until the action is triggered, so the test picks the moment of the decision.
    // The action must outlive the wait.
    co_await qCoro(gate, &QAction::triggered);
    co_return true;
}

// A control that takes Escape for itself (a completion list, an editor that cancels its edit).
class EscapeTaker final : public QLineEdit {
public:
    // Lets a test prove the key really reached this control, and not merely that no page was
    // closed.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            // An accepted key goes no further up the parents, so a handler above this control does
            // not get it by propagation.
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// Logs bare callback names, which is enough because it is subscribed to a single route.
class Aware final : public RouteAware {
public:
    QStringList calls;
    void didPush() override { calls << u"didPush"_qs; }
    void didPop() override { calls << u"didPop"_qs; }
    void didPushNext() override { calls << u"didPushNext"_qs; }
    void didPopNext() override { calls << u"didPopNext"_qs; }
};

}

// Qt Test calls init() and cleanup() around each test function, and around each data row of those
// with a _data() partner, so rows share no stack or log.
class TstNavigator final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void operations_data();
    void operations();
    void pushResultArrivesOnPop();
    void awaitedRoutesEndWithTheirNavigator_data();
    void awaitedRoutesEndWithTheirNavigator();
    void aRouteFadingOutGoesWithItsNavigator();
    void unknownNameShowsNothingNew();
    void maybePopHonoursVeto();
    void maybePopKeepsItsResultWhileThePageDecides();
    void backRequests_data();
    void backRequests();
    void backRequestOnAnOverlay_data();
    void backRequestOnAnOverlay();
    void backKeys_data();
    void backKeys();
    void coveredPagesKeepStateHidden();
    void overlaysLeaveThePageVisibleAndEscapeDismisses();
    void routeAwareCalls();
    void tabFollowsReadingOrder();
    void tabStaysInsideAnOpenDialog();
    void arrowsMoveTheFocusTheirWay_data();
    void arrowsMoveTheFocusTheirWay();
    void arrowsBringTheFocusIntoView();
    void enterActivatesTheFocusedButton();
    void wheelOverAClosedDropDownScrollsThePage();

private:
    // Null after a test that destroyed it itself, which is why cleanup() checks before use.
    std::unique_ptr<Navigator> m_nav;
    // Declared after the navigator and so destroyed before it. cleanup() must therefore have taken
    // it off the navigator by then.
    Recorder m_recorder;
};

void TstNavigator::init()
{
    // A static switch that outlasts one navigator. Setting it here also undoes the test that turns
    // animations on.
    Navigator::setAnimationsEnabled(false);
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(400, 300);
    // Names with a leading slash get a labelled page and others get no route. That is how
    // "vle-browser" becomes an unknown name.
    m_nav->setRouteGenerator([](const RouteSettings& s) -> std::unique_ptr<Route> {
        if (!s.name.startsWith(u'/'))
            return nullptr;
        return page(s.name);
    });
    m_recorder.calls.clear();
    m_nav->addObserver(&m_recorder);
    // Without a shown navigator its pages could not be visible, and the isVisible() checks would
    // fail.
    m_nav->show();
}

void TstNavigator::cleanup()
{
    // Taken off first, so that tearing down the navigator makes no calls into the recorder.
    if (m_nav)
        m_nav->removeObserver(&m_recorder);
    m_nav.reset();
}

// Each script holds steps split by semicolons, each an operation and perhaps a route name. The
// stack is listed bottom to top, and the calls are the recorder's lines in order.
void TstNavigator::operations_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("push") << u"push /a; push /b"_qs << QStringList { u"/a"_qs, u"/b"_qs }
                          << QStringList { u"push /a over -"_qs, u"push /b over /a"_qs };
    QTest::newRow("pop") << u"push /a; push /b; pop"_qs << QStringList { u"/a"_qs }
                         << QStringList { u"push /a over -"_qs, u"push /b over /a"_qs, u"pop /b to /a"_qs };
    // The refused pop leaves no line in the log: observers hear only of the push.
    QTest::newRow("last route stays") << u"push /a; pop"_qs << QStringList { u"/a"_qs }
                                      << QStringList { u"push /a over -"_qs };
    QTest::newRow("replace") << u"push /a; push /b; replace /c"_qs << QStringList { u"/a"_qs, u"/c"_qs }
                             << QStringList { u"push /a over -"_qs, u"push /b over /a"_qs, u"replace /b with /c"_qs };
    // The new route is pushed first, over /b, and only then do the old ones go, from the top down.
    // The stack is thus not empty in between.
    QTest::newRow("remove until none") << u"push /a; push /b; clear /login"_qs << QStringList { u"/login"_qs }
                                       << QStringList { u"push /a over -"_qs, u"push /b over /a"_qs,
                                              u"push /login over /b"_qs, u"remove /b"_qs, u"remove /a"_qs };
    // The predicate picks the route to stop at, which is kept: /c and /b are removed, while /a
    // stays under /d.
    QTest::newRow("remove until /a") << u"push /a; push /b; push /c; until-a /d"_qs
                                     << QStringList { u"/a"_qs, u"/d"_qs }
                                     << QStringList { u"push /a over -"_qs, u"push /b over /a"_qs,
                                            u"push /c over /b"_qs, u"push /d over /c"_qs, u"remove /c"_qs,
                                            u"remove /b"_qs };
}

void TstNavigator::operations()
{
    QFETCH(QString, script);
    QFETCH(QStringList, stack);
    QFETCH(QStringList, calls);
    for (const QString& step : script.split(u';')) {
        // Splitting "push /a; pop" leaves a space before "pop". Without trimming, the first word
        // would be empty and the step would match no operation.
        const QStringList words = step.trimmed().split(u' ');
        // value() gives an empty string where a word is missing, so "pop" needs no argument.
        const QString op = words.value(0), arg = words.value(1);
        // The tasks returned by the pushes are dropped, as this test looks only at the stack and
        // the log.
        if (op == u"push")
            m_nav->pushNamed(arg);
        else if (op == u"pop")
            m_nav->pop();
        else if (op == u"replace")
            m_nav->pushReplacementNamed(arg);
        else if (op == u"clear")
            m_nav->pushNamedAndRemoveUntil(arg, removeAllRoutes);
        else if (op == u"until-a")
            m_nav->pushNamedAndRemoveUntil(arg, [](const Route& r) { return r.name() == u"/a"; });
    }
    QCOMPARE(m_nav->routeNames(), stack);
    QCOMPARE(m_recorder.calls, calls);
    // The last name in the list is the top of the stack.
    QCOMPARE(m_nav->currentRouteName(), stack.last());
}

void TstNavigator::pushResultArrivesOnPop()
{
    // A route underneath is needed, because the last one on the stack cannot be popped.
    m_nav->pushNamed(u"/home"_qs);
    QVariant result;
    bool done = false;
    // The coroutine runs up to its wait and returns here, so the pop below can happen in the same
    // function.
    awaitPush(m_nav->pushNamed(u"/dialog"_qs), &result, &done);
    QVERIFY(!done);
    QVERIFY(m_nav->pop(42));
    QTRY_VERIFY(done);
    QCOMPARE(result.toInt(), 42);

    // A replaced route completes with the replacement's result.
    bool replacedDone = false;
    QVariant replacedResult;
    awaitPush(m_nav->pushNamed(u"/b"_qs), &replacedResult, &replacedDone);
    // The empty braces are the new route's arguments. The third value goes to whoever awaited /b,
    // not to /c.
    m_nav->pushReplacementNamed(u"/c"_qs, {}, u"swapped"_qs);
    QTRY_VERIFY(replacedDone);
    QCOMPARE(replacedResult.toString(), u"swapped"_qs);
}

void TstNavigator::awaitedRoutesEndWithTheirNavigator_data()
{
    QTest::addColumn<QString>("how");
    // A logout clears the root stack: the dashboard goes, and the dialog open in its tab with it.
    QTest::newRow("stack cleared") << u"clear"_qs;
    // The window closes with the dialog open.
    QTest::newRow("navigator destroyed") << u"destroy"_qs;
    // The page is removed and deleted before the event loop runs again.
    QTest::newRow("deleted at once") << u"flush"_qs;
}

// Builds a stack within a stack: the outer navigator shows /dashboard, whose own navigator shows
// the dialog. Only the outer one is then touched, so the wait on the dialog must be ended by the
// inner navigator's destruction.
void TstNavigator::awaitedRoutesEndWithTheirNavigator()
{
    QFETCH(QString, how);
    m_nav->pushNamed(u"/home"_qs);
    QPointer<Navigator> tab;
    m_nav->push(pageWithNavigator(u"/dashboard"_qs, &tab));
    QVERIFY(tab);
    auto outcome = std::make_shared<PushOutcome>();
    awaitPushInto(tab->push(page(u"dialog"_qs, Route::Kind::Overlay)), outcome);
    QCOMPARE(tab->currentRouteName(), u"dialog"_qs);

    if (how == u"clear") {
        m_nav->pushNamedAndRemoveUntil(u"/login"_qs, removeAllRoutes);
    } else if (how == u"destroy") {
        // cleanup() skips a null navigator, so the recorder has to be taken off here before the
        // reset.
        m_nav->removeObserver(&m_recorder);
        m_nav.reset();
    } else {
        m_nav->removeRoute(m_nav->currentRoute());
        // Deletes objects waiting on deleteLater() right now, without a turn of the event loop in
        // which other queued work could run first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The QPointer turns null when the inner navigator is destroyed, which shows the page was
    // really deleted and not just hidden.
    QTRY_VERIFY(!tab);
    // Whoever waited on the dialog goes on, with no result.
    QTRY_VERIFY(outcome->done);
    // Null, not the initial "unset": the wait was ended with an empty value.
    QVERIFY(outcome->result.isNull());
    // Only the "destroy" row leaves no navigator. The others still have /login or /home below, so
    // /next can be popped.
    if (m_nav) {
        // The navigator still works for the next student.
        auto next = std::make_shared<PushOutcome>();
        awaitPushInto(m_nav->pushNamed(u"/next"_qs), next);
        QVERIFY(m_nav->pop(7));
        QTRY_VERIFY(next->done);
        QCOMPARE(next->result.toInt(), 7);
    }
}

void TstNavigator::aRouteFadingOutGoesWithItsNavigator()
{
    // With animations on, the popped route can still be fading when its navigator goes. init()
    // switches them off again for the next test.
    Navigator::setAnimationsEnabled(true);
    m_nav->pushNamed(u"/a"_qs);
    m_nav->pushNamed(u"/b"_qs);
    // Taken before the pop, while /b is still the current route. It turns null once that route is
    // deleted.
    const QPointer<Route> leaving = m_nav->currentRoute();
    QVERIFY(m_nav->pop());
    // The window closes while the page fades out.
    m_nav->removeObserver(&m_recorder);
    m_nav.reset();
    QTRY_VERIFY(!leaving);
}

void TstNavigator::unknownNameShowsNothingNew()
{
    m_nav->pushNamed(u"/a"_qs);
    // Must come before the push. It also makes the test fail if the warning is not printed.
    QTest::ignoreMessage(QtWarningMsg, "no route named vle-browser - nothing pushed");
    // waitFor() returns only when the task has ended, so this also shows that an unknown name does
    // not leave its caller waiting.
    const QVariant r = QCoro::waitFor(m_nav->pushNamed(u"vle-browser"_qs));
    QVERIFY(r.isNull());
    QCOMPARE(m_nav->routeNames(), QStringList { u"/a"_qs });
    QVERIFY(!m_nav->hasRoute(u"vle-browser"_qs));
    QVERIFY(m_nav->hasRoute(u"/a"_qs));
}

void TstNavigator::maybePopHonoursVeto()
{
    m_nav->pushNamed(u"/a"_qs);
    auto route = page(u"/form"_qs);
    // Static, so the coroutine lambda below needs no capture: captures live in the lambda object,
    // not in the coroutine's frame. Changing it changes the answer of the next request.
    static bool allow = false;
    route->setWillPop([]() -> QCoro::Task<bool> { co_return allow; });
    m_nav->push(std::move(route));
    QCOMPARE(QCoro::waitFor(m_nav->maybePop()), false);
    QCOMPARE(m_nav->currentRouteName(), u"/form"_qs);
    allow = true;
    QCOMPARE(QCoro::waitFor(m_nav->maybePop()), true);
    QCOMPARE(m_nav->currentRouteName(), u"/a"_qs);
    // The last route is never popped.
    QCOMPARE(QCoro::waitFor(m_nav->maybePop()), false);
}

void TstNavigator::maybePopKeepsItsResultWhileThePageDecides()
{
    m_nav->pushNamed(u"/a"_qs);
    QAction gate;
    auto form = page(u"/form"_qs);
    // The lambda is no coroutine itself. It only hands the action's address to a free one, so
    // nothing depends on the lambda during the wait.
    form->setWillPop([&gate] { return allowWhenOpened(&gate); });
    QVariant result;
    bool closed = false;
    awaitPush(m_nav->push(std::move(form)), &result, &closed);
    bool popped = false;
    bool done = false;
    // The result is a temporary of this statement; the page answers long after it has gone.
    awaitPop(m_nav->maybePop(QVariant(u"kept"_qs)), &popped, &done);
    // Made just after the temporary has gone, so it may take over the same memory. A result kept
    // by reference could then show this text instead of "kept".
    const QVariant unrelated(u"something else entirely"_qs);
    QVERIFY(!done);
    // Lets the waiting will-pop answer true, after which both the pop and the awaited push can
    // end.
    gate.trigger();
    QTRY_VERIFY(done);
    QVERIFY(popped);
    QVERIFY(closed);
    QCOMPARE(result.toString(), u"kept"_qs);
    QCOMPARE(unrelated.toString(), u"something else entirely"_qs);
}

void TstNavigator::backRequests_data()
{
    QTest::addColumn<bool>("routeBelowHost"); // a route under the page that holds the inner navigator
    QTest::addColumn<int>("innerRoutes");
    QTest::addColumn<bool>("innerTopRefuses");
    QTest::addColumn<QStringList>("outerAfter");
    QTest::addColumn<QStringList>("innerAfter");
    QTest::addColumn<QStringList>("asked"); // whose will-pop answered the request
    const QStringList host { u"/a"_qs, u"/host"_qs };
    // With /in1 and /in2 inside, the request takes /in2 and stops there. The outer stack keeps /a
    // and /host, and /host is not asked.
    QTest::newRow("the inner navigator goes back")
        << true << 2 << false << host << QStringList { u"/in1"_qs } << QStringList { u"/in2"_qs };
    QTest::newRow("the inner page refuses: nothing else is asked")
        << true << 2 << true << host << QStringList { u"/in1"_qs, u"/in2"_qs } << QStringList { u"/in2"_qs };
    // /in1 cannot go, being the last route inside, and is not asked. The request passes to the
    // outer navigator, where /host agrees and goes, leaving /a.
    QTest::newRow("the inner navigator has one route: the outer one goes back")
        << true << 1 << false << QStringList { u"/a"_qs } << QStringList { u"/in1"_qs } << QStringList { u"/host"_qs };
    // /host agrees, yet it remains because nothing lies under it.
    QTest::newRow("nowhere to go: the outermost route is still asked, and stays")
        << false << 1 << false << QStringList { u"/host"_qs } << QStringList { u"/in1"_qs }
        << QStringList { u"/host"_qs };
}

void TstNavigator::backRequests()
{
    QFETCH(bool, routeBelowHost);
    QFETCH(int, innerRoutes);
    QFETCH(bool, innerTopRefuses);
    QFETCH(QStringList, outerAfter);
    QFETCH(QStringList, innerAfter);
    QFETCH(QStringList, asked);
    QStringList answered;
    // Gives a route a will-pop that notes its name before answering. The list is shared by
    // reference, while name and answer are copied because the callback runs after this helper has
    // returned.
    const auto asking = [&answered](const QString& name, Route* route, bool allow) {
        route->setWillPop([&answered, name, allow] {
            answered << name;
            return answer(allow);
        });
    };
    if (routeBelowHost)
        m_nav->pushNamed(u"/a"_qs);
    // Filled in by the builder during the push of the host, hence the check before its first use.
    Navigator* inner = nullptr;
    auto host = std::make_unique<Route>(
        [&inner] {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            inner = new Navigator(holder);
            layout->addWidget(inner);
            return holder;
        },
        Route::Kind::Page, RouteSettings { u"/host"_qs, {} });
    asking(u"/host"_qs, host.get(), true);
    m_nav->push(std::move(host));
    QVERIFY(inner);
    for (int i = 1; i <= innerRoutes; ++i) {
        auto route = page(u"/in%1"_qs.arg(i));
        // Only the top inner route can refuse: with two routes and innerTopRefuses set, /in1 would
        // allow and /in2 would not.
        asking(route->name(), route.get(), !(innerTopRefuses && i == innerRoutes));
        inner->push(std::move(route));
    }
    // Just the widget the request starts from. The test gives it no keyboard focus.
    QWidget* focused = inner->currentRoute()->widget();

    // A target is expected in all rows, even where the request ends up closing nothing.
    QVERIFY(Navigator::backTarget(focused));
    QCoro::waitFor(Navigator::back(focused));
    QCOMPARE(m_nav->routeNames(), outerAfter);
    // When /host has been popped, its inner navigator goes with it, so the pointer may be read
    // only while /host is on the stack.
    if (outerAfter.contains(u"/host"_qs))
        QCOMPARE(inner->routeNames(), innerAfter);
    QCOMPARE(answered, asked);
}

void TstNavigator::backRequestOnAnOverlay_data()
{
    QTest::addColumn<bool>("barrierDismissible");
    QTest::newRow("a dialog Escape may close goes") << true;
    QTest::newRow("a dialog only its buttons close stays") << false;
}

void TstNavigator::backRequestOnAnOverlay()
{
    QFETCH(bool, barrierDismissible);
    m_nav->pushNamed(u"/a"_qs);
    auto dialog = page(u"dialog"_qs, Route::Kind::Overlay);
    dialog->setBarrierDismissible(barrierDismissible);
    m_nav->push(std::move(dialog));
    // The row's flag is also the expected answer: true means the dialog was closed, false that it
    // stayed.
    QCOMPARE(QCoro::waitFor(Navigator::back(m_nav->currentRoute()->widget())), barrierDismissible);
    QCOMPARE(m_nav->currentRouteName(), barrierDismissible ? u"/a"_qs : u"dialog"_qs);
}

void TstNavigator::backKeys_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("back");
    QTest::newRow("Escape") << u"Escape"_qs << true;
    QTest::newRow("Alt+Left") << u"Alt+Left"_qs << true;
    QTest::newRow("the keyboard's Back key") << u"Back"_qs << true;
    QTest::newRow("the mouse's back button") << u"mouse back"_qs << true;
    QTest::newRow("Escape that the focused control takes") << u"Escape taken"_qs << false;
    QTest::newRow("Left without Alt") << u"Left"_qs << false;
    QTest::newRow("a left click") << u"mouse left"_qs << false;
}

void TstNavigator::backKeys()
{
    QFETCH(QString, how);
    QFETCH(bool, back);
    // A window as the app frame is: the back keys on the frame, the navigator inside it.
    QWidget frame;
    frame.resize(400, 300);
    auto* layout = new QVBoxLayout(&frame);
    // Without margins the navigator fills the 400 by 300 frame, so the click positions used below
    // fall inside the page.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new Navigator(&frame);
    layout->addWidget(nav);
    // Owned by the frame through its parent, so it needs no variable.
    new BackKeys(&frame);
    nav->push(page(u"/home"_qs));
    QLineEdit* field = nullptr;
    EscapeTaker* taker = nullptr;
    nav->push(std::make_unique<Route>(
        [&field, &taker] {
            auto* form = new QWidget;
            auto* column = new QVBoxLayout(form);
            field = new QLineEdit(form);
            taker = new EscapeTaker;
            column->addWidget(field);
            column->addWidget(taker);
            // Pushes both fields to the top, leaving the lower part of the form empty. The clicks
            // at (200, 250) then land on the page and not in a field.
            column->addStretch(1);
            return form;
        },
        Route::Kind::Page, RouteSettings { u"/form"_qs, {} }));
    frame.show();
    frame.activateWindow();
    // Focus is given only within the active window, so the focus check below would fail without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QWidget* focused = how == u"Escape taken"_qs ? static_cast<QWidget*>(taker) : field;
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);

    // Covers both Escape rows. They differ only in which control has the focus.
    if (how.startsWith(u"Escape"))
        QTest::keyClick(focused, Qt::Key_Escape);
    else if (how == u"Alt+Left"_qs)
        QTest::keyClick(focused, Qt::Key_Left, Qt::AltModifier);
    else if (how == u"Left"_qs)
        QTest::keyClick(focused, Qt::Key_Left);
    else if (how == u"Back"_qs)
        QTest::keyClick(focused, Qt::Key_Back);
    else if (how == u"mouse back"_qs)
        QTest::mouseClick(nav->currentRoute()->widget(), Qt::BackButton, {}, QPoint(200, 250));
    else
        QTest::mouseClick(nav->currentRoute()->widget(), Qt::LeftButton, {}, QPoint(200, 250));

    // One list must hold for both outcomes: a back request leaves /home alone, anything else keeps
    // /form on top.
    QCOMPARE(nav->routeNames(), back ? QStringList { u"/home"_qs } : (QStringList { u"/home"_qs, u"/form"_qs }));
    if (how == u"Escape taken"_qs)
        QCOMPARE(taker->escapes, 1);
}

void TstNavigator::coveredPagesKeepStateHidden()
{
    // A line edit instead of the usual label, because typed text is state that would be lost if
    // the page were rebuilt.
    auto first = std::make_unique<Route>(
        [] {
            auto* e = new QLineEdit;
            e->setObjectName(u"edit"_qs);
            return e;
        },
        Route::Kind::Page, RouteSettings { u"/a"_qs, {} });
    m_nav->push(std::move(first));
    auto* edit = m_nav->findChild<QLineEdit*>(u"edit"_qs);
    edit->setText(u"typed"_qs);
    m_nav->pushNamed(u"/b"_qs);
    // The pointer is still used after this, so the covered page has to be hidden, not deleted.
    QVERIFY(!edit->isVisible());
    m_nav->pop();
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->text(), u"typed"_qs);
}

void TstNavigator::overlaysLeaveThePageVisibleAndEscapeDismisses()
{
    m_nav->pushNamed(u"/a"_qs);
    bool done = false;
    QVariant result = u"unset"_qs;
    awaitPush(m_nav->push(page(u"dialog"_qs, Route::Kind::Overlay)), &result, &done);
    auto* below = m_nav->findChild<QLabel*>(u"/a"_qs);
    auto* dialog = m_nav->findChild<QLabel*>(u"dialog"_qs);
    QVERIFY(below->isVisible());
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(done);
    // Escape closes the dialog without a value, so the awaiting caller gets null and not the
    // initial "unset".
    QVERIFY(result.isNull());
    QCOMPARE(m_nav->currentRouteName(), u"/a"_qs);

    // A barrier that may not dismiss keeps the overlay on Escape.
    auto sticky = page(u"sticky"_qs, Route::Kind::Overlay);
    sticky->setBarrierDismissible(false);
    m_nav->push(std::move(sticky));
    QTest::keyClick(m_nav->findChild<QLabel*>(u"sticky"_qs), Qt::Key_Escape);
    QCOMPARE(m_nav->currentRouteName(), u"sticky"_qs);
}

void TstNavigator::routeAwareCalls()
{
    RouteObserver observer;
    m_nav->addObserver(&observer);
    m_nav->pushNamed(u"/dashboard"_qs);
    Aware aware;
    // /dashboard is already on the stack, yet the subscriber is told didPush. That is the first
    // entry expected below.
    observer.subscribe(&aware, m_nav->currentRoute());
    m_nav->pushNamed(u"/profile"_qs);
    m_nav->pop();
    m_nav->pushNamed(u"/x"_qs);
    // Replacing /x by /y while /dashboard is covered tells it nothing: the expected list has a
    // single didPushNext for /x and a single didPopNext when /y goes.
    m_nav->pushReplacementNamed(u"/y"_qs);
    m_nav->pop();
    observer.unsubscribe(&aware);
    // Comes after unsubscribing, so it must add no call.
    m_nav->pushNamed(u"/z"_qs);
    QCOMPARE(aware.calls,
        (QStringList { u"didPush"_qs, u"didPushNext"_qs, u"didPopNext"_qs, u"didPushNext"_qs, u"didPopNext"_qs }));
    // The observer is local and the navigator outlives it, so it must be taken off before this
    // function returns.
    m_nav->removeObserver(&observer);
}

void TstNavigator::tabFollowsReadingOrder()
{
    // Created bottom-right first; Tab must still go top-left → top-right → bottom.
    QWidget root;
    root.resize(300, 200);
    auto* bottom = new QPushButton(u"bottom"_qs, &root);
    auto* right = new QLineEdit(&root);
    auto* left = new QLineEdit(&root);
    bottom->setGeometry(10, 150, 100, 30);
    right->setGeometry(160, 10, 100, 30);
    // Two pixels lower than the right field, but still read as the same row. Sorting by the top
    // edge alone would put the right field first.
    left->setGeometry(10, 12, 100, 30);
    bottom->setFocusPolicy(Qt::StrongFocus);
    ReadingOrderFocus focus(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    QCOMPARE(ReadingOrderFocus::orderedControls(&root), (QList<QWidget*> { left, right, bottom }));
    left->setFocus();
    QTest::keyClick(left, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), right);
    QTest::keyClick(right, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bottom);
    // Shift+Tab arrives as Backtab with Shift held, so both are sent.
    QTest::keyClick(bottom, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), right);
}

void TstNavigator::tabStaysInsideAnOpenDialog()
{
    QWidget root;
    root.resize(400, 300);
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new Navigator(&root);
    layout->addWidget(nav);
    ReadingOrderFocus focus(&root);
    QLineEdit* behind = nullptr;
    nav->push(std::make_unique<Route>([&behind] {
        auto* page = new QWidget;
        behind = new QLineEdit(page);
        behind->setGeometry(10, 10, 100, 30);
        return page;
    }));
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    nav->push(std::make_unique<Route>(
        [&yes, &no] {
            auto* dialog = new QWidget;
            yes = new QPushButton(u"Yes"_qs, dialog);
            no = new QPushButton(u"No"_qs, dialog);
            yes->setGeometry(100, 200, 80, 30);
            no->setGeometry(200, 200, 80, 30);
            return dialog;
        },
        Route::Kind::Overlay));
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    // The field behind the dialog is visible and could take focus. Only the open overlay keeps Tab
    // away from it.
    QVERIFY(behind->isVisible());
    yes->setFocus();
    QTest::keyClick(yes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), no);
    // From the last button Tab wraps to the first, and Backtab wraps the other way, so the focus
    // circles between the two.
    QTest::keyClick(no, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), yes);
    QTest::keyClick(yes, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), no);
    // Closed, the page below takes the focus again.
    nav->pop();
    behind->setFocus();
    // The only control on the page, so Tab comes back to it.
    QTest::keyClick(behind, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), behind);
}

void TstNavigator::enterActivatesTheFocusedButton()
{
    QWidget root;
    auto* button = new QPushButton(u"Send"_qs, &root);
    auto* field = new QLineEdit(&root);
    field->move(0, 40);
    ActivationKeys keys(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The keypad's Enter carries the keypad modifier, which must not make it count as a modified
    // Enter.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks, 2);
    // A text field keeps its own use of Enter; a modified Enter is not an activation.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, 2);
}

void TstNavigator::arrowsMoveTheFocusTheirWay_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // a b
    // field c
    // wide
    QTest::newRow("right along a row") << u"a"_qs << int(Qt::Key_Right) << u"b"_qs;
    QTest::newRow("left along a row") << u"b"_qs << int(Qt::Key_Left) << u"a"_qs;
    QTest::newRow("down into a text field") << u"a"_qs << int(Qt::Key_Down) << u"field"_qs;
    QTest::newRow("down in its column") << u"b"_qs << int(Qt::Key_Down) << u"c"_qs;
    QTest::newRow("down to a wide control below") << u"c"_qs << int(Qt::Key_Down) << u"wide"_qs;
    // The wide button spans x from 10 to 260, over both field and c, which share the row at y 60.
    // With both equally near, the earlier in reading order wins.
    QTest::newRow("up from a wide control: the nearest, first in reading order")
        << u"wide"_qs << int(Qt::Key_Up) << u"field"_qs;
    QTest::newRow("left into a text field") << u"c"_qs << int(Qt::Key_Left) << u"field"_qs;
    // The arrow belongs to the text cursor here, so the focus stays although c lies to the right.
    QTest::newRow("a text field keeps its arrows") << u"field"_qs << int(Qt::Key_Right) << u"field"_qs;
    QTest::newRow("a text field keeps Down too") << u"field"_qs << int(Qt::Key_Down) << u"field"_qs;
    QTest::newRow("nothing above") << u"a"_qs << int(Qt::Key_Up) << u"a"_qs;
    // A button would otherwise hand the focus on in the order the widgets were made.
    QTest::newRow("nothing to the right") << u"b"_qs << int(Qt::Key_Right) << u"b"_qs;
}

void TstNavigator::arrowsMoveTheFocusTheirWay()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QWidget root;
    root.resize(300, 220);
    // Made in another order than they are read.
    auto* wide = new QPushButton(u"wide"_qs, &root);
    auto* c = new QPushButton(u"c"_qs, &root);
    auto* field = new QLineEdit(u"text"_qs, &root);
    auto* b = new QPushButton(u"b"_qs, &root);
    auto* a = new QPushButton(u"a"_qs, &root);
    const QList<QPair<QWidget*, QRect>> layout { { a, QRect(10, 10, 100, 30) }, { b, QRect(160, 10, 100, 30) },
        { field, QRect(10, 60, 100, 30) }, { c, QRect(160, 60, 100, 30) }, { wide, QRect(10, 150, 250, 30) } };
    for (const auto& [widget, geometry] : layout) {
        // The buttons are named after their text. The line edit gets its name separately, as its
        // content is "text" and the rows call it "field".
        widget->setObjectName(
            qobject_cast<QPushButton*>(widget) ? static_cast<QPushButton*>(widget)->text() : u"field"_qs);
        widget->setGeometry(geometry);
        // Makes the controls focusable by keyboard whatever the platform's default for buttons is.
        widget->setFocusPolicy(Qt::StrongFocus);
    }
    ReadingOrderFocus focus(&root);
    root.show();
    QVERIFY(QTest::qWaitForWindowActive(&root));
    auto* start = root.findChild<QWidget*>(from);
    start->setFocus();
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void TstNavigator::arrowsBringTheFocusIntoView()
{
    QScrollArea area;
    area.resize(200, 150);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 10; ++i) {
        buttons << new QPushButton(QString::number(i), column);
        buttons.last()->setFocusPolicy(Qt::StrongFocus);
        // Ten rows of 40 pixels need at least 400, far more than the 150 of the area, so the later
        // buttons start out of view.
        buttons.last()->setFixedHeight(40);
        rows->addWidget(buttons.last());
    }
    area.setWidget(column);
    area.setWidgetResizable(true);
    ReadingOrderFocus focus(&area);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    buttons.first()->setFocus();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // One row a key press: six presses from button 0 end at button 6, whose top is at least 240
    // pixels down the column.
    QCOMPARE(QApplication::focusWidget(), buttons.at(6));
    // The button's rectangle in viewport coordinates, so the check below asks for the whole button
    // to be in view, not just a part.
    const QRect shown(buttons.at(6)->mapTo(area.viewport(), QPoint()), buttons.at(6)->size());
    QVERIFY(area.viewport()->rect().contains(shown));
    QVERIFY(area.verticalScrollBar()->value() > 0);
}

// Two notches of the wheel over a closed drop-down in a page that scrolls, as a mouse sends them.
void TstNavigator::wheelOverAClosedDropDownScrollsThePage()
{
    QScrollArea area;
    area.resize(300, 200);
    auto* page = new QWidget;
    // Six times the height of the area, so there is room to scroll for both notches.
    page->setFixedSize(280, 1200);
    auto* box = new QComboBox(page);
    box->addItems({ u"Select leave type"_qs, u"Family Emergency"_qs, u"Sick"_qs });
    box->setGeometry(10, 40, 200, 30);
    area.setWidget(page);
    DropDownWheel wheel(&area);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    for (int notch = 0; notch < 2; ++notch) {
        // Relative to the box and inside its 200 by 30 pixels, so the pointer is over the closed
        // drop-down.
        const QPointF at(20, 15);
        // An angle of -120 is one notch downwards. Taken by the box, two of them would move the
        // choice from 0 to 2.
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // As the window system delivers it (sendEvent() would make it a synthesized one, which
        // goes to the box alone).
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(box, &event);
    }
    // Still the first entry, chosen when the items were added, while the page below has moved.
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(area.verticalScrollBar()->value() > 0);
    // Chosen as a student chooses: from the list.
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    // The list opens on entry 0, so one Down and Return choose entry 1: the box stays usable by
    // keyboard.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentIndex(), 1);
}

QTEST_MAIN(TstNavigator)
#include "tst_navigator.moc"
