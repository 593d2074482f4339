#include "platform/ui/url_launcher.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QCoroProcess>

#include <chrono>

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

QCoro::Task<bool> UrlLauncher::hasHandler(QUrl url, QStringList schemes)
{
    if (!isAllowed(url, schemes))
        co_return false;
    if (UrlLauncherTestDouble* stand = UrlLauncherTestDouble::current())
        co_return stand->canOpen();
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // The scheme becomes one argument of a fixed command line (no shell); QUrl has already held
    // it to letters, digits, "+", "-" and ".", and it is checked once more before it goes out.
    const QString scheme = url.scheme().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    if (!plain.match(scheme).hasMatch())
        co_return false;
    // Without the desktop's tool nothing is known to open it; asked to start a program that is not
    // there, the process would only give up after the start's whole time-out.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        co_return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto started = qCoro(process).start(tool,
        QStringList {
            QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme });
    const bool running = co_await std::move(started);
    if (!running)
        co_return false;
    auto finished = qCoro(process).waitForFinished(std::chrono::milliseconds(5000));
    const bool ended = co_await std::move(finished);
    if (!ended) {
        process.kill();
        auto killed = qCoro(process).waitForFinished(std::chrono::milliseconds(1000));
        co_await std::move(killed);
        co_return false;
    }
    const bool known = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && !process.readAllStandardOutput().trimmed().isEmpty();
    co_return known;
#else
    // Elsewhere the system's own open call reports a missing handler when it is made.
    co_return true;
#endif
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
