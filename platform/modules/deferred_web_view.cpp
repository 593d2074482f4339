/*
 * Lets a web view be used before its engine module has loaded. A placeholder widget starts a
 * coroutine that loads the module, prepares the environment and the window, and then puts the
 * engine's view inside itself, giving way to the event loop between these steps. Calls made
 * meanwhile are queued and replayed in order on the real view; getters answer from remembered
 * values or with empty ones. If the module cannot be loaded, a label takes the view's place and
 * later calls are dropped. The same steps, short of making a view, can be run ahead of time to
 * warm up the engine.
 */
#include "platform/modules/deferred_web_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QVBoxLayout>

#include <coroutine>
#include <deque>

#include "platform/engine/bench_mark.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/text_style.h"

Q_LOGGING_CATEGORY(lcDeferredWebView, "velmora.platform.webview.deferred")

namespace platform {

namespace {

// The heavy steps of first web views (starting the engine, making a view) take turns: one step in
// each turn of the event loop, whichever view it is for, so that the window's own events (a
// repaint, a window manager's ping) are handled between any two of them.
class Turns {
public:
    static Turns& instance()
    {
        static Turns turns;
        return turns;
    }

    struct Wait {
        // Suspends even when nobody else is waiting, so the step after a co_await runs from a
        // fresh event rather than in the caller's stack.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { instance().enqueue(handle); }
        void await_resume() const noexcept { }
    };

private:
    void enqueue(std::coroutine_handle<> handle)
    {
        m_waiting.push_back(handle);
        // At most one event is posted at a time; while one is outstanding, newcomers only join the
        // queue.
        if (!m_scheduled)
            schedule();
    }

    // Events posted while the event loop hands out posted events wait for its next turn.
    void schedule()
    {
        m_scheduled = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                m_scheduled = false;
                const std::coroutine_handle<> next = m_waiting.front();
                m_waiting.pop_front();
                // The next turn is posted before this step runs, and the handle is already off the
                // queue, because the resumed step may enqueue itself again. With A and B waiting,
                // A runs first, its next step lines up behind B, and the order is A, B, A.
                if (!m_waiting.empty())
                    schedule();
                next.resume();
            },
            Qt::QueuedConnection);
    }

    std::deque<std::coroutine_handle<>> m_waiting;
    bool m_scheduled = false;
};

Turns::Wait nextTurn()
{
    return {};
}

// The window that will show the views changes to composing through OpenGL in a turn of its own (Qt
// makes its native window anew for that), not in the one that makes the engine's view.
QCoro::Task<> prepareWindow(WebViewFactory* factory, QPointer<QWidget> window)
{
    // The extra turn is spent only when the factory returns true. A window that is null or already
    // destroyed skips the step altogether.
    if (!window || !factory->prepareWindow(window))
        co_return;
    co_await nextTurn();
}

// The environment is taken by value and the window as a QPointer, since both are used after
// suspensions, when the caller has returned and the window may be gone.
QCoro::Task<> startEnvironment(WebEnvironment environment, QPointer<QWidget> window)
{
    WebViewFactory* factory = co_await ModuleLoader::loadWebViewFactory();
    if (!factory)
        co_return;
    benchMark("web_module_loaded");
    co_await nextTurn();
    factory->prepareEnvironment(environment);
    benchMark("web_environment_ready");
    co_await nextTurn();
    co_await prepareWindow(factory, window);
}

}

void prepareWebViews(WebEnvironment environment, QWidget* within)
{
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    // Nothing is started when the module is already loaded or does not exist.
    if (!ModuleLoader::isWebViewLoaded() && ModuleLoader::hasWebViewModule())
        startEnvironment(environment, within ? within->window() : nullptr);
}

// Gives the engine's own view when the module is loaded, nullptr when there is no module, and
// otherwise a deferred view that fills itself in later. A caller must handle nullptr, but a module
// that fails to load shows up only inside the deferred view.
WebView* makeWebView(QWidget* parent, WebEnvironment environment)
{
    if (ModuleLoader::isWebViewLoaded())
        return ModuleLoader::webViewFactory()->createWebView(parent, environment);
    // A missing module is known at once; a broken one only once it has been tried.
    if (!ModuleLoader::hasWebViewModule()) {
        ModuleLoader::webViewFactory(); // says why in lastError()
        return nullptr;
    }
    return new DeferredWebView(environment, parent);
}

QLabel* makeMissingEngineLabel(QWidget* parent)
{
    auto* label = new QLabel(missingEngineText, parent);
    label->setObjectName(QStringLiteral("webViewMissing"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    TextStyle { {}, 400, 14, QColor(0x61, 0x61, 0x61), false }.applyTo(label);
    return label;
}

DeferredWebView::DeferredWebView(WebEnvironment environment, QWidget* parent)
    : WebView(parent)
    , m_environment(environment)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Comes after the layout is set, because the coroutine begins running inside this call and
    // adds its widgets to layout().
    becomeEngineView();
}

DeferredWebView::~DeferredWebView() = default;

QCoro::Task<> DeferredWebView::becomeEngineView()
{
    // Lives in the coroutine's frame, not in the widget, so it can still be asked after the widget
    // is deleted. It must be checked after each co_await before a member is touched.
    QPointer self(this);
    WebViewFactory* factory = co_await ModuleLoader::loadWebViewFactory();
    if (!self)
        co_return;
    if (!factory) {
        qCWarning(lcDeferredWebView).noquote() << "no web view:" << ModuleLoader::lastError();
        m_pending.clear();
        // Once set, this makes onEngineView discard further calls and evaluateScript answer
        // straight away.
        m_failed = makeMissingEngineLabel(this);
        layout()->addWidget(m_failed);
        co_return;
    }
    // For the benchmarks, the first web view's steps (bench/bench.py prints them phase by phase).
    benchMark("web_module_loaded");
    co_await nextTurn();
    // The view may already exist here: adoptWindow can make it while this coroutine waits, and a
    // second one must not be created.
    if (!self || m_view)
        co_return;
    factory->prepareEnvironment(m_environment);
    benchMark("web_environment_ready");
    co_await nextTurn();
    if (!self || m_view)
        co_return;
    // A view without a parent window is its own window(); null is passed then and the window step
    // is skipped. The window is looked up only now, so a change of parent during the load is taken
    // into account.
    co_await prepareWindow(factory, window() != this ? window() : nullptr);
    if (!self || m_view)
        co_return;
    makeEngineView(*factory);
    benchMark("web_view_made");
}

void DeferredWebView::makeEngineView(WebViewFactory& factory)
{
    m_view = factory.createWebView(this, m_environment);
    m_view->setObjectName(QStringLiteral("engineWebView"));
    layout()->addWidget(m_view);
    // Focus given to this widget goes on to the engine's view, where the keys are needed.
    setFocusProxy(m_view);
    // Every signal of the module's view is this view's.
    const QMetaObject& meta = WebView::staticMetaObject;
    // Starting at methodOffset() leaves out the signals inherited from QWidget and QObject, such
    // as destroyed(). The connections are made before the replay, so signals raised by the
    // replayed calls are passed on too.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            connect(m_view, method, this, method);
    }
    std::vector<std::function<void(WebView&)>> pending;
    // m_view is already set, so a call that leads back into onEngineView goes straight to the view
    // and does not grow the list being walked.
    pending.swap(m_pending);
    for (const std::function<void(WebView&)>& call : pending)
        call(*m_view);
}

// Runs the call now, queues it, or drops it after a failed load. Queued calls run after the caller
// has returned, so they must capture their arguments by value, as the callers below do.
void DeferredWebView::onEngineView(std::function<void(WebView&)> call)
{
    if (m_view)
        call(*m_view);
    else if (!m_failed)
        m_pending.push_back(std::move(call));
}

void DeferredWebView::load(const QUrl& url)
{
    // Remembered so that url() has an answer while the load is still queued.
    m_url = url;
    onEngineView([url](WebView& v) { v.load(url); });
}

void DeferredWebView::load(const QUrl& url, const QList<Header>& headers)
{
    m_url = url;
    onEngineView([url, headers](WebView& v) { v.load(url, headers); });
}

void DeferredWebView::setHtml(const QString& html, const QUrl& baseUrl)
{
    m_url = baseUrl;
    onEngineView([html, baseUrl](WebView& v) { v.setHtml(html, baseUrl); });
}

void DeferredWebView::reload()
{
    onEngineView([](WebView& v) { v.reload(); });
}

bool DeferredWebView::canGoBack() const
{
    // False until the engine's view exists, even with loads already queued.
    return m_view && m_view->canGoBack();
}

void DeferredWebView::goBack()
{
    onEngineView([](WebView& v) { v.goBack(); });
}

bool DeferredWebView::canGoForward() const
{
    return m_view && m_view->canGoForward();
}

void DeferredWebView::goForward()
{
    onEngineView([](WebView& v) { v.goForward(); });
}

QUrl DeferredWebView::url() const
{
    return m_view ? m_view->url() : m_url;
}

QString DeferredWebView::title() const
{
    return m_view ? m_view->title() : QString();
}

void DeferredWebView::setSettings(const WebViewSettings& settings)
{
    m_settings = settings;
    onEngineView([settings](WebView& v) { v.setSettings(settings); });
}

WebViewSettings DeferredWebView::settings() const
{
    return m_view ? m_view->settings() : m_settings;
}

void DeferredWebView::setEngineSettings(const QJsonObject& settings)
{
    // Merged key by key, as calls may each set only some: {a:1, b:2} followed by {b:3} reads back
    // as {a:1, b:3}. The queue keeps the calls separate and replays both.
    for (auto it = settings.begin(); it != settings.end(); ++it)
        m_engineSettings.insert(it.key(), it.value());
    onEngineView([settings](WebView& v) { v.setEngineSettings(settings); });
}

QJsonObject DeferredWebView::engineSettings() const
{
    return m_view ? m_view->engineSettings() : m_engineSettings;
}

void DeferredWebView::setFileFolder(const QString& folder)
{
    onEngineView([folder](WebView& v) { v.setFileFolder(folder); });
}

void DeferredWebView::setNavigationFilter(NavigationFilter filter)
{
    onEngineView([filter = std::move(filter)](WebView& v) { v.setNavigationFilter(filter); });
}

void DeferredWebView::setNavigationDecision(NavigationDecision decide)
{
    onEngineView([decide = std::move(decide)](WebView& v) { v.setNavigationDecision(decide); });
}

void DeferredWebView::setRequestFilter(RequestFilter filter)
{
    onEngineView([filter = std::move(filter)](WebView& v) { v.setRequestFilter(filter); });
}

void DeferredWebView::setLoadScript(const QString& script)
{
    onEngineView([script](WebView& v) { v.setLoadScript(script); });
}

void DeferredWebView::setDownloadFolder(const QString& folder)
{
    onEngineView([folder](WebView& v) { v.setDownloadFolder(folder); });
}

bool DeferredWebView::adoptWindow(qint64 windowId)
{
    // Windows are opened by the pages of the module's views: once the module is there, this view
    // takes its own view now rather than in a later turn.
    if (!m_view && !m_failed && ModuleLoader::isWebViewLoaded())
        makeEngineView(*ModuleLoader::webViewFactory());
    // The answer is needed at once, so this call cannot be queued. If the view was made just
    // above, the queued calls have already been replayed on it before it takes the window.
    return m_view && m_view->adoptWindow(windowId);
}

void DeferredWebView::setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password)
{
    onEngineView([challenge, user, password](WebView& v) { v.setCredentials(challenge, user, password); });
}

void DeferredWebView::answerPermission(const QUrl& origin, WebPermission permission, bool granted)
{
    onEngineView([origin, permission, granted](WebView& v) { v.answerPermission(origin, permission, granted); });
}

QImage DeferredWebView::screenshot()
{
    return m_view ? m_view->screenshot() : QImage();
}

void DeferredWebView::pause()
{
    onEngineView([](WebView& v) { v.pause(); });
}

void DeferredWebView::resume()
{
    onEngineView([](WebView& v) { v.resume(); });
}

QList<QNetworkCookie> DeferredWebView::cookies() const
{
    return m_view ? m_view->cookies() : QList<QNetworkCookie>();
}

void DeferredWebView::registerScriptHandler(const QString& name)
{
    // Keeps its place among the queued calls: a handler registered before load() also reaches the
    // engine's view before it.
    onEngineView([name](WebView& v) { v.registerScriptHandler(name); });
}

void DeferredWebView::runPageScript(const QString& script)
{
    onEngineView([script](WebView& v) { v.runPageScript(script); });
}

void DeferredWebView::setFullScreenAllowed(bool allowed)
{
    onEngineView([allowed](WebView& v) { v.setFullScreenAllowed(allowed); });
}

void DeferredWebView::exitFullScreen()
{
    onEngineView([](WebView& v) { v.exitFullScreen(); });
}

void DeferredWebView::setDownloadDecision(DownloadDecision decide)
{
    onEngineView([decide = std::move(decide)](WebView& v) { v.setDownloadDecision(decide); });
}

void DeferredWebView::setPressDecision(PressDecision decide)
{
    onEngineView([decide = std::move(decide)](WebView& v) { v.setPressDecision(decide); });
}

void DeferredWebView::setZoomFixed(bool fixed)
{
    onEngineView([fixed](WebView& v) { v.setZoomFixed(fixed); });
}

void DeferredWebView::evaluateScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (m_failed) {
        // After a failed load the callback runs inside this call with an invalid QVariant, so a
        // caller must be ready for it before evaluateScript returns.
        done(QVariant());
        return;
    }
    onEngineView([script, done = std::move(done)](WebView& v) { v.evaluateScript(script, done); });
}

}
