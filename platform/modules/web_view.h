#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QWidget>
#include <QtPlugin>

#include <QCoroTask>

class QMouseEvent;

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkCookieJar;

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
    // Only for a page that leaves some of its area unpainted: the engine shows nothing at all of a
    // page whose every pixel is opaque on a transparent view. Set before the view is first shown:
    // a view already drawn opaque shows black where the page then paints nothing. Otherwise the
    // page lies on white.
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

// One step of a main-frame load, as the engine reports it.
struct WebLoadingInfo {
    enum class Status { Started, Stopped, Succeeded, Failed };
    // Where the engine's error number comes from.
    enum class ErrorDomain {
        None,
        Internal, // the engine itself
        Connection, // the network (a refused or aborted connection, a cancelled load)
        Certificate, // TLS
        Http, // the HTTP exchange (not a status: see HttpStatus)
        HttpStatus, // the server's answer was an HTTP error status
        Ftp,
        Dns,
        Unknown,
    };
    // The engine's error number of a cancelled load (a refused navigation, a cancelled log-in)
    // and of an aborted connection: neither is a failure to show to the user.
    static constexpr int kCancelled = -3;
    static constexpr int kAborted = -103;

    QUrl url;
    Status status = Status::Started;
    // The load showed the engine's own error page.
    bool isErrorPage = false;
    ErrorDomain errorDomain = ErrorDomain::None;
    // The engine's (network) error number; for HttpStatus the HTTP status.
    int errorCode = 0;
    // The HTTP status of a failed answer (HttpStatus), else 0: the engine reports no status of an
    // answer that loaded.
    int httpStatus = 0;
    QString errorString;

    bool isCancellation() const
    {
        // The engine files a cancellation under its own domain, an aborted connection under the
        // network's.
        return (errorDomain == ErrorDomain::Internal || errorDomain == ErrorDomain::Connection)
            && (errorCode == kCancelled || errorCode == kAborted);
    }
};

// A navigation about to start, in the main frame or a frame.
struct WebNavigation {
    enum class Type { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
    QUrl url;
    // The address exactly as the engine has it (encoded), for comparisons on the text.
    QString urlText;
    bool isMainFrame = true;
    Type type = Type::Other;
    // The engine does not say whether a user gesture started it; a clicked link is the nearest.
};

// Levels of a page's console line.
enum class WebConsoleLevel { Info, Warning, Error };

// A request the page makes (the page itself, a frame, a script, a picture, a call...).
struct WebResourceRequest {
    QUrl url;
    // The address of the page the request is for.
    QUrl firstPartyUrl;
    // The origin that made the request.
    QUrl initiator;
    QByteArray method;
    // What the page asks for: "mainFrame", "subFrame", "stylesheet", "script", "image", "font",
    // "media", "xhr", "fetch", "ping", "object", "worker", "favicon", "navigationPreload", "other".
    QString resourceType;
    // Milliseconds since the main frame's last load began.
    double startTime = 0;
};

// A page asks for a new window (a link with a target, window.open). The owner accepts it in the
// slot; the view then keeps the window's page under windowId until a new view adopts it
// (WebView::adoptWindow) or it is discarded. Not accepted, nothing opens.
struct WebWindowRequest {
    enum class Type { Tab, BackgroundTab, Window, Dialog };
    QUrl url; // empty when the page named none
    Type type = Type::Tab;
    bool userInitiated = false;
    qint64 windowId = 0;
    bool accepted = false;
    void accept() { accepted = true; }
};

// A server asked for a user name and password (HTTP Basic/Digest).
struct WebAuthChallenge {
    QUrl url;
    QString host;
    QString realm;
    // The pair remembered for this host and realm was tried and refused (and is forgotten now).
    bool refused = false;
};

// A server's certificate that the view refused.
struct WebCertificateError {
    QUrl url;
    int code = 0; // the engine's (negative) error number
    QString description;
};

// What a page may ask to use.
enum class WebPermission {
    Notifications,
    Geolocation,
    Microphone,
    Camera,
    MicrophoneAndCamera,
    MouseLock,
    ScreenCapture,
    ScreenCaptureWithAudio,
};

// A download a page started.
struct WebDownloadRequest {
    QUrl url;
    QString suggestedFileName;
    QString mimeType;
};

class ScriptCall;

// A browser view. The implementation lives in the web-view module so that only a screen that shows
// web content pays for the web engine.
//
// Whatever a page does, the view never hands an address to another program: navigations to
// schemes other than engineSchemes() are never loaded,
// and file:// addresses only reach into the folder given to setFileFolder(). Without a navigation
// decision of the owner's (setNavigationDecision) the view's own rules refuse such navigations
// (reporting those of other programs' schemes) and the navigation filter decides the rest.
class WebView : public QWidget {
    Q_OBJECT
public:
    // Decides, before it starts, whether a navigation may go ahead (links, scripts, redirects and
    // load() alike, in the main frame and in frames); a refused navigation leaves the page as it
    // is. Asked only for addresses the view would load at all (see above); the view's own
    // setHtml() is not asked about.
    using NavigationFilter = std::function<bool(const WebNavigation& navigation)>;
    // The owner's one decision over every navigation, of every scheme and every file: true loads,
    // false refuses (the page stays as it is). See setNavigationDecision().
    using NavigationDecision = std::function<bool(const WebNavigation& navigation)>;
    // Decides whether a request of the page goes out; false blocks it. Asked after
    // resourceRequested.
    using RequestFilter = std::function<bool(const WebResourceRequest& request)>;
    using Header = std::pair<QByteArray, QByteArray>;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    virtual void load(const QUrl& url) = 0;
    // The first request carries these headers too (later ones of the page do not).
    virtual void load(const QUrl& url, const QList<Header>& headers) = 0;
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

    // The engine's page settings by name: each of QWebEngineSettings' attributes under its enum
    // name ("JavascriptEnabled": true, ...), "DefaultTextEncoding" (text) and "HttpUserAgent"
    // (text, the whole environment's: the engine keeps one for all its views). Unknown names and
    // values of another type are ignored; "LocalContentCanAccessRemoteUrls" stays off, whatever
    // is asked. engineSettings() gives every name with its value now.
    virtual void setEngineSettings(const QJsonObject& settings) = 0;
    virtual QJsonObject engineSettings() const = 0;

    // file:// addresses are loaded only from inside `folder` (and its sub-folders); empty (the
    // default) refuses every file:// address.
    virtual void setFileFolder(const QString& folder) = 0;

    // An empty filter lets every navigation through.
    virtual void setNavigationFilter(NavigationFilter filter) = 0;
    // Puts the owner's decision in place of the view's own rules and the filter: the view asks it
    // once a navigation, about every address (other programs' schemes and files anywhere included;
    // nothing is reported through externalUrlRequested then), and obeys. An address the view cannot
    // show stays unloaded even when allowed: handing one to another program is the owner's to do.
    // The view's own setHtml() is not asked about. Empty: the view's own rules and the filter.
    virtual void setNavigationDecision(NavigationDecision decide) = 0;
    // An empty filter lets every request through.
    virtual void setRequestFilter(RequestFilter filter) = 0;

    // A script run in every page the view shows, where the page's own scripts cannot reach it: once
    // the document is ready, again at each step of the load's progress and at its end, so that
    // what it changes stays changed while the page keeps adding to itself. Empty: none.
    virtual void setLoadScript(const QString& script) = 0;

    // Where the downloads a page starts go: into `folder`, under the name the server suggests,
    // numbered where a file of that name is there already (no file is ever replaced). Empty (the
    // default): the engine's download is cancelled and reported as refused (downloadRequested
    // still tells where it was, so the owner may fetch it itself).
    virtual void setDownloadFolder(const QString& folder) = 0;
    // The owner's say over each download a page starts, asked before the folder's rule (after
    // downloadRequested): the path of a new file that the engine writes itself — the one way to
    // keep a document that only the page can read, as one at a "blob:" address — or empty to leave
    // the download to the folder's rule. downloadFinished() tells when that file is written.
    using DownloadDecision = std::function<QString(const WebDownloadRequest& download)>;
    virtual void setDownloadDecision(DownloadDecision decide) = 0;

    // The owner's say over each press and release of a mouse button on the page, asked before the
    // page has it (at the engine's own drawing widget, which is made late): true keeps it from the
    // page. Empty (the default): the page has every one.
    using PressDecision = std::function<bool(const QMouseEvent& event)>;
    virtual void setPressDecision(PressDecision decide) = 0;

    // Takes over the page of a window that another view's page opened (windowRequested, accepted):
    // the view shows it from now on. False when no window is kept under that id (then the view is
    // unchanged). Meant for a view that has loaded nothing yet.
    virtual bool adoptWindow(qint64 windowId) = 0;

    // The answer to the next challenge for `challenge`'s host and realm. Remembered in memory only
    // and used once: a pair the server refuses is forgotten (the next challenge says so). The
    // owner reloads after giving it.
    virtual void setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password) = 0;

    // The answer to permissionRequested.
    virtual void answerPermission(const QUrl& origin, WebPermission permission, bool granted) = 0;

    // The view as it shows now (a null image before the page first painted).
    virtual QImage screenshot() = 0;

    // Pausing freezes a hidden page (timers, scripts, loading) and stops its media; resume()
    // lets it run again. A shown page is not frozen, only its media stop.
    virtual void pause() = 0;
    virtual void resume() = 0;

    // The environment's cookies as the engine has them (kept up to date as they change).
    virtual QList<QNetworkCookie> cookies() const = 0;
    // Those the engine would send to `url`.
    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const;
    // A new jar holding a copy of the cookies (for the owner's own requests); the caller owns it.
    QNetworkCookieJar* copyCookieJar(QObject* parent = nullptr) const;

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
    // The schemes a view shows itself, in small letters: the web's ("http", "https"), the
    // computer's ("file"), those of documents a page makes or names in place ("data", "blob",
    // "about", "javascript") and the engine's own pages ("chrome"). Every other scheme is another
    // program's, which a view never loads. The one list: every rule about what a page may show
    // asks it.
    static const QStringList& engineSchemes();
    // Whether a view shows `url` itself: of one of engineSchemes() (in any letter case), or of no
    // scheme at all (which the engine tries, and fails on).
    static bool showsItself(const QUrl& url);

Q_SIGNALS:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    // Each step of the main frame's loads, failures with their error (see also loadFailed).
    void loadingChanged(const platform::WebLoadingInfo& info);
    void urlChanged(const QUrl& url);
    void titleChanged(const QString& title);
    // A page asked for a new window. Connect directly and accept() in the slot to keep the window
    // (see WebWindowRequest); newWindowRequested follows either way.
    void windowRequested(platform::WebWindowRequest& request);
    // A page asked for a new window (a link with a target, window.open) to `url` (empty when it
    // named none). No window is ever opened by the view itself; the owner decides what to do.
    void newWindowRequested(const QUrl& url);
    // The page asked to close its window (window.close()); said once a page.
    void windowCloseRequested();
    // The main frame's load failed; loadFinished(false) follows.
    void loadFailed(const platform::WebLoadFailure& failure);
    // A navigation to an address of another program's scheme (mailto:, tel:, an app's link) was
    // refused by the view's own rules; the owner may offer to open it elsewhere.
    void externalUrlRequested(const QUrl& url);
    void consoleMessage(platform::WebConsoleLevel level, const QString& message, int line, const QString& source);
    // A request of the page (before the request filter decides on it).
    void resourceRequested(const platform::WebResourceRequest& request);
    // A server asked for a log-in that no remembered pair answered: the request was cancelled.
    // The owner may ask the user, setCredentials() and reload().
    void authenticationRequired(const platform::WebAuthChallenge& challenge);
    // A server's certificate was not accepted: the load was refused (the page is not secure).
    void certificateRejected(const platform::WebCertificateError& error);
    // A page asks to use `permission`; answerPermission() answers (unanswered, it is not granted).
    void permissionRequested(const QUrl& origin, platform::WebPermission permission);
    // A page started a download (whatever the view then does with it).
    void downloadRequested(const platform::WebDownloadRequest& download);
    // A download accepted into the download folder has ended, written whole to `filePath` or not.
    void downloadFinished(const QString& filePath, bool ok);
    // A download was refused, as the view has no download folder.
    void downloadRefused(const QString& suggestedFileName);
    // The environment's cookies changed.
    void cookiesChanged();
    // A page element went into full screen (true) or out of it, with full screen allowed.
    void fullScreenChanged(bool fullScreen);
    // The view drew a new picture of its page (said from the event loop, after the drawing).
    void frameDrawn();

    // --- Script handlers: the page's scripts call the app by name ---------------------------------
    // Makes `name` callable from the pages of this view's main frame as
    // window.appBridge.callHandler(name, ...arguments); every call arrives as scriptHandlerCalled.
    // A view that has registered none offers pages no bridge at all.
    virtual void registerScriptHandler(const QString& name) = 0;
    // Runs `script` in the page's own world, where its scripts' globals live; no value comes back.
    virtual void runPageScript(const QString& script) = 0;
    // A page element's full screen (a video player's button) fills the view, and fullScreenChanged
    // tells it; off (the default) such a request is refused.
    virtual void setFullScreenAllowed(bool allowed) = 0;
    // Takes the page's element out of full screen, as Escape in the page would.
    virtual void exitFullScreen() = 0;
    // The page stays at its own size: Ctrl with the wheel or a pinch does not zoom it.
    virtual void setZoomFixed(bool fixed) = 0;
Q_SIGNALS:
    void scriptHandlerCalled(const QString& name, const QVariantList& arguments);
    // --- end of script handlers ------------------------------------------------------------------

public:
    // A page element fills the view (fullScreenChanged's last word).
    bool elementFullScreen() const { return m_elementFullScreen; }

protected:
    // A page hands the focus on past its last field (before its first): to the next control in the
    // screen's reading order, not the next widget the window made.
    bool focusNextPrevChild(bool next) override;

    // The engine's half of runScript: evaluates `script` in the page and calls `done` with its value
    // (an invalid QVariant for none). `done` may be called late or never; only the first call counts.
    virtual void evaluateScript(const QString& script, std::function<void(const QVariant&)> done) = 0;

private:
    // It hands a page's scripts on to the view it stands in for.
    friend class DeferredWebView;

    QList<std::weak_ptr<ScriptCall>> m_scripts;
    bool m_elementFullScreen = false;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual WebView* createWebView(QWidget* parent, WebEnvironment environment = WebEnvironment::Session) = 0;
    // Makes `environment` ready for views (the first one starts the web engine itself), so that a
    // view made later starts at once.
    virtual void prepareEnvironment(WebEnvironment environment) = 0;
    // Makes the top-level `window` compose its widgets through OpenGL, as it must to show the
    // engine's views, ahead of the first of them: Qt makes the window's native window anew for
    // that, once. True when the window changed; nothing when it composes so already or is not
    // shown.
    virtual bool prepareWindow(QWidget* window) = 0;
    // Drops the session environment: views made from now on start in a new, empty one. Views still
    // open keep the old one until they close; it goes with the last of them.
    virtual void endSession() = 0;
    // Drops a window kept for adoption that no view will adopt (its tab went first).
    virtual void discardWindow(qint64 windowId) = 0;
};

}

Q_DECLARE_METATYPE(platform::WebLoadingInfo)
Q_DECLARE_METATYPE(platform::WebResourceRequest)
Q_DECLARE_METATYPE(platform::WebAuthChallenge)
Q_DECLARE_METATYPE(platform::WebCertificateError)
Q_DECLARE_METATYPE(platform::WebDownloadRequest)

#define VelmoraWebViewFactory_iid "org.velmora.platform.WebViewFactory/1.5"
Q_DECLARE_INTERFACE(platform::WebViewFactory, VelmoraWebViewFactory_iid)
