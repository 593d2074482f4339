#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

#include <QLoggingCategory>
#include <QUrl>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/image_loader.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"
#include "presentation/screens/placeholder_trace.h"

Q_LOGGING_CATEGORY(lcPopupManager, "velmora.popup")

using namespace Qt::StringLiterals;

namespace {

// Into the image cache ahead of display; a picture that does not load is simply not there.
void precacheImage(const QString& address)
{
    platform::ImageLoader::instance().precache(QUrl(address));
}

}

void PopupManager::preload(const QWidget* context)
{
    Q_UNUSED(context)
    // The dashboard's start-up order is checked through this trace until the popups are shown.
    PlaceholderTrace::record(QStringLiteral("PopupManager::preload"));
    try {
        const QList<PopupItem> popups = AppProvider::registry().of<DashboardProvider>().popups();
        for (const PopupItem& popup : popups) {
            if (!popup.isActive() || popup.popDes().isEmpty() || popup.popupType() == u"form")
                continue;
            if (popup.popupType() == u"video") {
                PopupPreloader::prepareVideo(popup.popDes());
                if (const std::optional<QString> poster = VideoSourceResolver::posterFor(popup.popDes()))
                    precacheImage(*poster);
            } else if (popup.popupType() == u"image") {
                precacheImage(popup.popDes());
            }
        }
    } catch (const std::exception& e) {
        qCDebug(lcPopupManager).noquote() << u"POPUP: preload error: "_s + QString::fromUtf8(e.what());
    }
}

QCoro::Task<> PopupManager::showAll(const QWidget* context)
{
    Q_UNUSED(context)
    PlaceholderTrace::record(QStringLiteral("PopupManager::showAll"));
    co_return;
}

QCoro::Task<> PopupManager::openLink(QString link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        co_return;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        co_return;
    // Only a web address leaves the app: anything else might start a program or open a file.
    if (!platform::UrlLauncher::isAllowed(url)) {
        qCDebug(lcPopupManager).noquote()
            << u"Could not open link: not a web address (scheme \"%1\")"_s.arg(url.scheme());
        co_return;
    }
    if (!platform::UrlLauncher::canLaunch(url))
        co_return;
    if (!platform::UrlLauncher::launch(url))
        qCDebug(lcPopupManager).noquote() << u"Could not open link: the system did not open it"_s;
}
