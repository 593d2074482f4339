#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "app/routes/app_routes.h"
#include "app/routes/dashboard_tab.h"
#include "build_settings.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/console_line.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/error_page.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/http_auth_dialog.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/navigation_policy.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/switcher_picture.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_downloads.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/util.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_questions.h"
#include "presentation/widgets/custom_scaffold_widget.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::WebLoadingInfo;
using WebViewQuestions::addressInQuestion;
using WebViewQuestions::askYesNo;
using WebViewQuestions::permissionText;

Q_LOGGING_CATEGORY(lcWebViewTab, "velmora.browser.tab")

namespace {

// Keeps the page's own Tab handling: the listener takes part in the capture phase and cancels
// nothing.
const QString kTabScript
    = u"document.addEventListener('keydown', function (e) { if (e.key === 'Tab') return true; }, true);"_s;

const QString kScrollBarStyle = u"::-webkit-scrollbar-thumb:vertical, ::-webkit-scrollbar-thumb:horizontal"
                                " { background-color: rgba(0, 0, 0, 0.5); }"_s;

}

WebViewTab::WebViewTab(WebViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_windowId(model.windowId())
    , m_policy(std::make_unique<NavigationPolicy>(BuildSettings::PORTAL_HOST(), WEB_ARCHIVE_DIR))
    , m_picture(new SwitcherPicture(this))
    , m_downloads(new TabDownloads(*this))
{
    setObjectName(u"webViewTab"_s);
    connect(&model, &QObject::destroyed, this, &WebViewTab::onRecordGone);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    connect(m_picture, &SwitcherPicture::dueNow, this, &WebViewTab::takeDueScreenshot);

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
    if (!m_windowAdopted && m_windowId && platform::ModuleLoader::isWebViewLoaded())
        if (platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory())
            factory->discardWindow(*m_windowId);
    if (m_model)
        m_model->setController(nullptr);
}

void WebViewTab::onRecordGone()
{
    // Nothing of the page reaches this view any more; the view goes after the current event (the
    // screen that shows it may be in the middle of dealing with the model).
    if (m_controller)
        m_controller->disconnect(this);
    m_picture->forget();
    deleteLater();
}

BrowserModel& WebViewTab::browser() const
{
    return AppProvider::registry().of<BrowserModel>();
}

bool WebViewTab::isCurrentTab(const WebViewModel& current) const
{
    return m_model && current.tabIndex() == m_model->tabIndex();
}

void WebViewTab::refreshCurrent()
{
    if (!m_model)
        return;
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

void WebViewTab::hideEvent(QHideEvent* event)
{
    // Hidden (another tab shows, or the switcher), the page draws nothing more.
    takeDueScreenshot();
    QWidget::hideEvent(event);
}

void WebViewTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_controller && m_model)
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

    view->setNavigationDecision(
        [this](const platform::WebNavigation& navigation) { return decideNavigation(navigation); });
    connect(view, &platform::WebView::loadingChanged, this, &WebViewTab::onLoadingChanged);
    connect(view, &platform::WebView::loadProgress, this, [this](int percent) {
        if (!m_load.progressIsThePage())
            return;
        m_model->setProgress(percent / 100.0);
        refreshCurrent();
    });
    connect(view, &platform::WebView::urlChanged, this, [this](const QUrl& address) {
        if (!m_load.addressIsThePage())
            return;
        m_model->setUrl(address);
        if (m_controller)
            m_model->setTitle(m_controller->title());
        refreshCurrent();
    });
    connect(view, &platform::WebView::titleChanged, this, [this](const QString& title) {
        if (!m_load.addressIsThePage())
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
            m_model->addJavaScriptConsoleResults(consoleLine(consoleLevelOf(level), message));
            refreshCurrent();
        });
    connect(view, &platform::WebView::loadFailed, this, [](const platform::WebLoadFailure& failure) {
        if (failure.kind == platform::WebLoadFailure::Kind::Http)
            qCDebug(lcWebViewTab).noquote() << "HTTP error:" << failure.code << failure.description;
        else
            qCDebug(lcWebViewTab).noquote() << "Error loading:" << failure.description;
    });
    connect(view, &platform::WebView::frameDrawn, this, &WebViewTab::takeDueScreenshot);
    connect(view, &platform::WebView::windowRequested, this, &WebViewTab::onWindowRequested, Qt::DirectConnection);
    connect(view, &platform::WebView::windowCloseRequested, this, &WebViewTab::onWindowCloseRequested);
    connect(view, &platform::WebView::authenticationRequired, this,
        [this](const platform::WebAuthChallenge& challenge) { onAuthenticationRequired(challenge); });
    connect(view, &platform::WebView::certificateRejected, this, &WebViewTab::onCertificateRejected);
    connect(view, &platform::WebView::permissionRequested, this,
        [this](const QUrl& origin, platform::WebPermission permission) { onPermissionRequested(origin, permission); });
    m_downloads->attach(*view);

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
    const bool load = decision.answer == NavigationPolicy::Answer::Allow;
    if (!navigation.isMainFrame)
        return load;
    m_load.decided(navigation.url, load);
    if (decision.exit && !m_exiting) {
        m_exiting = true;
        // From the event loop: the engine is inside its navigation and the tab is about to go.
        QTimer::singleShot(0, this, [self = QPointer(this)] { exitBrowser(self); });
    }
    if (decision.answer == NavigationPolicy::Answer::OfferToSystem)
        QTimer::singleShot(0, this, [this, url = navigation.url] { offerToSystem(url); });
    return load;
}

QCoro::Task<> WebViewTab::offerToSystem(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    // A page that asks again and again gets one question, not a pile of them.
    if (m_askingForAnotherProgram) {
        qCInfo(lcWebViewTab).noquote() << "a link of scheme" << scheme
                                       << "refused: the tab's question about another program is still open";
        co_return;
    }
    m_askingForAnotherProgram = true;
    QPointer self(this);
    const QStringList schemes { scheme };
    const bool known = co_await platform::UrlLauncher::hasHandler(url, schemes);
    if (!self)
        co_return;
    if (!known) {
        m_askingForAnotherProgram = false;
        qCDebug(lcWebViewTab).noquote() << "no program for a link of scheme" << scheme;
        CustomScaffoldWidget::buildErrorSnackbar(
            this, u"No application on this computer opens %1: links"_s.arg(scheme));
        co_return;
    }
    const bool agreed = co_await askYesNo(this, u"Open link"_s,
        u"Open this link in another application?\n"_s + addressInQuestion(url), u"openExternalDialog"_s);
    if (!self)
        co_return;
    m_askingForAnotherProgram = false;
    if (!agreed)
        co_return;
    if (!platform::UrlLauncher::launch(url, schemes))
        CustomScaffoldWidget::buildErrorSnackbar(this, u"Could not open the link"_s);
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
    // The student left the learning environment: the new dashboard opens on Home, not on the VLE
    // tab, whose face check would start again at once.
    AppProvider::registry().of<DashboardProvider>().setIndexForNextDashboard(DashboardTab::Home);
    if (platform::Navigator* root = navigatorKey())
        root->pushNamedAndRemoveUntil(AppRoutes::dashboard, platform::removeAllRoutes);
}

void WebViewTab::onLoadingChanged(const WebLoadingInfo& info)
{
    if (info.status == WebLoadingInfo::Status::Started) {
        onLoadStarted(info.url);
        return;
    }
    const TabLoadState::Phase ended = m_load.ended();
    // The end of a refused navigation's load: the page is as it was.
    if (ended == TabLoadState::Phase::Refused)
        return;
    // The error page itself failing shows no other one.
    if (info.status == WebLoadingInfo::Status::Failed && ended != TabLoadState::Phase::ErrorPage)
        onLoadFailed(info);
    else
        onLoadStopped(ended == TabLoadState::Phase::ErrorPage);
}

void WebViewTab::onLoadStarted(const QUrl& address)
{
    // A refused navigation is no load of the page. The engine reports a start for it, before it
    // asks about a link of another program's scheme (which is never loaded in a tab) and after the
    // answer for any other address. The error page's start is not the page's either.
    if (m_load.started(address, platform::WebView::showsItself(address)) != TabLoadState::Phase::Page)
        return;
    m_model->setIsSecure(Util::urlIsSecure(address));
    m_model->setUrl(address);
    m_model->setLoaded(false);
    m_model->setLoadedResources({});
    m_model->setJavaScriptConsoleResults({});
    refreshCurrent();
}

QCoro::Task<> WebViewTab::onLoadStopped(bool errorPage)
{
    QPointer self(this);
    const quint64 generation = m_load.generation();
    if (m_controller) {
        QCoro::Task<std::optional<QVariant>> tabScript = m_controller->runScript(kTabScript);
        co_await std::move(tabScript);
    }
    // A later load owns the record now (or the record has gone).
    if (!self || !m_model || generation != m_load.generation())
        co_return;
    // The page's own address: the step's may be that of a navigation that went elsewhere or nowhere.
    // A view that has shown nothing yet has none, and the tab keeps the one it was opened for.
    if (!errorPage && m_controller) {
        if (const QUrl own = m_controller->url(); !own.isEmpty())
            m_model->setUrl(own);
        m_model->setTitle(m_controller->title());
    }
    m_model->setLoaded(true);
    if (isCurrentTab(browser().currentWebViewModel())) {
        refreshCurrent();
        m_picture->waitForFrame(m_load.generation());
    } else {
        // A hidden tab draws nothing: a picture of the page it showed before would belie its card.
        m_model->setScreenshot(std::nullopt);
    }
    requestFocus();
}

void WebViewTab::onLoadFailed(const WebLoadingInfo& info)
{
    // A refused navigation or a cancelled log-in is no failure to show, and an HTTP error status
    // comes with the server's own page.
    if (info.isCancellation() || info.errorDomain == WebLoadingInfo::ErrorDomain::HttpStatus)
        return;
    // As the student would read it: decoded (it goes into the page as text only).
    const QString address = QUrl::fromPercentEncoding(info.url.toEncoded());
    if (m_controller) {
        m_load.errorPageAsked();
        m_controller->setHtml(errorPageHtml(address, info.errorString), info.url);
    }
    m_model->setUrl(info.url);
    // The card names the address that failed, not the page shown before it.
    m_model->setTitle(address);
    m_model->setIsSecure(false);
    refreshCurrent();
}

void WebViewTab::takeDueScreenshot()
{
    const std::optional<quint64> due = m_picture->takeDue();
    // A later load takes its own picture when it ends.
    if (!due || *due != m_load.generation() || !m_model)
        return;
    // A view out of sight (or being hidden) pictures a blank: the card goes without a picture then.
    m_model->setScreenshot(isVisible() ? SwitcherPicture::jpegOf(m_controller) : std::nullopt);
}

void WebViewTab::pictureForTheSwitcher()
{
    if (!m_model || !m_model->loaded() || !isVisible())
        return;
    m_picture->forget();
    m_model->setScreenshot(SwitcherPicture::jpegOf(m_controller));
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
        AppProvider::registry().of<BrowserModel>().addTab(std::make_unique<WebViewModel>(values));
    });
}

void WebViewTab::onWindowCloseRequested()
{
    if (m_windowClosed)
        return;
    m_windowClosed = true;
    if (const std::optional<int> index = m_model ? m_model->tabIndex() : std::nullopt)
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
