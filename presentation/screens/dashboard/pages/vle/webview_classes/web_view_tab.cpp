#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroNetworkReply>

#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "app/routes/app_routes.h"
#include "build_settings.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/alert_dialog.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/console_line.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/download_target.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/error_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/http_auth_dialog.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/navigation_policy.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/util.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::WebLoadingInfo;

Q_LOGGING_CATEGORY(lcWebViewTab, "velmora.browser.tab")

namespace {

// Keeps the page's own Tab handling: the listener takes part in the capture phase and cancels
// nothing.
const QString kTabScript
    = u"document.addEventListener('keydown', function (e) { if (e.key === 'Tab') return true; }, true);"_s;

constexpr int kMaxRedirects = 10;

const QString kScrollBarStyle = u"::-webkit-scrollbar-thumb:vertical, ::-webkit-scrollbar-thumb:horizontal"
                                " { background-color: rgba(0, 0, 0, 0.5); }"_s;

QString permissionText(platform::WebPermission permission)
{
    switch (permission) {
    case platform::WebPermission::Notifications:
        return u"show notifications"_s;
    case platform::WebPermission::Geolocation:
        return u"know your location"_s;
    case platform::WebPermission::Microphone:
        return u"use your microphone"_s;
    case platform::WebPermission::Camera:
        return u"use your camera"_s;
    case platform::WebPermission::MicrophoneAndCamera:
        return u"use your camera and microphone"_s;
    case platform::WebPermission::MouseLock:
        return u"hide and lock your mouse pointer"_s;
    case platform::WebPermission::ScreenCapture:
        return u"share your screen"_s;
    case platform::WebPermission::ScreenCaptureWithAudio:
        return u"share your screen and its sound"_s;
    }
    return u"use a device"_s;
}

ConsoleMessageLevel levelOf(platform::WebConsoleLevel level)
{
    switch (level) {
    case platform::WebConsoleLevel::Error:
        return ConsoleMessageLevel::Error;
    case platform::WebConsoleLevel::Warning:
        return ConsoleMessageLevel::Warning;
    case platform::WebConsoleLevel::Info:
        break;
    }
    return ConsoleMessageLevel::Log;
}

// A Yes/No question over the navigator nearest to `context`; true only for Yes.
QCoro::Task<bool> askYesNo(const QWidget* context, QString title, QString text, QString name)
{
    platform::AlertContent content;
    content.title = std::move(title);
    content.titleStyle = CustomTextWidget::headingTextMedium(Qt::black, 12);
    content.content = std::move(text);
    content.contentStyle = CustomTextWidget::bodyTextNormal(Qt::black, 11);
    const platform::TextStyle label = CustomTextWidget::bodyTextNormal(Qt::black, 11);
    content.actions = {
        { u"No"_s, label, false, name + u"No"_s },
        { u"Yes"_s, label, true, name + u"Yes"_s },
    };
    platform::DialogOptions options;
    options.name = name;
    QCoro::Task<QVariant> shown = platform::AlertDialog::show(context, std::move(content), options);
    const QVariant answer = co_await std::move(shown);
    co_return answer.toBool();
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

// Writes `bytes` to `path`, which must not exist yet (a file there is never replaced).
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

// The failure of a fetch in words for the student; the address stays out of it.
QString fetchFailure(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return u"the server answered %1 %2"_s.arg(status).arg(reason).trimmed();
    }
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return u"the connection was refused"_s;
    case QNetworkReply::HostNotFoundError:
        return u"the server was not found"_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"the server took too long to answer"_s;
    case QNetworkReply::InsecureRedirectError:
        return u"the server sent the download to an address that is not secure"_s;
    case QNetworkReply::TooManyRedirectsError:
        return u"the server redirected too often"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"the server's certificate was not accepted"_s;
    default:
        return u"the network failed"_s;
    }
}

}

WebViewTab::WebViewTab(std::unique_ptr<WebViewModel> model, QUuid identity)
    : m_model(std::move(model))
    , m_identity(identity)
    , m_policy(std::make_unique<NavigationPolicy>(BuildSettings::PORTAL_HOST(), WEB_ARCHIVE_DIR))
{
    Q_ASSERT(m_model);
    setObjectName(u"webViewTab"_s);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    for (const QKeySequence& keys : { QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::META | Qt::Key_R) }) {
        auto* reload = new QShortcut(keys, this);
        reload->setContext(Qt::WidgetWithChildrenShortcut);
        connect(reload, &QShortcut::activated, this, [this] {
            if (m_controller)
                m_controller->reload();
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationSuspended)
            pauseAll();
        else
            resumeAll();
    });
}

WebViewTab::~WebViewTab()
{
    // A window a page opened for this tab, never taken over: nobody else will.
    if (!m_windowAdopted && m_model->windowId() && platform::ModuleLoader::isWebViewLoaded())
        if (platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory())
            factory->discardWindow(*m_model->windowId());
    m_model->setController(nullptr);
}

BrowserModel& WebViewTab::browser() const
{
    return AppProvider::registry().of<BrowserModel>();
}

bool WebViewTab::isCurrentTab(const WebViewModel& current) const
{
    return current.tabIndex() == m_model->tabIndex();
}

void WebViewTab::refreshCurrent()
{
    WebViewModel& current = browser().currentWebViewModel();
    if (isCurrentTab(current))
        current.updateWithValue(*m_model);
}

void WebViewTab::requestFocus()
{
    if (!m_controller || !isVisible())
        return;
    // Only while nothing else of the window holds the keyboard (a dialog's field, say).
    QWidget* holder = QApplication::focusWidget();
    if (!holder || holder == this || isAncestorOf(holder))
        m_controller->setFocus(Qt::OtherFocusReason);
}

void WebViewTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_controller)
        createController();
}

QString WebViewTab::userAgent()
{
    return u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/114.0.5735.110 Safari/537.36"_s;
}

void WebViewTab::applySettings()
{
    platform::WebViewSettings settings;
    settings.javascriptEnabled = true;
    settings.scriptsCanOpenWindows = true;
    settings.autoplayWithoutGesture = true;
    settings.errorPage = false; // the tab shows its own
    settings.transparentBackground = false;
    settings.styleSheet = kScrollBarStyle;
    m_controller->setSettings(settings);

    // The tab's own (restored) settings, with the browser's fixed rows over them.
    QJsonObject engine = m_model->settings().value_or(QJsonObject());
    engine.insert(u"JavascriptEnabled"_s, true);
    engine.insert(u"JavascriptCanOpenWindows"_s, true);
    engine.insert(u"ErrorPageEnabled"_s, false);
    engine.insert(u"PlaybackRequiresUserGesture"_s, false);
    engine.insert(u"LocalContentCanAccessFileUrls"_s, true);
    engine.insert(u"LocalContentCanAccessRemoteUrls"_s, false);
    engine.insert(u"HttpUserAgent"_s, userAgent());
    m_controller->setEngineSettings(engine);
    m_controller->setFileFolder(WEB_ARCHIVE_DIR);
}

void WebViewTab::createController()
{
    platform::WebView* view = platform::makeWebView(this, platform::WebEnvironment::Session);
    if (!view) {
        qCWarning(lcWebViewTab) << "no web view:" << platform::ModuleLoader::lastError();
        return;
    }
    m_controller = view;
    layout()->addWidget(view);
    applySettings();

    view->setNavigationFilter(
        [this](const platform::WebNavigation& navigation) { return decideNavigation(navigation); });
    connect(view, &platform::WebView::loadingChanged, this, &WebViewTab::onLoadingChanged);
    connect(view, &platform::WebView::loadProgress, this, [this](int percent) {
        m_model->setProgress(percent / 100.0);
        refreshCurrent();
    });
    connect(view, &platform::WebView::urlChanged, this, [this](const QUrl& address) {
        if (m_errorPageLoading)
            return;
        m_model->setUrl(address);
        if (m_controller)
            m_model->setTitle(m_controller->title());
        refreshCurrent();
    });
    connect(view, &platform::WebView::titleChanged, this, [this](const QString& title) {
        if (m_errorPageLoading)
            return;
        m_model->setTitle(title);
        refreshCurrent();
    });
    connect(view, &platform::WebView::resourceRequested, this, [this](const platform::WebResourceRequest& request) {
        LoadedResource resource;
        resource.initiatorType = request.resourceType;
        resource.url = request.url;
        resource.startTime = request.startTime;
        m_model->addLoadedResources(resource);
        refreshCurrent();
    });
    connect(view, &platform::WebView::consoleMessage, this,
        [this](platform::WebConsoleLevel level, const QString& message, int, const QString&) {
            m_model->addJavaScriptConsoleResults(consoleLine(levelOf(level), message));
            refreshCurrent();
        });
    connect(view, &platform::WebView::loadFailed, this, [](const platform::WebLoadFailure& failure) {
        if (failure.kind == platform::WebLoadFailure::Kind::Http)
            qCDebug(lcWebViewTab).noquote() << "HTTP error:" << failure.code << failure.description;
        else
            qCDebug(lcWebViewTab).noquote() << "Error loading:" << failure.description;
    });
    connect(view, &platform::WebView::windowRequested, this, &WebViewTab::onWindowRequested, Qt::DirectConnection);
    connect(view, &platform::WebView::windowCloseRequested, this, &WebViewTab::onWindowCloseRequested);
    connect(view, &platform::WebView::authenticationRequired, this,
        [this](const platform::WebAuthChallenge& challenge) { onAuthenticationRequired(challenge); });
    connect(view, &platform::WebView::certificateRejected, this, &WebViewTab::onCertificateRejected);
    connect(view, &platform::WebView::permissionRequested, this,
        [this](const QUrl& origin, platform::WebPermission permission) { onPermissionRequested(origin, permission); });
    connect(view, &platform::WebView::externalUrlRequested, this, [this](const QUrl& url) {
        if (m_policy->decide(url.toString(QUrl::FullyEncoded)).answer == NavigationPolicy::Answer::OfferToSystem)
            offerToSystem(url);
    });
    connect(view, &platform::WebView::downloadRequested, this, [this](const platform::WebDownloadRequest& download) {
        downloadFile(download.url.toString(QUrl::FullyEncoded));
    });

    m_model->setController(view);
    m_model->setSettings(view->engineSettings());
    refreshCurrent();
    Q_EMIT controllerCreated(view);

    if (m_model->windowId() && view->adoptWindow(*m_model->windowId())) {
        m_windowAdopted = true;
    } else if (m_model->url() && !m_model->url()->isEmpty()) {
        view->load(*m_model->url());
    }
    requestFocus();
}

bool WebViewTab::decideNavigation(const platform::WebNavigation& navigation)
{
    const NavigationPolicy::Decision decision = m_policy->decide(navigation.urlText);
    if (!navigation.isMainFrame)
        return decision.answer == NavigationPolicy::Answer::Allow;
    if (decision.exit && !m_exiting) {
        m_exiting = true;
        // From the event loop: the engine is inside its navigation and the tab is about to go.
        QTimer::singleShot(0, this, [self = QPointer(this)] { exitBrowser(self); });
    }
    switch (decision.answer) {
    case NavigationPolicy::Answer::Allow:
        return true;
    case NavigationPolicy::Answer::OfferToSystem:
        QTimer::singleShot(0, this, [this, url = navigation.url] { offerToSystem(url); });
        return false;
    case NavigationPolicy::Answer::Cancel:
        break;
    }
    return false;
}

QCoro::Task<> WebViewTab::offerToSystem(QUrl url)
{
    QPointer self(this);
    const QStringList scheme { url.scheme() };
    const bool known = co_await platform::UrlLauncher::hasHandler(url, scheme);
    if (!self || !known) {
        qCDebug(lcWebViewTab).noquote() << "no program for a link of scheme" << url.scheme();
        co_return;
    }
    const bool agreed
        = co_await askYesNo(this, u"Open link"_s, u"Open this link in another application?"_s, u"openExternalDialog"_s);
    if (!agreed)
        co_return;
    if (!platform::UrlLauncher::launch(url, scheme) && self)
        CustomScaffoldWidget::buildErrorSnackbar(self, u"Could not open the link"_s);
}

QCoro::Task<> WebViewTab::exitBrowser(QPointer<WebViewTab> tab)
{
    if (!tab)
        co_return;
    BrowserModel& browser = tab->browser();
    WebViewModel& current = browser.currentWebViewModel();
    if (platform::WebView* view = tab->m_controller) {
        view->setEngineSettings(current.settings().value_or(QJsonObject()));
        current.setSettings(view->engineSettings());
    } else {
        current.setSettings(std::nullopt);
    }
    // Written after what follows has happened: the record keeps no tab.
    browser.save();
    if (browser.showTabScroller())
        browser.setShowTabScroller(false);
    browser.closeAllTabs();
    if (platform::Navigator* root = navigatorKey())
        root->pushNamedAndRemoveUntil(AppRoutes::dashboard, platform::removeAllRoutes);
}

void WebViewTab::onLoadingChanged(const WebLoadingInfo& info)
{
    switch (info.status) {
    case WebLoadingInfo::Status::Started:
        onLoadStarted(info.url);
        break;
    case WebLoadingInfo::Status::Succeeded:
    case WebLoadingInfo::Status::Stopped:
        onLoadStopped(info.url);
        break;
    case WebLoadingInfo::Status::Failed:
        onLoadFailed(info);
        break;
    }
}

void WebViewTab::onLoadStarted(const QUrl& address)
{
    ++m_loadGeneration;
    if (m_errorPageLoading)
        return;
    m_model->setIsSecure(Util::urlIsSecure(address));
    m_model->setUrl(address);
    m_model->setLoaded(false);
    m_model->setLoadedResources({});
    m_model->setJavaScriptConsoleResults({});
    refreshCurrent();
}

QCoro::Task<> WebViewTab::onLoadStopped(QUrl address)
{
    QPointer self(this);
    const quint64 generation = m_loadGeneration;
    const bool errorPage = std::exchange(m_errorPageLoading, false);
    if (m_controller) {
        QCoro::Task<std::optional<QVariant>> tabScript = m_controller->runScript(kTabScript);
        co_await std::move(tabScript);
    }
    // A later load owns the record now.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (!errorPage) {
        m_model->setUrl(address);
        if (m_controller)
            m_model->setTitle(m_controller->title());
    }
    m_model->setLoaded(true);
    if (isCurrentTab(browser().currentWebViewModel())) {
        refreshCurrent();
        takeScreenshot();
    }
    requestFocus();
}

void WebViewTab::onLoadFailed(const WebLoadingInfo& info)
{
    // A refused navigation or a cancelled log-in is no failure to show, and an HTTP error status
    // comes with the server's own page.
    if (info.isCancellation() || info.errorDomain == WebLoadingInfo::ErrorDomain::HttpStatus || m_errorPageLoading)
        return;
    // As the student would read it: decoded (it goes into the page as text only).
    const QString address = QUrl::fromPercentEncoding(info.url.toEncoded());
    if (m_controller) {
        m_errorPageLoading = true;
        m_controller->setHtml(errorPageHtml(address, info.errorString), info.url);
    }
    m_model->setUrl(info.url);
    m_model->setIsSecure(false);
    refreshCurrent();
}

void WebViewTab::takeScreenshot()
{
    if (!m_controller) {
        m_model->setScreenshot(std::nullopt);
        return;
    }
    const QImage picture = m_controller->screenshot();
    if (picture.isNull()) {
        m_model->setScreenshot(std::nullopt);
        return;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (picture.save(&buffer, "JPG", 20))
        m_model->setScreenshot(jpeg);
    else
        m_model->setScreenshot(std::nullopt);
}

void WebViewTab::onWindowRequested(platform::WebWindowRequest& request)
{
    request.accept();
    const qint64 windowId = request.windowId;
    // The new tab comes from the event loop: the engine is still making the window.
    QTimer::singleShot(0, &browser(), [windowId] {
        WebViewModelValues values;
        values.url = QUrl(u"about:blank#blocked"_s);
        values.windowId = windowId;
        AppProvider::registry().of<BrowserModel>().addTab(
            std::make_unique<WebViewTab>(std::make_unique<WebViewModel>(values)));
    });
}

void WebViewTab::onWindowCloseRequested()
{
    if (m_windowClosed)
        return;
    m_windowClosed = true;
    if (const std::optional<int> index = m_model->tabIndex())
        browser().closeTab(*index);
}

QCoro::Task<bool> WebViewTab::createHttpAuthDialog(platform::WebAuthChallenge challenge)
{
    QPointer self(this);
    auto typed = std::make_shared<HttpAuthDialog::Typed>(HttpAuthDialog::Typed { m_userName, m_password });
    platform::DialogOptions options;
    options.name = u"httpAuthRoute"_s;
    std::function<QWidget*()> build = [host = challenge.host, typed] { return new HttpAuthDialog(host, typed); };
    QCoro::Task<QVariant> shown = platform::showDialog(this, std::move(build), options);
    const QVariant answer = co_await std::move(shown);
    if (!self)
        co_return false;
    m_userName = typed->userName;
    m_password = typed->password;
    co_return answer.toBool();
}

QCoro::Task<> WebViewTab::onAuthenticationRequired(platform::WebAuthChallenge challenge)
{
    QPointer self(this);
    const bool proceed = co_await createHttpAuthDialog(challenge);
    if (!self || !proceed || !m_controller)
        co_return;
    m_controller->setCredentials(challenge, m_userName.trimmed(), m_password);
    m_controller->reload();
}

void WebViewTab::onCertificateRejected(const platform::WebCertificateError& error)
{
    qCDebug(lcWebViewTab).noquote() << "certificate refused:" << error.code << error.url.host();
    m_model->setIsSecure(false);
    refreshCurrent();
}

QCoro::Task<> WebViewTab::onPermissionRequested(QUrl origin, platform::WebPermission permission)
{
    QPointer self(this);
    const QString who = origin.host().isEmpty() ? origin.toString() : origin.host();
    const bool granted = co_await askYesNo(this, u"Permission"_s,
        u"%1 wants to %2. Allow it?"_s.arg(who, permissionText(permission)), u"permissionDialog"_s);
    if (self && m_controller)
        m_controller->answerPermission(origin, permission, granted);
}

void WebViewTab::pauseAll()
{
    if (m_controller)
        m_controller->pause();
}

void WebViewTab::resumeAll()
{
    if (m_controller)
        m_controller->resume();
}

QList<QPair<QString, QString>> WebViewTab::getCookiesForUri(const QUrl& url) const
{
    QList<QPair<QString, QString>> pairs;
    if (!m_controller)
        return pairs;
    for (const QNetworkCookie& cookie : m_controller->cookiesForUrl(url))
        pairs.append({ QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()) });
    return pairs;
}

QCoro::Task<> WebViewTab::downloadFile(QString address)
{
    QPointer self(this);
    // The snack bar and the dialog need a widget of the window, which the tab may leave meanwhile.
    QPointer<QWidget> context = navigatorKey() ? static_cast<QWidget*>(navigatorKey()) : static_cast<QWidget*>(this);
    const auto fail = [&context, &self](const QString& why) {
        QWidget* where = self ? static_cast<QWidget*>(self) : context.data();
        if (where)
            CustomScaffoldWidget::buildErrorSnackbar(where, u"Failed to download file: "_s + why);
        qCDebug(lcWebViewTab).noquote() << "download failed:" << why;
    };

    const QUrl url(address);
    const QString name = DownloadTarget::plainFileName(address);
    const QString folder = documentsFolder();
    if (!url.isValid() || !(url.scheme() == u"http"_s || url.scheme() == u"https"_s)) {
        fail(u"the address is not a web address"_s);
        co_return;
    }
    if (name.isEmpty()) {
        fail(u"the address names no file"_s);
        co_return;
    }
    const QString suggested = DownloadTarget::suggestedName(QDateTime::currentDateTime());
    const QString extension = DownloadTarget::extension(name);

    // The page's cookies go with the fetch through a copy of the engine's jar, each request taking
    // those of its own host. Redirects are followed here, one request a hop: Qt would carry the
    // first request's cookies on to wherever a redirect points.
    auto network = std::make_unique<QNetworkAccessManager>();
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    network->setCookieJar(m_controller ? m_controller->copyCookieJar() : new QNetworkCookieJar);
    QUrl target = url;
    std::unique_ptr<QNetworkReply> reply;
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(target);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        request.setTransferTimeout(60000);
        reply.reset(network->get(request));
        co_await qCoro(reply.get()).waitForFinished();
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (code < 300 || code >= 400 || !next.isValid())
            break;
        const QUrl resolved = target.resolved(next);
        if (hop >= kMaxRedirects) {
            fail(u"the server redirected too often"_s);
            co_return;
        }
        const bool web = resolved.scheme() == u"https"_s || resolved.scheme() == u"http"_s;
        if (!web || (target.scheme() == u"https"_s && resolved.scheme() != u"https"_s)) {
            fail(u"the server sent the download to an address that is not secure"_s);
            co_return;
        }
        target = resolved;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        fail(fetchFailure(reply.get()));
        co_return;
    }
    const QByteArray bytes = reply->readAll();

    QDir().mkpath(folder);
    const QString localPath = DownloadTarget::freePath(folder, name);
    QString error;
    if (!writeNewFile(localPath, bytes, &error)) {
        fail(error);
        co_return;
    }

    platform::FileDialogOptions options;
    options.title = u"Save file"_s;
    options.directory = folder;
    options.suggestedName = suggested + u'.' + extension;
    options.extensions = { extension };
    options.filterName = DownloadTarget::fileType(extension);
    const QWidget* dialogContext = self ? static_cast<QWidget*>(self) : context.data();
    const std::optional<QString> chosen = co_await platform::FileDialog::saveFile(dialogContext, options);
    if (!chosen)
        co_return; // the copy in the documents folder stays
    QSaveFile out(*chosen);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        fail(out.errorString());
}
