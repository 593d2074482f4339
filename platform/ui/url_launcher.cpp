#include "platform/ui/url_launcher.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUrlLauncher, "velmora.platform.urllauncher")

namespace platform {

namespace {
UrlLauncherTestDouble* g_double = nullptr;
}

bool UrlLauncher::isAllowed(const QUrl& url, const QStringList& schemes)
{
    if (!url.isValid() || url.isRelative())
        return false;
    if (!schemes.contains(url.scheme(), Qt::CaseInsensitive))
        return false;
    // A web address names a host; "https:foo" is no place to go.
    const bool web = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return !web || !url.host().isEmpty();
}

bool UrlLauncher::canLaunch(const QUrl& url, const QStringList& schemes)
{
    if (!isAllowed(url, schemes))
        return false;
    if (UrlLauncherTestDouble* stand = UrlLauncherTestDouble::current())
        return stand->canOpen();
    // Every desktop this runs on opens web, mail and phone addresses through its default handler;
    // whether one is set up shows only when opening.
    return true;
}

bool UrlLauncher::launch(const QUrl& url, const QStringList& schemes)
{
    if (!canLaunch(url, schemes)) {
        // The scheme only: the rest of an address may carry a student's details.
        qCDebug(lcUrlLauncher).noquote() << "not opened: an address of scheme" << url.scheme();
        return false;
    }
    if (UrlLauncherTestDouble* stand = UrlLauncherTestDouble::current())
        return stand->open(url);
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCDebug(lcUrlLauncher).noquote() << "the system could not open an address of scheme" << url.scheme();
    return opened;
}

UrlLauncherTestDouble::UrlLauncherTestDouble()
{
    Q_ASSERT(!g_double);
    g_double = this;
}

UrlLauncherTestDouble::~UrlLauncherTestDouble()
{
    if (g_double == this)
        g_double = nullptr;
}

UrlLauncherTestDouble* UrlLauncherTestDouble::current()
{
    return g_double;
}

bool UrlLauncherTestDouble::open(const QUrl& url)
{
    m_launched << url;
    return m_openSucceeds;
}

}
