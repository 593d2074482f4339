/*
 * Shows web pages in a QWebEngineView and translates the engine's signals and questions into the
 * signals, decisions and filters of the program's own WebView. attachPage() ties a page to the
 * view, whether made by the constructor or opened by a page and adopted later, and puts settings
 * and scripts on it. The page then calls back into decideNavigation() and pageRequest(), whose
 * answers let a navigation or request go on. Two further paths run beside this: a check that a
 * loaded page has really been painted, and an event filter for wheel, presses, Escape and frames.
 */
#include "platform/webview/engine_web_view.h"

#include <QAbstractScrollArea>
#include <QAuthenticator>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>
#include <QWheelEvent>

#include <array>
#include <utility>

#include "platform/engine/bench_mark.h"
#include "platform/storage/inside_folder.h"
#include "platform/ui/window_keyboard_keeper.h"
#include "platform/webview/engine_page.h"
#include "platform/webview/web_channel_bridge.h"
#include "platform/webview/web_environment.h"

Q_LOGGING_CATEGORY(lcEngineWebView, "velmora.platform.webview")

namespace platform {

namespace {

// applyScripts() finds and removes its own two scripts by these names; scripts under other names
// stay on the page.
const QString kStyleSheetScript = QStringLiteral("velmora-style-sheet");
const QString kLoadScript = QStringLiteral("velmora-load-script");

// The script that adds `css` as the last style element of a page.
QWebEngineScript styleSheetScript(const QString& css)
{
    // The sheet as a JavaScript string literal: JSON's quoting is JavaScript's.
    const QByteArray quoted = QJsonDocument(QJsonArray { css }).toJson(QJsonDocument::Compact);
    // Compact JSON of a one-element array is the quoted string between brackets: ["a"] has 5
    // bytes, and taking 3 from position 1 leaves "a" with its quotes. Quotes, backslashes and line
    // breaks in the sheet arrive escaped, so they cannot end the literal.
    const QString literal = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    QWebEngineScript script;
    script.setName(kStyleSheetScript);
    // The markup has been parsed by then, so the element is appended after what the head already
    // holds. Added earlier, it would lose to equal rules of a sheet that follows it.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () { var s = document.createElement('style'); s.textContent = %1;"
                                        " (document.head || document.documentElement).appendChild(s); })();")
                             .arg(literal));
    return script;
}

// `name` in `folder`, or "name (2).ext", "name (3).ext", ... when that is taken: a download never
// replaces a file.
QString freeFilePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // Folders in a suggested name are dropped, so "a/b.pdf" becomes "b.pdf". An empty name becomes
    // "download".
    const QString fileName = name.isEmpty() ? QStringLiteral("download") : QFileInfo(name).fileName();
    QString path = dir.filePath(fileName);
    const QFileInfo info(fileName);
    // The whole suffix is kept together: "notes.tar.gz" splits into "notes" and ".tar.gz", so the
    // second copy is "notes (2).tar.gz". Without a suffix no dot is added.
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : u'.' + info.completeSuffix();
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(info.baseName() + QStringLiteral(" (") + QString::number(n) + u')' + suffix);
    return path;
}

// A failed HTTP exchange counts as a network failure here, while an answer carrying an error
// status, such as 404, is the Http kind. A domain not listed, the engine's internal one among
// them, is Other.
WebLoadFailure::Kind failureKind(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return WebLoadFailure::Kind::Network;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return WebLoadFailure::Kind::Certificate;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return WebLoadFailure::Kind::Http;
    default:
        return WebLoadFailure::Kind::Other;
    }
}

// Keeps the engine's domains apart for loadingChanged, where failureKind() folds four of them into
// one for loadFailed.
WebLoadingInfo::ErrorDomain errorDomain(QWebEngineLoadingInfo::ErrorDomain domain)
{
    using D = WebLoadingInfo::ErrorDomain;
    switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return D::None;
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return D::Internal;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return D::Connection;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return D::Certificate;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return D::Http;
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return D::Ftp;
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return D::Dns;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return D::HttpStatus;
    default:
        return D::Unknown;
    }
}

// LoadFailedStatus arrives at the default, as would a status not listed. The loadFailed signal
// does not depend on this, since onLoadingChanged() tests the engine's own status.
WebLoadingInfo::Status loadStatus(QWebEngineLoadingInfo::LoadStatus status)
{
    switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return WebLoadingInfo::Status::Started;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return WebLoadingInfo::Status::Stopped;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return WebLoadingInfo::Status::Succeeded;
    default:
        return WebLoadingInfo::Status::Failed;
    }
}

// The text becomes WebResourceRequest::resourceType, which listeners and the request filter
// receive, so changing a word here changes what they can match. Plugins count as objects and the
// three worker kinds as one; a type not listed becomes "other".
QString resourceTypeName(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        return QStringLiteral("mainFrame");
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        return QStringLiteral("subFrame");
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return QStringLiteral("stylesheet");
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
        return QStringLiteral("script");
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
        return QStringLiteral("image");
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return QStringLiteral("font");
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return QStringLiteral("media");
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        return QStringLiteral("xhr");
    case QWebEngineUrlRequestInfo::ResourceTypePing:
        return QStringLiteral("ping");
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        return QStringLiteral("object");
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return QStringLiteral("worker");
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return QStringLiteral("favicon");
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
        return QStringLiteral("navigationPreload");
    case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
        // Qt files fetch() calls here.
        return QStringLiteral("fetch");
    default:
        return QStringLiteral("other");
    }
}

struct PermissionName {
    WebPermission permission;
    QWebEnginePage::Feature feature;
};
// Read in both directions: attachPage() looks up the engine's feature to ask the owner, and
// answerPermission() looks up the permission to pass the answer back. A feature missing here is
// denied without asking.
constexpr std::array kPermissions {
    PermissionName { WebPermission::Notifications, QWebEnginePage::Notifications },
    PermissionName { WebPermission::Geolocation, QWebEnginePage::Geolocation },
    PermissionName { WebPermission::Microphone, QWebEnginePage::MediaAudioCapture },
    PermissionName { WebPermission::Camera, QWebEnginePage::MediaVideoCapture },
    PermissionName { WebPermission::MicrophoneAndCamera, QWebEnginePage::MediaAudioVideoCapture },
    PermissionName { WebPermission::MouseLock, QWebEnginePage::MouseLock },
    PermissionName { WebPermission::ScreenCapture, QWebEnginePage::DesktopVideoCapture },
    PermissionName { WebPermission::ScreenCaptureWithAudio, QWebEnginePage::DesktopAudioVideoCapture },
};

struct AttributeName {
    const char* name;
    QWebEngineSettings::WebAttribute attribute;
};
// The settings key is made from the attribute's own spelling, so key and enumerator cannot drift
// apart: AutoLoadImages gives the name "AutoLoadImages".
#define VELMORA_ATTRIBUTE(a)                                                                                           \
    AttributeName                                                                                                      \
    {                                                                                                                  \
#a, QWebEngineSettings::a                                                                                      \
    }
// This list bounds both setEngineSettings() and engineSettings(): an attribute left out can be
// neither set nor read by name there.
constexpr std::array kAttributes {
    VELMORA_ATTRIBUTE(AutoLoadImages),
    VELMORA_ATTRIBUTE(JavascriptEnabled),
    VELMORA_ATTRIBUTE(JavascriptCanOpenWindows),
    VELMORA_ATTRIBUTE(JavascriptCanAccessClipboard),
    VELMORA_ATTRIBUTE(LinksIncludedInFocusChain),
    VELMORA_ATTRIBUTE(LocalStorageEnabled),
    VELMORA_ATTRIBUTE(LocalContentCanAccessRemoteUrls),
    VELMORA_ATTRIBUTE(XSSAuditingEnabled),
    VELMORA_ATTRIBUTE(SpatialNavigationEnabled),
    VELMORA_ATTRIBUTE(LocalContentCanAccessFileUrls),
    VELMORA_ATTRIBUTE(HyperlinkAuditingEnabled),
    VELMORA_ATTRIBUTE(ScrollAnimatorEnabled),
    VELMORA_ATTRIBUTE(ErrorPageEnabled),
    VELMORA_ATTRIBUTE(PluginsEnabled),
    VELMORA_ATTRIBUTE(FullScreenSupportEnabled),
    VELMORA_ATTRIBUTE(ScreenCaptureEnabled),
    VELMORA_ATTRIBUTE(WebGLEnabled),
    VELMORA_ATTRIBUTE(Accelerated2dCanvasEnabled),
    VELMORA_ATTRIBUTE(AutoLoadIconsForPage),
    VELMORA_ATTRIBUTE(TouchIconsEnabled),
    VELMORA_ATTRIBUTE(FocusOnNavigationEnabled),
    VELMORA_ATTRIBUTE(PrintElementBackgrounds),
    VELMORA_ATTRIBUTE(AllowRunningInsecureContent),
    VELMORA_ATTRIBUTE(AllowGeolocationOnInsecureOrigins),
    VELMORA_ATTRIBUTE(AllowWindowActivationFromJavaScript),
    VELMORA_ATTRIBUTE(ShowScrollBars),
    VELMORA_ATTRIBUTE(PlaybackRequiresUserGesture),
    VELMORA_ATTRIBUTE(WebRTCPublicInterfacesOnly),
    VELMORA_ATTRIBUTE(JavascriptCanPaste),
    VELMORA_ATTRIBUTE(DnsPrefetchEnabled),
    VELMORA_ATTRIBUTE(PdfViewerEnabled),
    VELMORA_ATTRIBUTE(NavigateOnDropEnabled),
};
#undef VELMORA_ATTRIBUTE

// These two settings hold text rather than a switch, so they are handled beside the table.
const QString kTextEncoding = QStringLiteral("DefaultTextEncoding");
const QString kUserAgent = QStringLiteral("HttpUserAgent");

// How long a loaded page's picture may take to reach the view before the view is looked at.
constexpr int kPictureWaitMs = 3000;

// Whether `image` is one colour all over: the engine's empty view, or a page of nothing but its
// background. Every eighth pixel is enough for that.
bool isOneColour(const QImage& image)
{
    // A missing picture proves nothing about the view, so it counts as "not one colour" and starts
    // no recovery. The test also keeps pixel(0, 0) from reading outside an image.
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// What the page itself would paint: its background (the body's, else the root's, else the white
// canvas) and whether it has text or pictures to show over it.
const QString kPagePictureScript
    = QStringLiteral("(function () { var d = document, b = d.body;"
                     " function bg(e) { return e ? getComputedStyle(e).backgroundColor : ''; }"
                     " return JSON.stringify({ body: bg(b), root: bg(d.documentElement),"
                     " content: !!(b && b.innerText && b.innerText.trim().length)"
                     " || d.querySelectorAll('img, video, canvas, svg, iframe, embed, object').length > 0 }); })()");

// A CSS colour as the engine computes it ("rgb(255, 0, 0)", "rgba(0, 0, 0, 0)"); invalid when it
// is transparent or not one of those.
QColor cssColour(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^rgba?\(\s*(\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\s*\)$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    // A colour less than half opaque is treated as no background, so the caller looks further:
    // "rgba(0, 0, 0, 0)" gives an invalid colour, while "rgba(0, 0, 0, 0.5)" gives plain black.
    // The length test spares the "rgb(...)" form, whose absent fourth number would read as 0.
    if (!m.hasMatch() || (m.capturedLength(4) > 0 && m.captured(4).toDouble() < 0.5))
        return {};
    return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 8, which leaves room between a computed and a painted
    // colour: 255 and 247 match, 255 and 246 do not.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// setCredentials() and onAuthenticationRequired() must arrive at the same key or a stored log-in
// is not found, so the host's case and a left-out port are evened out. For https on host "Files"
// with realm "Staff" the key is "files:443", a line break, then "Staff".
QString credentialsKey(const QUrl& url, const QString& realm)
{
    return url.host().toLower() + u':' + QString::number(url.port(url.scheme() == u"https" ? 443 : 80)) + u'\n' + realm;
}

}

EngineWebView::EngineWebView(QWidget* parent, QWebEngineProfile* profile)
    : WebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to this widget goes on to the engine's view, where typing has to arrive.
    setFocusProxy(m_view);
    // The engine's drawing widget makes the window's native window anew the first time it joins it.
    if (window() != this)
        WindowKeyboardKeeper::watch(this);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        benchMark("web_load_started");
        m_sinceLoadStart.start();
        Q_EMIT loadStarted();
    });
    connect(m_view, &QWebEngineView::loadProgress, this, &WebView::loadProgress);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        // A new load outdates a picture check still waiting, as its number no longer matches.
        ++m_pictureCheck;
        // The mark set by recoverPicture() passes to the load it started, and the load after that
        // clears it. So a page is loaded again only once for a missing picture, yet the next page
        // gets its own try.
        m_reloadedForPicture = std::exchange(m_reloadingForPicture, false);
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            watchPicture(false);
    });
    connect(m_view, &QWebEngineView::urlChanged, this, &WebView::urlChanged);
    connect(m_view, &QWebEngineView::titleChanged, this, &WebView::titleChanged);
    connect(WebEnvironmentHub::of(profile), &WebEnvironmentHub::cookiesChanged, this, &WebView::cookiesChanged);
    // Started here too, so a request made before the first load still has a time to be measured
    // from.
    m_sinceLoadStart.start();
    // The engine's drawing widget: its frames and the wheel over it.
    m_view->installEventFilter(this);
    // Children made together with the view were there before the filter, so no ChildAdded comes
    // for them; later ones are caught in eventFilter().
    for (QObject* child : m_view->children())
        watchDrawing(child);
    auto* page = new EnginePage(profile);
    pageCreated(profile, page);
    attachPage(page);
}

// The order matters: m_page and the page's view are set before the engine's view takes the page,
// so what the engine asks from then on finds its owner, and setSettings() and applyScripts() at
// the end work on the new page. The page becomes a child of m_view and is destroyed with it. The
// connections have the page as sender, so they are made anew for each page.
void EngineWebView::attachPage(EnginePage* page)
{
    EnginePage* old = std::exchange(m_page, page);
    page->setParent(m_view);
    page->setView(this);
    m_view->setPage(page);
    if (old)
        old->deleteLater();
    QWebEngineSettings* s = page->settings();
    // The engine puts a link to a scheme it does not know to the navigation decision and hands
    // it, accepted, to the desktop, which starts another program; the decision refuses every such
    // link (and reports it), so it must see them all. Local pages never read from the network.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        WebWindowRequest asked;
        asked.url = request.requestedUrl();
        asked.userInitiated = request.isUserInitiated();
        switch (request.destination()) {
        case QWebEngineNewWindowRequest::InNewWindow:
            asked.type = WebWindowRequest::Type::Window;
            break;
        case QWebEngineNewWindowRequest::InNewBackgroundTab:
            asked.type = WebWindowRequest::Type::BackgroundTab;
            break;
        case QWebEngineNewWindowRequest::InNewDialog:
            asked.type = WebWindowRequest::Type::Dialog;
            break;
        default:
            asked.type = WebWindowRequest::Type::Tab;
            break;
        }
        // The number exists before the signal so that a listener can note it and later pass it to
        // adoptWindow(). `accepted` is read right after the emit, so a listener has to set it in a
        // direct call, not a queued one.
        asked.windowId = PendingWindows::nextId();
        Q_EMIT windowRequested(asked);
        if (asked.accepted) {
            // The engine wants the page now; the view that shows it comes later.
            auto* opened = new EnginePage(m_page->profile());
            pageCreated(m_page->profile(), opened);
            // Until a view adopts the page, its navigations and requests are judged by this view.
            // It must be set before openIn(), which starts the load: without an owner
            // acceptNavigationRequest() refuses the address.
            opened->setOpener(this);
            PendingWindows::keep(asked.windowId, opened);
            request.openIn(opened);
        }
        // Left unanswered, the request opens nothing.
        Q_EMIT newWindowRequested(asked.url);
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this, page] {
        if (page->takeCloseRequest())
            Q_EMIT windowCloseRequested();
    });
    connect(page, &QWebEnginePage::loadingChanged, this, &EngineWebView::onLoadingChanged);
    // The script runs on progress steps too, so it can act before the load is complete. Together
    // with the injected copy and the run at loadFinished it may run several times in one document,
    // so a load script has to bear repetition.
    connect(page, &QWebEnginePage::loadProgress, this, [this] {
        if (m_page->isLoading())
            runLoadScript();
    });
    connect(page, &QWebEnginePage::loadFinished, this, &EngineWebView::runLoadScript);
    connect(page, &QWebEnginePage::authenticationRequired, this, &EngineWebView::onAuthenticationRequired);
    connect(page, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        // Refused outright: the page is not loaded, whatever the engine's default would be.
        QWebEngineCertificateError refused = error;
        // The signal's error is const, so the rejection goes through a copy, which shares its
        // decision with the original.
        refused.rejectCertificate();
        qCDebug(lcEngineWebView).noquote() << "certificate refused:" << error.type() << error.url().host();
        Q_EMIT certificateRejected(WebCertificateError { error.url(), error.type(), error.description() });
    });
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
        [this](const QUrl& origin, QWebEnginePage::Feature feature) {
            for (const PermissionName& p : kPermissions) {
                if (p.feature != feature)
                    continue;
                // A request stays open until answerPermission() is called, so with nobody
                // connected to the signal it is denied on the spot rather than left hanging.
                if (isSignalConnected(QMetaMethod::fromSignal(&WebView::permissionRequested)))
                    Q_EMIT permissionRequested(origin, p.permission);
                else
                    m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                return;
            }
            m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
        });
    // Settings belong to the page, so an adopted page is given the last ones this view received.
    setSettings(m_settings);
    applyScripts();
}

void EngineWebView::load(const QUrl& url)
{
    // A Referer still waiting from an earlier load must not go out with this one.
    m_firstRequestReferer.reset();
    m_view->load(url);
}

void EngineWebView::load(const QUrl& url, const QList<Header>& headers)
{
    m_firstRequestReferer.reset();
    QWebEngineHttpRequest request(url);
    for (const Header& header : headers) {
        // Referer is held back from the request and put on by pageRequest() when the main frame
        // asks for exactly this address; the other headers travel with the request itself. If it
        // is given twice, the last value stays.
        if (header.first.compare("referer", Qt::CaseInsensitive) == 0)
            m_firstRequestReferer = std::pair(url, header.second);
        else
            request.setHeader(header.first, header.second);
    }
    m_page->load(request);
}

void EngineWebView::setHtml(const QString& html, const QUrl& baseUrl)
{
    // The flag must be up before setHtml(), whose data: navigation would otherwise go through
    // decideNavigation() and could be refused there.
    m_page->expectOwnContent();
    m_view->setHtml(html, baseUrl);
}

void EngineWebView::reload()
{
    m_view->reload();
}

bool EngineWebView::canGoBack() const
{
    return m_view->history()->canGoBack();
}

void EngineWebView::goBack()
{
    m_view->back();
}

bool EngineWebView::canGoForward() const
{
    return m_view->history()->canGoForward();
}

void EngineWebView::goForward()
{
    m_view->forward();
}

QUrl EngineWebView::url() const
{
    return m_view->url();
}

QString EngineWebView::title() const
{
    return m_view->title();
}

void EngineWebView::setSettings(const WebViewSettings& settings)
{
    // Kept before anything else: applyScripts() reads the style sheet from m_settings, and
    // attachPage() applies them to the next page.
    m_settings = settings;
    QWebEngineSettings* s = m_page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.javascriptEnabled);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !settings.autoplayWithoutGesture);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, settings.scriptsCanOpenWindows);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, settings.errorPage);
    m_page->setBackgroundColor(settings.transparentBackground ? QColor(Qt::transparent) : QColor(Qt::white));
    // A transparent page shows what lies under the view, which must then not paint its own.
    m_view->setAttribute(Qt::WA_TranslucentBackground, settings.transparentBackground);
    applyScripts();
}

// Only keys with a value of the right type take effect; missing or mistyped ones leave the present
// value, and names the table does not know are passed over. Some of these attributes, such as
// JavascriptEnabled, are also written by setSettings(), so a value given here for one of those
// lasts only until that runs again.
void EngineWebView::setEngineSettings(const QJsonObject& settings)
{
    QWebEngineSettings* s = m_page->settings();
    for (const AttributeName& a : kAttributes) {
        const QJsonValue value = settings.value(QLatin1String(a.name));
        if (!value.isBool())
            continue;
        if (a.attribute == QWebEngineSettings::LocalContentCanAccessRemoteUrls && value.toBool()) {
            qCDebug(lcEngineWebView) << "local pages are not let read from the network";
            continue;
        }
        s->setAttribute(a.attribute, value.toBool());
    }
    if (const QJsonValue encoding = settings.value(kTextEncoding); encoding.isString())
        s->setDefaultTextEncoding(encoding.toString());
    // The user agent belongs to the profile, so a change reaches the other pages that share it. An
    // empty text is ignored and the present one stays.
    if (const QJsonValue agent = settings.value(kUserAgent); agent.isString() && !agent.toString().isEmpty())
        m_page->profile()->setHttpUserAgent(agent.toString());
}

QJsonObject EngineWebView::engineSettings() const
{
    const QWebEngineSettings* s = m_page->settings();
    QJsonObject settings;
    for (const AttributeName& a : kAttributes)
        settings.insert(QLatin1String(a.name), s->testAttribute(a.attribute));
    settings.insert(kTextEncoding, s->defaultTextEncoding());
    settings.insert(kUserAgent, m_page->profile()->httpUserAgent());
    return settings;
}

void EngineWebView::setFileFolder(const QString& folder)
{
    // Read anew at each file navigation and request, so a change counts from the next one on. A
    // missing folder is kept all the same and only logged.
    m_fileFolder = folder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        qCDebug(lcEngineWebView) << "the folder for local pages does not exist: no file is shown";
}

void EngineWebView::setLoadScript(const QString& script)
{
    m_loadScript = script;
    applyScripts();
}

void EngineWebView::applyScripts()
{
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // Removing first lets this run after every change without leaving a second copy, and an
    // emptied sheet or script simply disappears. find() returns a list of its own, so removing
    // during the loop does not disturb it.
    for (const QString& name : { kStyleSheetScript, kLoadScript })
        for (const QWebEngineScript& old : scripts.find(name))
            scripts.remove(old);
    if (!m_settings.styleSheet.isEmpty())
        scripts.insert(styleSheetScript(m_settings.styleSheet));
    if (!m_loadScript.isEmpty()) {
        QWebEngineScript ready;
        ready.setName(kLoadScript);
        ready.setSourceCode(m_loadScript);
        ready.setInjectionPoint(QWebEngineScript::DocumentReady);
        ready.setWorldId(QWebEngineScript::ApplicationWorld);
        ready.setRunsOnSubFrames(false);
        scripts.insert(ready);
    }
}

void EngineWebView::runLoadScript()
{
    // The same world as the injected copy, so a mark that one run leaves there is seen by the next
    // run in that document.
    if (!m_loadScript.isEmpty())
        m_page->runJavaScript(m_loadScript, QWebEngineScript::ApplicationWorld);
}

// An id with no page waiting leaves the present page in place and returns false. A page found here
// already went through pageCreated() when it was opened, so that is not repeated.
bool EngineWebView::adoptWindow(qint64 windowId)
{
    EnginePage* page = PendingWindows::take(windowId);
    if (!page)
        return false;
    page->setOpener(nullptr);
    attachPage(page);
    return true;
}

void EngineWebView::setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password)
{
    m_credentials.insert(credentialsKey(challenge.url, challenge.realm), Credentials { user, password });
}

// The engine wants its answer before this returns, so a log-in takes two rounds. In the first
// nothing is stored: the request is cancelled and the owner is told. After setCredentials() and a
// reload, the second round finds the entry and fills it in. If the engine then asks again for the
// same key, the entry is used up and `refused` is true, because m_answered holds the key.
void EngineWebView::onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator)
{
    const QString key = credentialsKey(url, authenticator->realm());
    if (const auto given = m_credentials.constFind(key); given != m_credentials.cend()) {
        authenticator->setUser(given->user);
        authenticator->setPassword(given->password);
        // Used once: if it were kept, a wrong password would be offered again each time the engine
        // asks.
        m_credentials.erase(given);
        m_answered.insert(key);
        return;
    }
    // remove() both tells whether the key was there and takes it out, so one refused answer is
    // reported once.
    WebAuthChallenge challenge { url, url.host(), authenticator->realm(), m_answered.remove(key) };
    // A null authenticator cancels the request: the engine asks for the answer now, the user can
    // only give one later (and the owner reloads then).
    *authenticator = QAuthenticator();
    qCDebug(lcEngineWebView).noquote() << "log-in asked by" << url.host() << (challenge.refused ? "(refused)" : "");
    // Sent after this handler has returned, so a dialog or reload begun by the owner does not run
    // inside the engine's question.
    QMetaObject::invokeMethod(
        this, [this, challenge] { Q_EMIT authenticationRequired(challenge); }, Qt::QueuedConnection);
}

// The answer may come long after permissionRequested. Origin and permission must be those of the
// signal, as nothing else links the answer to the request.
void EngineWebView::answerPermission(const QUrl& origin, WebPermission permission, bool granted)
{
    for (const PermissionName& p : kPermissions)
        if (p.permission == permission)
            m_page->setFeaturePermission(origin, p.feature,
                granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

QImage EngineWebView::screenshot()
{
    return m_view->grab().toImage();
}

// Stops the media found in the main document; players inside frames are not reached by this query.
// While the view is visible the page is not frozen, so its scripts go on.
void EngineWebView::pause()
{
    m_page->runJavaScript(
        QStringLiteral("document.querySelectorAll('video, audio').forEach(function (m) { m.pause(); });"),
        QWebEngineScript::ApplicationWorld);
    // The engine freezes only a page that is not shown.
    if (!m_view->isVisible())
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

// Thaws the page; media that pause() stopped is not started again.
void EngineWebView::resume()
{
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

QList<QNetworkCookie> EngineWebView::cookies() const
{
    return WebEnvironmentHub::of(m_page->profile())->cookies();
}

// `done` gets the result later, after this call has returned. runPageScript() is the counterpart
// that runs in the page's own world.
void EngineWebView::evaluateScript(const QString& script, std::function<void(const QVariant&)> done)
{
    // Our scripts run beside the page's own, which can then neither see nor replace them.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
}

bool EngineWebView::isInFileFolder(const QUrl& url) const
{
    return url.isLocalFile() && isInsideFolder(url.toLocalFile(), m_fileFolder);
}

// True lets the engine go on. With m_navigationDecision set, its answer takes the place of the
// later steps, and only showsItself() can still turn a yes into a no. Without it, the address must
// be one the view shows itself, a file must lie in the folder, and the filter, if there is one, is
// asked last.
bool EngineWebView::decideNavigation(const WebNavigation& navigation)
{
    const QString scheme = navigation.url.scheme().toLower();
    if (m_navigationDecision) {
        const bool load = m_navigationDecision(navigation);
        // Accepted, the engine would give it to the desktop's handler, which starts another program.
        if (load && !showsItself(navigation.url)) {
            qCWarning(lcEngineWebView).noquote() << "not loaded, as no view shows it:" << scheme + u':';
            return false;
        }
        return load;
    }
    if (!showsItself(navigation.url)) {
        // Qt would give it to the desktop's handler, which starts another program: the owner may
        // offer that instead.
        qCDebug(lcEngineWebView).noquote() << "navigation to another program refused:" << scheme + u':';
        const QUrl url = navigation.url;
        // The signal waits until the engine has its refusal, so the owner can load another page or
        // ask the user from its slot.
        QMetaObject::invokeMethod(
            this, [this, url] { Q_EMIT externalUrlRequested(url); }, Qt::QueuedConnection);
        return false;
    }
    if (scheme == u"file" && !isInFileFolder(navigation.url)) {
        qCDebug(lcEngineWebView) << "navigation to a file outside the local pages' folder refused";
        return false;
    }
    if (m_navigationFilter && !m_navigationFilter(navigation)) {
        qCDebug(lcEngineWebView).noquote() << "navigation refused:" << scheme + u':';
        return false;
    }
    return true;
}

void EngineWebView::pageConsoleMessage(WebConsoleLevel level, const QString& message, int line, const QString& source)
{
    Q_EMIT consoleMessage(level, message, line, source);
}

// False blocks the request. resourceRequested goes out before the checks, so listeners hear of
// blocked requests too, and the filter is not asked about a file outside the folder.
bool EngineWebView::pageRequest(QWebEngineUrlRequestInfo& info)
{
    // The address has to match as well as the frame, so the header does not go out with another
    // page. It is used up here; a later reload does not get it from this code.
    if (m_firstRequestReferer && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        && info.requestUrl() == m_firstRequestReferer->first) {
        info.setHttpHeader("Referer", m_firstRequestReferer->second);
        m_firstRequestReferer.reset();
    }
    WebResourceRequest request;
    request.url = info.requestUrl();
    request.firstPartyUrl = info.firstPartyUrl();
    request.initiator = info.initiator();
    request.method = info.requestMethod();
    request.resourceType = resourceTypeName(info.resourceType());
    // Milliseconds since the last load began, with fractions: 2500000 ns gives 2.5.
    request.startTime = double(m_sinceLoadStart.nsecsElapsed()) / 1e6;
    Q_EMIT resourceRequested(request);
    if (request.url.isLocalFile() && !isInFileFolder(request.url))
        return false;
    return !m_requestFilter || m_requestFilter(request);
}

void EngineWebView::pageDownload(QWebEngineDownloadRequest* download)
{
    const WebDownloadRequest asked { download->url(), download->suggestedFileName(), download->mimeType() };
    qCDebug(lcEngineWebView).noquote() << "download asked:" << asked.url.scheme() << asked.mimeType;
    Q_EMIT downloadRequested(asked);
    // The decision's path comes first, then a free name in the download folder; with neither, the
    // download is cancelled and reported as refused. An empty path from the decision means "no
    // choice", not "no", so the folder still applies.
    QString path = m_downloadDecision ? m_downloadDecision(asked) : QString();
    if (path.isEmpty() && m_downloadFolder.isEmpty()) {
        download->cancel();
        Q_EMIT downloadRefused(download->suggestedFileName());
        return;
    }
    if (path.isEmpty()) {
        QDir().mkpath(m_downloadFolder);
        path = freeFilePath(m_downloadFolder, download->suggestedFileName());
    }
    // Folder and name have to be set before accept(), after which the engine takes no change to
    // them.
    download->setDownloadDirectory(QFileInfo(path).absolutePath());
    download->setDownloadFileName(QFileInfo(path).fileName());
    // A finished download need not be a complete one: the state tells a completed file from a
    // cancelled or interrupted one, and the signal passes that on with the path chosen above.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, path] {
        if (download->isFinished())
            Q_EMIT downloadFinished(path, download->state() == QWebEngineDownloadRequest::DownloadCompleted);
    });
    download->accept();
}

// Each call takes a new number, which silences the checks scheduled earlier. `shownAgain` says
// whether the view was already hidden and shown for this load, and so picks the next step in
// recoverPicture().
void EngineWebView::watchPicture(bool shownAgain)
{
    const quint64 check = ++m_pictureCheck;
    QTimer::singleShot(kPictureWaitMs, this, [this, check, shownAgain] { checkPicture(check, shownAgain); });
}

// When the engine's connection to the graphics side fails while a page loads, the page can stay
// an empty view (white) although it loaded: the view is shown again, and if that brings nothing,
// the page is loaded again, once.
void EngineWebView::checkPicture(quint64 check, bool shownAgain)
{
    // A hidden view cannot be judged by its picture, and a page that is loading gets a new check
    // once it has finished well.
    if (check != m_pictureCheck || !m_view->isVisible() || m_page->isLoading())
        return;
    const QImage picture = m_view->grab().toImage();
    if (!isOneColour(picture))
        return;
    const QColor shown = picture.pixelColor(0, 0);
    QPointer self(this);
    // One colour may be just what the page paints, so the page itself is asked. The answer comes
    // later, when the view may be gone or a newer check begun; both are tested before anything is
    // touched.
    m_page->runJavaScript(kPagePictureScript, QWebEngineScript::ApplicationWorld,
        [self, check, shownAgain, shown](const QVariant& answer) {
            if (!self || check != self->m_pictureCheck)
                return;
            const QJsonObject page = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
            // Without a usable answer nothing is known about the page, so it is left as it is.
            if (page.isEmpty())
                return;
            QColor background = cssColour(page.value(QStringLiteral("body")).toString());
            if (!background.isValid())
                background = cssColour(page.value(QStringLiteral("root")).toString());
            if (!background.isValid())
                background = Qt::white;
            // A white view over a page with a white body and no text or pictures is left alone.
            // The same white view over a page with text, or with a dark body, is recovered.
            if (near(shown, background) && !page.value(QStringLiteral("content")).toBool())
                return; // the page is its background and nothing else: that is what it shows
            self->recoverPicture(shownAgain);
        });
}

// The first failed look hides and shows the view and schedules a second look; if that fails too,
// the page is loaded again, unless this load is itself such a reload. The longest course is
// therefore show, reload, show, and then it rests.
void EngineWebView::recoverPicture(bool shownAgain)
{
    if (!shownAgain) {
        qCWarning(lcEngineWebView).noquote() << "the page" << m_view->url().toDisplayString(QUrl::RemoveQuery)
                                             << "loaded but its view shows nothing: shown again";
        // Hidden and shown, the engine draws the page anew into a fresh picture of the view.
        m_view->hide();
        if (QWidget* drawing = m_view->focusProxy())
            drawing->show();
        m_view->show();
        watchPicture(true);
        return;
    }
    if (m_reloadedForPicture)
        return;
    qCWarning(lcEngineWebView).noquote() << "the page" << m_view->url().toDisplayString(QUrl::RemoveQuery)
                                         << "still shows nothing: loaded again, once";
    // Must be set before reload(), as the loadStarted handler moves it into m_reloadedForPicture.
    m_reloadingForPicture = true;
    m_view->reload();
}

void EngineWebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    WebLoadingInfo step;
    step.url = info.url();
    step.status = loadStatus(info.status());
    step.isErrorPage = info.isErrorPage();
    step.errorDomain = errorDomain(info.errorDomain());
    step.errorCode = info.errorCode();
    // The error code is an HTTP status only in this domain, so elsewhere 0 stands for "no status":
    // a missing page gives 404, a failed name lookup gives 0.
    step.httpStatus = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? info.errorCode() : 0;
    step.errorString = info.errorString();
    Q_EMIT loadingChanged(step);
    // loadingChanged reports each step, while loadFailed follows only for a failed one; a stopped
    // load is not a failure.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    WebLoadFailure failure;
    failure.kind = failureKind(info.errorDomain());
    failure.code = info.errorCode();
    failure.url = info.url();
    failure.description = info.errorString();
    // The scheme and the host only: a page's address may carry a token in its query.
    qCDebug(lcEngineWebView).noquote() << "load failed:" << info.errorDomain() << failure.code << failure.url.scheme()
                                       << failure.url.host();
    Q_EMIT loadFailed(failure);
}

// --- script handlers ---------------------------------------------------------------------------

void EngineWebView::registerScriptHandler(const QString& name)
{
    // The bridge is made with the first handler and its signal connected once; connecting again
    // for a later name would report each call twice.
    if (!m_bridge) {
        m_bridge = new WebChannelBridge(m_page);
        connect(m_bridge, &WebChannelBridge::handlerCalled, this, &WebView::scriptHandlerCalled);
    }
    m_bridge->addHandler(name);
}

void EngineWebView::runPageScript(const QString& script)
{
    m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}

void EngineWebView::setFullScreenAllowed(bool allowed)
{
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, allowed);
    // Connected once, however often full screen is allowed: a second connection would answer and
    // announce each request twice. Turning it off needs no disconnect, since the handler reads the
    // attribute at each request.
    if (!allowed || m_fullScreenHooked)
        return;
    m_fullScreenHooked = true;
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        if (!m_page->settings()->testAttribute(QWebEngineSettings::FullScreenSupportEnabled)) {
            request.reject();
            return;
        }
        request.accept();
        // toggleOn() is false when the page leaves full screen, so the signal tells both ways.
        Q_EMIT fullScreenChanged(request.toggleOn());
    });
}

void EngineWebView::exitFullScreen()
{
    m_page->triggerAction(QWebEnginePage::ExitFullScreen);
}

// The factor goes back to 1 at once; keeping it there is the part of eventFilter(), which drops
// the wheel with Ctrl and the gestures. Releasing the zoom leaves the factor as it is.
void EngineWebView::setZoomFixed(bool fixed)
{
    m_zoomFixed = fixed;
    if (fixed)
        m_view->setZoomFactor(1.0);
}

// Children that are not widgets get no paint or input events of their own and are skipped. A
// filter installed twice on one widget still runs once, so watching again changes nothing.
void EngineWebView::watchDrawing(QObject* widget)
{
    if (widget->isWidgetType())
        widget->installEventFilter(this);
}

// Passes the wheel to a scroll area around the view when the page cannot move further that way, so
// that a page inside a longer form does not trap the scrolling. True means the wheel was handed on
// and the page must not get it; false leaves it to the page.
bool EngineWebView::handWheelOn(const QWheelEvent& wheel)
{
    const QPoint delta = wheel.angleDelta().isNull() ? wheel.pixelDelta() : wheel.angleDelta();
    // A wheel turned mostly sideways, or not up or down at all, stays with the page.
    if (delta.y() == 0 || qAbs(delta.x()) > qAbs(delta.y()))
        return false;
    const bool up = delta.y() > 0;
    // In the page's own pixels, which the zoom scales.
    const double zoom = m_view->zoomFactor() > 0 ? m_view->zoomFactor() : 1.0;
    const double top = m_page->scrollPosition().y();
    const double shown = m_view->height() / zoom;
    const double whole = m_page->contentsSize().height();
    // With the view 800 high at zoom 2, 400 page pixels are shown, so a page 1000 high is at its
    // lower end from position 599.5 on. The half pixel allows for fractional positions.
    const bool pageAtItsEnd = up ? top <= 0.5 : top + shown >= whole - 0.5;
    if (!pageAtItsEnd)
        return false;
    for (QWidget* around = parentWidget(); around; around = around->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(around);
        if (!area || !area->viewport()->isAncestorOf(this))
            continue;
        const QScrollBar* bar = area->verticalScrollBar();
        // An area already at its own end, or with nothing to scroll, is passed over, so the wheel
        // can reach the next one outwards.
        if (up ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum())
            continue;
        QWidget* viewport = area->viewport();
        // An event's position is local to its receiver, so it is worked out anew for the viewport;
        // the rest is carried over unchanged.
        QWheelEvent handed(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
            wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source());
        QCoreApplication::sendEvent(viewport, &handed);
        return true;
    }
    return false;
}

// Returning true keeps an event from the widget it was meant for. An event the drawing widget does
// not take can pass here again at m_view, so the steps that must act once look at `watched`.
bool EngineWebView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view) {
        if (type == QEvent::ChildAdded)
            watchDrawing(static_cast<QChildEvent*>(event)->child());
    } else if (type == QEvent::Paint && !m_frameSaid) {
        // One word for the frames of one turn, once they are drawn.
        m_frameSaid = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_frameSaid = false;
                Q_EMIT frameDrawn();
            },
            Qt::QueuedConnection);
    }
    // Escape leaves an element's full screen, as in a browser; the engine would only hand it to
    // the page.
    if (elementFullScreen() && type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        exitFullScreen();
        return true;
    }
    // At the drawing widget, which takes the page's input: a press it passes up to the view is
    // the same press.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && watched != m_view && m_pressDecision
        && m_pressDecision(*static_cast<QMouseEvent*>(event)))
        return true;
    if (type == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool zooming = wheel->modifiers().testFlag(Qt::ControlModifier);
        // While the zoom is not fixed, the wheel with Ctrl goes on to the engine and is not handed
        // to an area around the view.
        if (m_zoomFixed && zooming)
            return true;
        // Once, at the drawing widget, which the engine hands the wheel to.
        if (!zooming && watched != m_view && handWheelOn(*wheel))
            return true;
    }
    if (m_zoomFixed && (type == QEvent::NativeGesture || type == QEvent::Gesture))
        return true;
    return WebView::eventFilter(watched, event);
}

// --- end of script handlers ----------------------------------------------------------------------

}
