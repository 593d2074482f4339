#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"

#include <QLoggingCategory>
#include <QUrl>

#include "platform/ui/url_launcher.h"
#include "presentation/screens/placeholder_trace.h"

Q_LOGGING_CATEGORY(lcPopupManager, "velmora.popup")

using namespace Qt::StringLiterals;

void PopupManager::preload(const QWidget* context)
{
    Q_UNUSED(context)
    PlaceholderTrace::record(QStringLiteral("PopupManager::preload"));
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
