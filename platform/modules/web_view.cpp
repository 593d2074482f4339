/*
 * Implements the engine-independent half of a web view: script calls that can be awaited, cookie
 * matching, address rules and focus. runScript() starts the page's script through evaluateScript()
 * and a timer beside it, then suspends on a shared ScriptCall. The page's answer, the timer and
 * the view's destructor all end in ScriptCall::finish(), where the first one wins. The suspended
 * coroutine keeps the call alive, while the view, the timer and the callback hold weak references.
 */
#include "platform/modules/web_view.h"

#include <QCoreApplication>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <utility>

#include "platform/ui/focus_traversal.h"

namespace platform {

// One script given to runScript: answered once, by the page, the time-out or the view's end,
// whichever comes first. The waiting coroutine resumes from the event loop.
class ScriptCall {
public:
    void finish(std::optional<QVariant> value)
    {
        if (m_done)
            return;
        m_done = true;
        m_result = std::move(value);
        if (!m_waiter)
            return;
        // The handle is taken out before it is queued, so it can be resumed only once. Queuing
        // also keeps the coroutine's code from running inside the destructor's loop over
        // m_scripts.
        const std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    bool isDone() const { return m_done; }
    const std::optional<QVariant>& result() const { return m_result; }

    struct Wait {
        std::shared_ptr<ScriptCall> call;
        // A script answered before the wait began leaves no waiter to wake, so the coroutine goes
        // straight on without suspending.
        bool await_ready() const noexcept { return call->m_done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { call->m_waiter = handle; }
        std::optional<QVariant> await_resume() const { return call->m_result; }
    };

private:
    bool m_done = false;
    std::optional<QVariant> m_result;
    std::coroutine_handle<> m_waiter;
};

WebView::WebView(QWidget* parent)
    : QWidget(parent)
{
    // Connected before any owner can connect, so an owner's direct slot already reads the new
    // value from elementFullScreen().
    connect(this, &WebView::fullScreenChanged, this, [this](bool fullScreen) { m_elementFullScreen = fullScreen; });
}

WebView::~WebView()
{
    // Whatever the page still owes answers "none": nobody is left waiting on a view that is gone.
    for (const std::weak_ptr<ScriptCall>& weak : std::as_const(m_scripts))
        if (const std::shared_ptr<ScriptCall> call = weak.lock())
            call->finish(std::nullopt);
}

bool WebView::focusNextPrevChild(bool next)
{
    return ReadingOrderFocus::passFocusOn(this, next) || QWidget::focusNextPrevChild(next);
}

int WebView::pendingScripts() const
{
    int pending = 0;
    for (const std::weak_ptr<ScriptCall>& weak : m_scripts)
        if (const std::shared_ptr<ScriptCall> call = weak.lock(); call && !call->isDone())
            ++pending;
    return pending;
}

QNetworkCookieJar* WebView::copyCookieJar(QObject* parent) const
{
    auto* jar = new QNetworkCookieJar(parent);
    for (const QNetworkCookie& cookie : cookies())
        jar->insertCookie(cookie);
    return jar;
}

QList<QNetworkCookie> WebView::cookiesForUrl(const QUrl& url) const
{
    // The jar's matching of domain, path, expiry and the secure flag is the browser's.
    const std::unique_ptr<QNetworkCookieJar> jar(copyCookieJar());
    // The matches are returned by value, so they outlive the temporary jar.
    return jar->cookiesForUrl(url);
}

bool WebView::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

const QStringList& WebView::engineSchemes()
{
    static const QStringList schemes { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("about"), QStringLiteral("javascript"),
        QStringLiteral("chrome") };
    return schemes;
}

bool WebView::showsItself(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // "HTTPS" passes after lowering and a relative "page.html" passes for its empty scheme, but
    // "mailto" does not.
    return scheme.isEmpty() || engineSchemes().contains(scheme);
}

QCoro::Task<std::optional<QVariant>> WebView::runScript(QString script, std::chrono::milliseconds timeout)
{
    auto call = std::make_shared<ScriptCall>();
    // Ended calls are dropped here, on the next script, which keeps the list from growing with
    // every call.
    m_scripts.removeIf([](const std::weak_ptr<ScriptCall>& weak) {
        const std::shared_ptr<ScriptCall> c = weak.lock();
        return !c || c->isDone();
    });
    m_scripts.append(call);
    const std::weak_ptr<ScriptCall> weak = call;
    // With a timeout of 1000 ms and a page answering at 1200, the timer settles the call with none
    // and the late value is ignored.
    QTimer::singleShot(timeout, this, [weak] {
        if (const std::shared_ptr<ScriptCall> c = weak.lock())
            c->finish(std::nullopt);
    });
    evaluateScript(script, [weak](const QVariant& value) {
        const std::shared_ptr<ScriptCall> c = weak.lock();
        if (!c)
            return;
        if (!value.isValid() || value.isNull())
            c->finish(std::nullopt);
        else
            c->finish(value);
    });
    // From here on the view may go at any moment: only the call is touched.
    ScriptCall::Wait wait { call };
    std::optional<QVariant> result = co_await wait;
    co_return result;
}

}
