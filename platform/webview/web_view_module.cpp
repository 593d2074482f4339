#include "platform/webview/web_view_module.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

#include "platform/modules/web_engine_settings.h"

Q_LOGGING_CATEGORY(lcWebView, "velmora.platform.webview")

namespace platform {

namespace {

// Browser arguments reach the engine only through the environment, before its first profile.
void applyEngineArguments()
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;
    const WebEngineSettings& s = webEngineSettings();
    if (s.extraArguments.isEmpty())
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const QString& arg : s.extraArguments)
        flags += ' ' + arg.toUtf8();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void applyStartupDefaults(QWebEngineProfile* profile)
{
    profile->settings()->setAttribute(
        QWebEngineSettings::PlaybackRequiresUserGesture, !webEngineSettings().autoplayWithoutGesture);
}

// The popup views' environment, on disk in the private folder start-up chose.
QWebEngineProfile* popupProfile()
{
    static QWebEngineProfile* profile = [] {
        applyEngineArguments();
        const WebEngineSettings& s = webEngineSettings();
        QWebEngineProfile* p = nullptr;
        if (s.storagePath.isEmpty()) {
            p = QWebEngineProfile::defaultProfile();
        } else {
            QDir().mkpath(s.storagePath);
            QFile::setPermissions(
                s.storagePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            p = new QWebEngineProfile(QStringLiteral("velmora"));
            p->setPersistentStoragePath(QDir(s.storagePath).filePath(QStringLiteral("storage")));
            p->setCachePath(QDir(s.storagePath).filePath(QStringLiteral("cache")));
        }
        applyStartupDefaults(p);
        return p;
    }();
    return profile;
}

// The signed-in session's environment: an off-the-record profile, so nothing of it reaches the
// disk, replaced by a fresh one at the end of each session. A replaced profile stays until the last
// page that uses it has gone (a profile must outlive its pages).
class SessionProfiles {
public:
    static SessionProfiles& instance()
    {
        static SessionProfiles s;
        return s;
    }

    QWebEngineProfile* current()
    {
        if (!m_current) {
            applyEngineArguments();
            m_current = new QWebEngineProfile; // no storage name: off the record
            applyStartupDefaults(m_current);
            m_pages.insert(m_current, 0);
        }
        return m_current;
    }

    void pageCreated(QWebEngineProfile* profile, QObject* page)
    {
        if (!m_pages.contains(profile))
            return;
        ++m_pages[profile];
        QObject::connect(page, &QObject::destroyed, profile, [this, profile] { pageGone(profile); });
    }

    void endSession()
    {
        if (!m_current)
            return;
        QWebEngineProfile* ended = std::exchange(m_current, nullptr);
        m_ended.insert(ended);
        if (m_pages.value(ended) == 0)
            release(ended);
    }

private:
    void pageGone(QWebEngineProfile* profile)
    {
        if (--m_pages[profile] == 0 && m_ended.contains(profile))
            release(profile);
    }

    void release(QWebEngineProfile* profile)
    {
        m_pages.remove(profile);
        m_ended.remove(profile);
        // Later: the page that was last is still being destroyed.
        profile->deleteLater();
    }

    QWebEngineProfile* m_current = nullptr;
    QHash<QWebEngineProfile*, int> m_pages;
    QSet<QWebEngineProfile*> m_ended;
};

// `name` in `folder`, or "name (2).ext", "name (3).ext", ... when that is taken: a download never
// replaces a file.
QString freeFilePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString fileName = name.isEmpty() ? QStringLiteral("download") : QFileInfo(name).fileName();
    QString path = dir.filePath(fileName);
    const QFileInfo info(fileName);
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : u'.' + info.completeSuffix();
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(info.baseName() + QStringLiteral(" (") + QString::number(n) + u')' + suffix);
    return path;
}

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

class FilteredPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    WebView::NavigationFilter filter;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type)
        WebNavigation navigation;
        navigation.url = url;
        navigation.urlText = QString::fromUtf8(url.toEncoded());
        navigation.isMainFrame = isMainFrame;
        if (filter && !filter(navigation)) {
            qCDebug(lcWebView).noquote() << "navigation refused:" << url.scheme() + u':';
            return false;
        }
        return true;
    }
};

const QString kStyleSheetScript = QStringLiteral("velmora-style-sheet");

// The script that adds `css` as the last style element of a page.
QWebEngineScript styleSheetScript(const QString& css)
{
    // The sheet as a JavaScript string literal: JSON's quoting is JavaScript's.
    const QByteArray quoted = QJsonDocument(QJsonArray { css }).toJson(QJsonDocument::Compact);
    const QString literal = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    QWebEngineScript script;
    script.setName(kStyleSheetScript);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () { var s = document.createElement('style'); s.textContent = %1;"
                                        " (document.head || document.documentElement).appendChild(s); })();")
                             .arg(literal));
    return script;
}

class EngineWebView final : public WebView {
public:
    EngineWebView(QWidget* parent, WebEnvironment environment)
        : WebView(parent)
        , m_view(new QWebEngineView(this))
    {
        QWebEngineProfile* profile
            = environment == WebEnvironment::Popup ? popupProfile() : SessionProfiles::instance().current();
        m_page = new FilteredPage(profile, m_view);
        SessionProfiles::instance().pageCreated(profile, m_page);
        m_view->setPage(m_page);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        setFocusProxy(m_view);
        connect(m_view, &QWebEngineView::loadStarted, this, &WebView::loadStarted);
        connect(m_view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
        connect(m_view, &QWebEngineView::urlChanged, this, &WebView::urlChanged);
        connect(m_view, &QWebEngineView::titleChanged, this, &WebView::titleChanged);
        // A link to a scheme the engine does not know (a mail program, a shop's app) is never
        // handed to the system from inside a page.
        m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        // Left unanswered, the request opens nothing: the owner hears of it and decides.
        connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { Q_EMIT newWindowRequested(request.requestedUrl()); });
        connect(m_page, &QWebEnginePage::loadingChanged, this, &EngineWebView::onLoadingChanged);
        connect(m_page, &QWebEnginePage::loadProgress, this, [this] {
            if (m_page->isLoading())
                runLoadScript();
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, &EngineWebView::runLoadScript);
        connect(profile, &QWebEngineProfile::downloadRequested, this, &EngineWebView::onDownloadRequested);
        setSettings(m_settings);
    }

    void load(const QUrl& url) override { m_view->load(url); }
    void load(const QUrl& url, const QList<Header>& headers) override
    {
        Q_UNUSED(headers)
        m_view->load(url);
    }
    void setEngineSettings(const QJsonObject& settings) override { Q_UNUSED(settings) }
    QJsonObject engineSettings() const override { return {}; }
    void setFileFolder(const QString& folder) override { Q_UNUSED(folder) }
    void setRequestFilter(RequestFilter filter) override { Q_UNUSED(filter) }
    bool adoptWindow(qint64 windowId) override
    {
        Q_UNUSED(windowId)
        return false;
    }
    void setCredentials(const WebAuthChallenge& challenge, const QString& user, const QString& password) override
    {
        Q_UNUSED(challenge)
        Q_UNUSED(user)
        Q_UNUSED(password)
    }
    void answerPermission(const QUrl& origin, WebPermission permission, bool granted) override
    {
        Q_UNUSED(origin)
        Q_UNUSED(permission)
        Q_UNUSED(granted)
    }
    QImage screenshot() override { return m_view->grab().toImage(); }
    void pause() override { }
    void resume() override { }
    QList<QNetworkCookie> cookies() const override { return {}; }
    void setHtml(const QString& html, const QUrl& baseUrl) override { m_view->setHtml(html, baseUrl); }
    void reload() override { m_view->reload(); }
    bool canGoBack() const override { return m_view->history()->canGoBack(); }
    void goBack() override { m_view->back(); }
    bool canGoForward() const override { return m_view->history()->canGoForward(); }
    void goForward() override { m_view->forward(); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }

    void setSettings(const WebViewSettings& settings) override
    {
        m_settings = settings;
        QWebEngineSettings* s = m_page->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.javascriptEnabled);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !settings.autoplayWithoutGesture);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, settings.scriptsCanOpenWindows);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, settings.errorPage);
        m_page->setBackgroundColor(settings.transparentBackground ? QColor(Qt::transparent) : QColor(Qt::white));
        // A transparent page shows what lies under the view, which must then not paint its own.
        m_view->setAttribute(Qt::WA_TranslucentBackground, settings.transparentBackground);
        QWebEngineScriptCollection& scripts = m_page->scripts();
        for (const QWebEngineScript& old : scripts.find(kStyleSheetScript))
            scripts.remove(old);
        if (!settings.styleSheet.isEmpty())
            scripts.insert(styleSheetScript(settings.styleSheet));
    }
    WebViewSettings settings() const override { return m_settings; }

    void setNavigationFilter(NavigationFilter filter) override { m_page->filter = std::move(filter); }

    void setLoadScript(const QString& script) override
    {
        m_loadScript = script;
        QWebEngineScriptCollection& scripts = m_page->scripts();
        for (const QWebEngineScript& old : scripts.find(kLoadScriptName))
            scripts.remove(old);
        if (script.isEmpty())
            return;
        QWebEngineScript ready;
        ready.setName(kLoadScriptName);
        ready.setSourceCode(script);
        ready.setInjectionPoint(QWebEngineScript::DocumentReady);
        ready.setWorldId(QWebEngineScript::ApplicationWorld);
        ready.setRunsOnSubFrames(false);
        scripts.insert(ready);
    }

    void setDownloadFolder(const QString& folder) override { m_downloadFolder = folder; }

protected:
    void evaluateScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        // Our scripts run beside the page's own, which can then neither see nor replace them.
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    }

private:
    static inline const QString kLoadScriptName = QStringLiteral("velmora-load-script");

    void runLoadScript()
    {
        if (!m_loadScript.isEmpty())
            m_page->runJavaScript(m_loadScript, QWebEngineScript::ApplicationWorld);
    }

    void onLoadingChanged(const QWebEngineLoadingInfo& info)
    {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        WebLoadFailure failure;
        failure.kind = failureKind(info.errorDomain());
        failure.code = info.errorCode();
        failure.url = info.url();
        failure.description = info.errorString();
        // The scheme and the host only: a page's address may carry a token in its query.
        qCDebug(lcWebView).noquote() << "load failed:" << info.errorDomain() << failure.code << failure.url.scheme()
                                     << failure.url.host();
        Q_EMIT loadFailed(failure);
    }

    void onDownloadRequested(QWebEngineDownloadRequest* download)
    {
        if (download->page() != m_page || download->state() != QWebEngineDownloadRequest::DownloadRequested)
            return;
        if (m_downloadFolder.isEmpty()) {
            download->cancel();
            Q_EMIT downloadRefused(download->suggestedFileName());
            return;
        }
        QDir().mkpath(m_downloadFolder);
        const QString path = freeFilePath(m_downloadFolder, download->suggestedFileName());
        download->setDownloadDirectory(QFileInfo(path).absolutePath());
        download->setDownloadFileName(QFileInfo(path).fileName());
        connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download, path] {
            if (download->isFinished())
                Q_EMIT downloadFinished(path, download->state() == QWebEngineDownloadRequest::DownloadCompleted);
        });
        download->accept();
    }

    QWebEngineView* m_view;
    FilteredPage* m_page = nullptr;
    WebViewSettings m_settings;
    QString m_loadScript;
    QString m_downloadFolder;
};

}

WebView* WebViewModule::createWebView(QWidget* parent, WebEnvironment environment)
{
    return new EngineWebView(parent, environment);
}

void WebViewModule::discardWindow(qint64 windowId)
{
    Q_UNUSED(windowId)
}

void WebViewModule::endSession()
{
    SessionProfiles::instance().endSession();
}

}
