#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <QtPlugin>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Which web environment (cookies, storage, cache, answered log-ins) a view belongs to.
enum class WebEnvironment {
    // The signed-in session's: held in memory only and dropped by endWebSession(), so that the next
    // student finds nothing of the previous one (not even HTTP credentials the engine answered).
    Session,
    // The popup views': kept on disk in the folder that start-up fixed (WebEngineSettings).
    Popup,
};

// What a page in a view may do. Applied as a whole; the defaults are the engine's usual ones.
struct WebViewSettings {
    bool javascriptEnabled = true;
    // Media starts without a click in the page.
    bool autoplayWithoutGesture = false;
    // Scripts may ask for new windows (window.open); what opens then is the view's business (by
    // default nothing does).
    bool scriptsCanOpenWindows = false;
    // The engine's own page when a load fails, instead of an empty view.
    bool errorPage = true;
    // The page's background is transparent: where the page paints nothing, the view's parent shows.
    bool transparentBackground = false;
    // CSS added after the page's own to every page the main frame shows, once its document is
    // ready (the look of scroll bars, say); empty adds none.
    QString styleSheet;

    bool operator==(const WebViewSettings&) const = default;
};

// Why the main frame's load failed.
struct WebLoadFailure {
    enum class Kind {
        Network, // no connection, a closed port, an unknown host, a time-out
        Certificate, // the server's certificate was not accepted
        Http, // the server answered with an HTTP status of 400 or above
        Other, // the engine gave up for a reason of its own (an aborted load, a refused scheme)
    };
    Kind kind = Kind::Other;
    // The HTTP status for Http, the engine's error number otherwise.
    int code = 0;
    QUrl url;
    // The engine's words, for the debug console.
    QString description;
};

class ScriptCall;

// A browser view. The implementation lives in the web-view module so that only a screen that shows
// web content pays for the web engine.
class WebView : public QWidget {
    Q_OBJECT
public:
    // Decides, before it starts, whether the main frame may go to `url` (links, scripts, redirects
    // and load() alike); a refused navigation leaves the page as it is.
    using NavigationFilter = std::function<bool(const QUrl& url)>;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void reload() = 0;
    // The page's history: whether there is a page to go back (forward) to, and going there.
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual bool canGoForward() const = 0;
    virtual void goForward() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    virtual void setSettings(const WebViewSettings& settings) = 0;
    virtual WebViewSettings settings() const = 0;
    // An empty filter lets every navigation through.
    virtual void setNavigationFilter(NavigationFilter filter) = 0;

    // A script run in every page the view shows, where the page's own scripts cannot reach it: once
    // the document is ready, again at each step of the load's progress and at its end, so that
    // what it changes stays changed while the page keeps adding to itself. Empty: none.
    virtual void setLoadScript(const QString& script) = 0;

    // Where the downloads a page starts go: into `folder`, under the name the server suggests,
    // numbered where a file of that name is there already (no file is ever replaced). Empty (the
    // default): every download is refused.
    virtual void setDownloadFolder(const QString& folder) = 0;

    // Runs `script` in the page and gives its value: none when it throws, gives no value (undefined
    // or null), the view goes away, or `timeout` passes first. The wait always ends, and the caller
    // resumes from the event loop, never inside the view's destruction: check that the view still
    // exists before touching it again.
    QCoro::Task<std::optional<QVariant>> runScript(
        QString script, std::chrono::milliseconds timeout = std::chrono::seconds(1));

    // Scripts given to runScript that have not answered yet.
    int pendingScripts() const;

    // Navigations only to http and https addresses.
    static bool isWebAddress(const QUrl& url);

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    void titleChanged(const QString& title);
    // A page asked for a new window (a link with a target, window.open) to `url` (empty when it
    // named none). No window is ever opened by the view itself; the owner decides what to do.
    void newWindowRequested(const QUrl& url);
    // The main frame's load failed; loadFinished(false) follows.
    void loadFailed(const platform::WebLoadFailure& failure);
    // A download accepted into the download folder has ended, written whole to `filePath` or not.
    void downloadFinished(const QString& filePath, bool ok);
    // A download was refused, as the view has no download folder.
    void downloadRefused(const QString& suggestedFileName);

protected:
    // The engine's half of runScript: evaluates `script` in the page and calls `done` with its value
    // (an invalid QVariant for none). `done` may be called late or never; only the first call counts.
    virtual void evaluateScript(const QString& script, std::function<void(const QVariant&)> done) = 0;

private:
    QList<std::weak_ptr<ScriptCall>> m_scripts;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual WebView* createWebView(QWidget* parent, WebEnvironment environment = WebEnvironment::Session) = 0;
    // Drops the session environment: views made from now on start in a new, empty one. Views still
    // open keep the old one until they close; it goes with the last of them.
    virtual void endSession() = 0;
};

}

#define VelmoraWebViewFactory_iid "org.velmora.platform.WebViewFactory/1.2"
Q_DECLARE_INTERFACE(platform::WebViewFactory, VelmoraWebViewFactory_iid)
