#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"

#include <QCoreApplication>

#include "build_settings.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"

namespace {

constexpr int kDefaultWaitMs = 6000;

QHash<QString, std::shared_ptr<NativePreload>>& nativeCache();

// A prepared clip that was never shown is still open when the application ends; its player goes
// while the application object still exists, and no event loop runs to delete it later.
void disposeAtExit()
{
    const auto entries = std::exchange(nativeCache(), {});
    for (const auto& media : entries)
        media->dispose(NativePreload::Deletion::Now);
}

QHash<QString, std::shared_ptr<NativePreload>>& nativeCache()
{
    static QHash<QString, std::shared_ptr<NativePreload>> cache;
    static const bool registered = [] {
        qAddPostRoutine(disposeAtExit);
        return true;
    }();
    Q_UNUSED(registered)
    return cache;
}

}

int PopupPreloader::waitMs()
{
    bool ok = false;
    const int ms = BuildSettings::POPUP_VIDEO_WAIT_MS().toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultWaitMs;
}

std::shared_ptr<NativePreload> PopupPreloader::nativeFor(const QString& address)
{
    auto& cache = nativeCache();
    const auto it = cache.constFind(address);
    if (it != cache.constEnd() && !it.value()->isDisposed())
        return it.value();
    auto media = std::make_shared<NativePreload>(address, waitMs());
    cache.insert(address, media);
    return media;
}

void PopupPreloader::releaseNative(const QString& address, const std::shared_ptr<NativePreload>& media)
{
    auto& cache = nativeCache();
    const auto it = cache.find(address);
    if (it != cache.end() && it.value() == media)
        cache.erase(it);
    if (media)
        media->dispose();
}

const QHash<QString, std::shared_ptr<NativePreload>>& PopupPreloader::native()
{
    return nativeCache();
}

void PopupPreloader::clear()
{
    const auto entries = std::exchange(nativeCache(), {});
    for (const auto& media : entries) {
        if (!media->isHeld())
            media->dispose();
    }
}

void PopupPreloader::releaseWarmWebView()
{
    // No warm view is ever made yet.
}
