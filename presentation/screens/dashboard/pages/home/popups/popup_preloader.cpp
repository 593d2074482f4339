#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <utility>

#include "app/providers/student_stores.h"
#include "build_settings.h"
#include "core/data/session_guard.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPopupPreloader, "velmora.popup")

namespace {

constexpr int kDefaultWaitMs = 6000;

struct Caches {
    // Finished resolutions by trimmed link.
    QHash<QString, ResolvedVideo> resolved;
    // Running or finished resolutions by trimmed link; a page result leaves when it finishes.
    QHash<QString, platform::SharedResult<ResolvedVideo>> resolving;
    // The running preparations by trimmed link, each with its number, so that one that outlived a
    // clear-out does not remove the entry of a newer one.
    QHash<QString, quint64> preparing;
    quint64 lastPreparation = 0;
    QHash<QString, std::shared_ptr<NativePreload>> native;
    QPointer<platform::WebView> warmView;
    // Counts the clear-outs: work started before one keeps nothing it finds after it.
    quint64 epoch = 0;
};

Caches& caches();

// A prepared clip that was never shown is still open when the application ends; its player goes
// while the application object still exists, and no event loop runs to delete it later.
void disposeMediaAtExit()
{
    const auto entries = std::exchange(caches().native, {});
    for (const auto& media : entries)
        media->dispose(NativePreload::Deletion::Now);
}

// Registered once the web engine has started (after its own clean-up, so that it runs before it):
// a view must go before the engine does.
void deleteWarmViewAtExit()
{
    delete caches().warmView.data();
}

Caches& caches()
{
    static Caches store;
    static const bool registered = [] {
        qAddPostRoutine(disposeMediaAtExit);
        // What is kept here from now on is the student's: a logout drops it.
        StudentStores::setPopupMediaClear(&PopupPreloader::clear);
        return true;
    }();
    Q_UNUSED(registered)
    return store;
}

// Work that began in an earlier session (before a logout) or before a clear-out.
class PreloadGuard {
public:
    PreloadGuard()
        : m_epoch(caches().epoch)
    { }
    bool expired() const { return m_session.expired() || m_epoch != caches().epoch; }

private:
    SessionGuard m_session;
    quint64 m_epoch;
};

QCoro::Task<> runResolution(QString link, platform::SharedResult<ResolvedVideo> result)
{
    const PreloadGuard guard;
    std::optional<ResolvedVideo> video;
    try {
        video = co_await VideoSourceResolver::resolve(link);
    } catch (...) {
        // The resolver never fails; should it, the link still plays as a page.
    }
    if (!video)
        video = ResolvedVideo(VideoKind::page, link);
    if (!guard.expired()) {
        Caches& c = caches();
        c.resolved.insert(link, *video);
        // A page may name a video next time: the next caller asks again.
        if (video->kind() == VideoKind::page) {
            const auto it = c.resolving.find(link);
            if (it != c.resolving.end() && it.value() == result)
                c.resolving.erase(it);
        }
    }
    // Whoever waits gets the answer, also after a clear-out: the waiters check for themselves.
    result.set(*video);
}

void endPreparation(const QString& link, quint64 number)
{
    Caches& c = caches();
    const auto it = c.preparing.find(link);
    if (it != c.preparing.end() && it.value() == number)
        c.preparing.erase(it);
}

QCoro::Task<> runPreparation(QString link, quint64 number)
{
    const PreloadGuard guard;
    try {
        const platform::SharedResult<ResolvedVideo> resolution = PopupPreloader::resolve(link);
        const std::chrono::milliseconds wait(PopupPreloader::waitMs());
        const std::optional<ResolvedVideo> found = co_await resolution.waitFor(wait);
        // A slow inspection goes on and fills the caches; meanwhile the engine is warmed for a page.
        const ResolvedVideo video = found.value_or(ResolvedVideo(VideoKind::page, link));
        if (!guard.expired()) {
            if (video.kind() == VideoKind::direct) {
                const std::shared_ptr<NativePreload> media = PopupPreloader::nativeFor(video.value());
                const platform::SharedResult<bool> ready = media->ready();
                co_await ready;
                if (media->error() && !media->firstFrame())
                    qCDebug(lcPopupPreloader).noquote()
                        << u"POPUP: video could not be prepared (%1): %2"_s.arg(link, *media->error());
                else
                    qCDebug(lcPopupPreloader).noquote() << u"POPUP: video prepared (%1): media %2"_s.arg(
                        link, media->firstFrame() ? u"with its first picture"_s : u"still loading"_s);
            } else {
                PopupPreloader::warmUp(video);
            }
        }
    } catch (const std::exception& e) {
        qCDebug(lcPopupPreloader).noquote() << u"POPUP: preparing video failed: "_s + QString::fromUtf8(e.what());
    }
    endPreparation(link, number);
}

}

int PopupPreloader::waitMs()
{
    bool ok = false;
    const int ms = BuildSettings::POPUP_VIDEO_WAIT_MS().toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultWaitMs;
}

platform::SharedResult<ResolvedVideo> PopupPreloader::resolve(const QString& link)
{
    const QString trimmed = link.trimmed();
    Caches& c = caches();
    const auto it = c.resolving.constFind(trimmed);
    if (it != c.resolving.constEnd())
        return it.value();
    platform::SharedResult<ResolvedVideo> result;
    // Entered before the work starts: a link the address rules settle at once finishes inside.
    c.resolving.insert(trimmed, result);
    runResolution(trimmed, result);
    return result;
}

std::optional<ResolvedVideo> PopupPreloader::resolvedNow(const QString& link)
{
    const Caches& c = caches();
    const auto it = c.resolved.constFind(link.trimmed());
    if (it == c.resolved.constEnd())
        return std::nullopt;
    return it.value();
}

void PopupPreloader::prepareVideo(const QString& link)
{
    const QString trimmed = link.trimmed();
    Caches& c = caches();
    if (c.preparing.contains(trimmed))
        return;
    const quint64 number = ++c.lastPreparation;
    c.preparing.insert(trimmed, number);
    runPreparation(trimmed, number);
}

bool PopupPreloader::isPreparing(const QString& link)
{
    return caches().preparing.contains(link.trimmed());
}

void PopupPreloader::warmUp(const ResolvedVideo& video)
{
    Caches& c = caches();
    if (c.warmView)
        return;
    platform::WebView* view = platform::makeWebView(nullptr, platform::WebEnvironment::Popup);
    if (!view) {
        qCDebug(lcPopupPreloader).noquote()
            << u"POPUP: WebView warm-up failed: "_s + platform::ModuleLoader::lastError();
        return;
    }
    static const bool registered = [] {
        qAddPostRoutine(deleteWarmViewAtExit);
        return true;
    }();
    Q_UNUSED(registered)
    view->setObjectName(u"popupWarmWebView"_s);
    platform::WebViewSettings settings;
    settings.autoplayWithoutGesture = true;
    settings.errorPage = false;
    view->setSettings(settings);
    QObject::connect(view, &platform::WebView::loadFailed, view, [](const platform::WebLoadFailure& failure) {
        qCDebug(lcPopupPreloader).noquote() << u"POPUP: WebView warm-up failed: "_s + failure.description;
    });
    c.warmView = view;
    if (video.kind() == VideoKind::youtube) {
        // The page primes itself (muted, then paused at its start); nobody starts it here.
        serveLocalPlayerPage(view, WebVideoPlayer::playerHtml(video.value()), {});
    } else {
        view->setHtml(u"<html><body></body></html>"_s, QUrl(localPlayerAddress()));
    }
}

void PopupPreloader::releaseWarmWebView()
{
    platform::WebView* view = caches().warmView.data();
    caches().warmView = nullptr;
    // From the event loop: the release may come from inside another view's signal.
    if (view)
        view->deleteLater();
}

platform::WebView* PopupPreloader::warmView()
{
    return caches().warmView;
}

std::shared_ptr<NativePreload> PopupPreloader::nativeFor(const QString& address)
{
    auto& cache = caches().native;
    const auto it = cache.constFind(address);
    if (it != cache.constEnd() && !it.value()->isDisposed())
        return it.value();
    auto media = std::make_shared<NativePreload>(address, waitMs());
    cache.insert(address, media);
    return media;
}

void PopupPreloader::releaseNative(const QString& address, const std::shared_ptr<NativePreload>& media)
{
    auto& cache = caches().native;
    const auto it = cache.find(address);
    if (it != cache.end() && it.value() == media)
        cache.erase(it);
    if (media)
        media->dispose();
}

const QHash<QString, std::shared_ptr<NativePreload>>& PopupPreloader::native()
{
    return caches().native;
}

void PopupPreloader::clear()
{
    Caches& c = caches();
    ++c.epoch;
    const auto entries = std::exchange(c.native, {});
    for (const auto& media : entries) {
        if (!media->isHeld())
            media->dispose();
    }
    releaseWarmWebView();
    c.resolved.clear();
    c.resolving.clear();
    c.preparing.clear();
}
