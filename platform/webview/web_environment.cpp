#include "platform/webview/web_environment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

#include "platform/modules/web_engine_settings.h"
#include "platform/webview/engine_page.h"
#include "platform/webview/engine_web_view.h"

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
        // Windows no view adopted yet would keep the ended session alive.
        PendingWindows::discardAll(ended);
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

QHash<qint64, QPointer<EnginePage>>& pendingWindows()
{
    static QHash<qint64, QPointer<EnginePage>> windows;
    return windows;
}

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    return a.hasSameIdentifier(b);
}

}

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

QWebEngineProfile* sessionProfile()
{
    return SessionProfiles::instance().current();
}

void endSessionProfile()
{
    SessionProfiles::instance().endSession();
}

void pageCreated(QWebEngineProfile* profile, QObject* page)
{
    SessionProfiles::instance().pageCreated(profile, page);
}

WebEnvironmentHub* WebEnvironmentHub::of(QWebEngineProfile* profile)
{
    if (auto* hub = profile->findChild<WebEnvironmentHub*>(QString(), Qt::FindDirectChildrenOnly))
        return hub;
    return new WebEnvironmentHub(profile);
}

WebEnvironmentHub::WebEnvironmentHub(QWebEngineProfile* profile)
    : QObject(profile)
{
    QWebEngineCookieStore* store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &WebEnvironmentHub::onCookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &WebEnvironmentHub::onCookieRemoved);
    // Those the profile had before this hub listened (a popup environment's from disk).
    store->loadAllCookies();
    connect(profile, &QWebEngineProfile::downloadRequested, this, &WebEnvironmentHub::onDownloadRequested);
}

void WebEnvironmentHub::onCookieAdded(const QNetworkCookie& cookie)
{
    m_cookies.removeIf([&cookie](const QNetworkCookie& c) { return sameCookie(c, cookie); });
    m_cookies.append(cookie);
    Q_EMIT cookiesChanged();
}

void WebEnvironmentHub::onCookieRemoved(const QNetworkCookie& cookie)
{
    if (m_cookies.removeIf([&cookie](const QNetworkCookie& c) { return sameCookie(c, cookie); }) > 0)
        Q_EMIT cookiesChanged();
}

void WebEnvironmentHub::onDownloadRequested(QWebEngineDownloadRequest* download)
{
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The page's view decides; a page no view shows any more starts no download.
    auto* page = qobject_cast<EnginePage*>(download->page());
    EngineWebView* view = page ? page->view() : nullptr;
    if (!view) {
        download->cancel();
        return;
    }
    view->pageDownload(download);
}

qint64 PendingWindows::nextId()
{
    static qint64 last = 0;
    return ++last;
}

void PendingWindows::keep(qint64 windowId, EnginePage* page)
{
    pendingWindows().insert(windowId, page);
}

EnginePage* PendingWindows::take(qint64 windowId)
{
    return pendingWindows().take(windowId).data();
}

void PendingWindows::discard(qint64 windowId)
{
    if (EnginePage* page = take(windowId))
        page->deleteLater();
}

void PendingWindows::discardAll(QWebEngineProfile* profile)
{
    const QList<qint64> ids = pendingWindows().keys();
    for (qint64 id : ids) {
        const QPointer<EnginePage> page = pendingWindows().value(id);
        if (!page || page->profile() == profile)
            discard(id);
    }
}

}
