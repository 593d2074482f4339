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

// One environment's profile, made on first use and replaced by a new one when its session ends. A
// replaced profile stays until the last page that uses it has gone (a profile must outlive its
// pages); `released` then runs with it, just before it goes.
class ProfileSlot {
public:
    using Make = QWebEngineProfile* (*)(int generation);
    using Released = void (*)(QWebEngineProfile* profile, int generation);

    ProfileSlot(Make make, Released released)
        : m_make(make)
        , m_released(released)
    { }

    QWebEngineProfile* current()
    {
        if (!m_current) {
            applyEngineArguments();
            m_current = m_make(m_generation);
            applyStartupDefaults(m_current);
            m_pages.insert(m_current, 0);
            m_generations.insert(m_current, m_generation);
        }
        return m_current;
    }

    bool isMade() const { return m_current != nullptr; }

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
        ++m_generation;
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
        const int generation = m_generations.take(profile);
        if (m_released)
            m_released(profile, generation);
        // Later: the page that was last is still being destroyed. The engine's default profile is
        // its own.
        if (profile != QWebEngineProfile::defaultProfile())
            profile->deleteLater();
    }

    Make m_make;
    Released m_released;
    QWebEngineProfile* m_current = nullptr;
    int m_generation = 0;
    QHash<QWebEngineProfile*, int> m_pages;
    QHash<QWebEngineProfile*, int> m_generations;
    QSet<QWebEngineProfile*> m_ended;
};

// The signed-in session's environment: off the record, so nothing of it reaches the disk.
ProfileSlot& sessionSlot()
{
    static ProfileSlot slot([](int) { return new QWebEngineProfile; }, nullptr); // no storage name: off the record
    return slot;
}

// Where the popup environment of one session keeps its storage and cache: the folder start-up fixed
// for the first, a fresh folder inside it for each later one (the engine holds an ended session's
// files open until its profile goes).
QString popupFolder(int generation)
{
    const QDir base(webEngineSettings().storagePath);
    return generation == 0 ? base.path() : base.filePath(QStringLiteral("session-%1").arg(generation));
}

// The popup views' environment: kept on disk in the folder that start-up fixed, for one signed-in
// session; at the end of the session what the engine can clear is cleared at once, and the folder
// of the session goes with its profile (what is left of it then goes at the next start,
// forgetWebStorage()).
ProfileSlot& popupSlot()
{
    static ProfileSlot slot(
        [](int generation) {
            if (webEngineSettings().storagePath.isEmpty())
                return generation == 0 ? QWebEngineProfile::defaultProfile() : new QWebEngineProfile;
            const QString folder = popupFolder(generation);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            auto* p = new QWebEngineProfile(
                generation == 0 ? QStringLiteral("velmora") : QStringLiteral("velmora-%1").arg(generation));
            p->setPersistentStoragePath(QDir(folder).filePath(QStringLiteral("storage")));
            p->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
            return p;
        },
        [](QWebEngineProfile* profile, int generation) {
            if (webEngineSettings().storagePath.isEmpty())
                return; // the engine's own default profile, or one off the record
            const QString folder = popupFolder(generation);
            QObject::connect(profile, &QObject::destroyed, [folder, generation] {
                if (generation > 0) {
                    QDir(folder).removeRecursively();
                    return;
                }
                QDir(QDir(folder).filePath(QStringLiteral("storage"))).removeRecursively();
                QDir(QDir(folder).filePath(QStringLiteral("cache"))).removeRecursively();
            });
        });
    return slot;
}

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
    return popupSlot().current();
}

QWebEngineProfile* sessionProfile()
{
    return sessionSlot().current();
}

void endSessionProfile()
{
    sessionSlot().endSession();
    if (!popupSlot().isMade())
        return;
    // What the next student's pages could read at once; the rest goes with the ended profile.
    QWebEngineProfile* popup = popupSlot().current();
    popup->cookieStore()->deleteAllCookies();
    popup->clearHttpCache();
    popup->clearAllVisitedLinks();
    popupSlot().endSession();
}

void pageCreated(QWebEngineProfile* profile, QObject* page)
{
    sessionSlot().pageCreated(profile, page);
    popupSlot().pageCreated(profile, page);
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
