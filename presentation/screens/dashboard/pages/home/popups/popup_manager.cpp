#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/route.h"
#include "platform/ui/url_launcher.h"
#include "platform/widgets/image_loader.h"
#include "presentation/screens/dashboard/pages/home/popups/desktop_popup_dialog.h"
#include "presentation/screens/dashboard/pages/home/popups/in_app_form_view.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

Q_LOGGING_CATEGORY(lcPopupManager, "velmora.popup")

using namespace Qt::StringLiterals;

namespace {

// Into the image cache ahead of display; a picture that does not load is simply not there.
void precacheImage(const QString& address)
{
    platform::ImageLoader::instance().precache(QUrl(address));
}

}

void PopupManager::preload()
{
    qCDebug(lcPopupManager).noquote() << u"POPUP: preparing the popups"_s;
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

namespace {

// The run of showAll() that shows popups now: its dashboard, and a number telling runs apart, so
// that only the run that set the guard clears it (a run whose dashboard went does not block the
// next one, and must not clear that one's guard when it ends later).
struct ShowingRun {
    bool showing = false;
    QPointer<QWidget> context;
    quint64 run = 0;
};

ShowingRun& showingRun()
{
    static ShowingRun state;
    return state;
}

// The popups to show, in the order they open: the forms first, then the others, each group in the
// backend's order. Inactive popups and those without an address are left out, and so is a form
// whose address is no web address.
QList<PopupItem> popupsToShow(const QList<PopupItem>& popups)
{
    QList<PopupItem> forms;
    QList<PopupItem> others;
    for (const PopupItem& popup : popups) {
        if (!popup.isActive() || popup.popDes().isEmpty())
            continue;
        if (popup.popupType() == DesktopPopupDialog::formType) {
            if (PopupManager::formAddress(popup.popDes()))
                forms.append(popup);
        } else {
            others.append(popup);
        }
    }
    return forms + others;
}

}

bool PopupManager::isOnTop(const QWidget* context)
{
    if (!context)
        return false;
    // The page must be the top route of its navigator, and that navigator's page the top one of
    // the navigator around it, out to the root: a covered page anywhere up the chain is not seen.
    const QWidget* inner = context;
    platform::Navigator* navigator = platform::Navigator::of(inner);
    if (!navigator)
        return false;
    while (navigator) {
        if (!navigator->isCurrent(navigator->routeOf(inner)))
            return false;
        inner = navigator;
        navigator = platform::Navigator::of(inner);
    }
    return true;
}

bool PopupManager::isShowing()
{
    return showingRun().showing;
}

QCoro::Task<> PopupManager::showAll(const QWidget* context)
{
    QPointer<QWidget> page(const_cast<QWidget*>(context));
    if (!isOnTop(page)) {
        qCDebug(lcPopupManager).noquote() << u"POPUP: skipped, dashboard is not the visible screen"_s;
        co_return;
    }
    preload();
    ShowingRun& state = showingRun();
    if (state.showing && state.context) {
        qCDebug(lcPopupManager).noquote() << u"POPUP: skipped, popups are already showing"_s;
        co_return;
    }
    const quint64 run = ++state.run;
    state.showing = true;
    state.context = page;
    try {
        const QList<PopupItem> popups = popupsToShow(AppProvider::registry().of<DashboardProvider>().popups());
        for (const PopupItem& popup : popups) {
            if (!page || !isOnTop(page))
                break;
            const platform::DialogOptions options = DesktopPopupDialog::dialogOptions(popup);
            std::function<QWidget*()> build = [popup] { return DesktopPopupDialog::create(popup); };
            QCoro::Task<QVariant> closed = platform::showDialog(page, std::move(build), options);
            co_await std::move(closed);
        }
    } catch (const std::exception& e) {
        qCDebug(lcPopupManager).noquote() << u"PopupManager error: "_s + QString::fromUtf8(e.what());
    }
    if (showingRun().run == run) {
        showingRun().showing = false;
        showingRun().context.clear();
    }
    PopupPreloader::releaseWarmWebView();
}

std::optional<QString> PopupManager::formAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    // The address comes from the backend: a script or a file address must not run in a form view.
    if (!platform::UrlLauncher::isAllowed(url)) {
        const QString shown = url.isValid() ? url.scheme() + u":"_s : u"(not an address)"_s;
        qCDebug(lcPopupManager).noquote() << u"POPUP: form skipped, not an http or https address: "_s + shown;
        return std::nullopt;
    }
    return trimmed;
}

QCoro::Task<> PopupManager::openForm(const QWidget* context, QString url, QString title)
{
    const std::optional<QString> address = formAddress(url);
    if (!address)
        co_return;
    std::function<QWidget*()> build = [address, title] { return new InAppFormView(*address, title); };
    QCoro::Task<QVariant> closed = platform::showDialog(context, std::move(build), InAppFormView::dialogOptions());
    co_await std::move(closed);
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
