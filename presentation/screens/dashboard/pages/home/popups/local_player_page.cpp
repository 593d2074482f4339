#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"

#include <QPointer>
#include <QTimer>

#include <memory>

#include "build_settings.h"
#include "core/api/secure_address.h"

using namespace Qt::StringLiterals;

QString localPlayerAddress()
{
    QString root = BuildSettings::APP_ROOT_URL().trimmed();
    if (!root.endsWith(u'/'))
        root += u'/';
    return root + u"__kqm_popup_player__/"_s;
}

bool isLocalPlayerAddress(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).startsWith(localPlayerAddress());
}

HostResponse hostResponse(const QString& html)
{
    HostResponse response;
    response.statusCode = 200;
    response.reasonPhrase = u"OK"_s;
    response.contentType = u"text/html; charset=utf-8"_s;
    response.contentEncoding = QString();
    response.headers = { { u"Cache-Control"_s, u"no-store"_s } };
    response.data = html.toUtf8();
    return response;
}

void serveLocalPlayerPage(platform::WebView* view, const QString& html,
    platform::WebView::NavigationFilter otherNavigations, const QUrl& address)
{
    // The engine reports a page set from text as a data: address; only the one we set passes.
    auto settingPage = std::make_shared<int>(0);
    const QByteArray body = hostResponse(html).data;
    const QPointer<platform::WebView> target(view);
    auto show = [target, body, settingPage](const QUrl& url) {
        if (!target)
            return;
        ++*settingPage;
        target->setHtml(QString::fromUtf8(body), url);
    };
    view->setNavigationFilter([target, settingPage, show, otherNavigations](const QUrl& url) {
        if (url.scheme() == u"data" && *settingPage > 0) {
            --*settingPage;
            return true;
        }
        if (isLocalPlayerAddress(url)) {
            // Not from inside the engine's decision: the page is set once it has returned.
            QTimer::singleShot(0, target.data(), [show, url] { show(url); });
            return false;
        }
        return !otherNavigations || otherNavigations(url);
    });
    show(address);
}

QString serviceAddress(const QString& host, const QString& path)
{
    const QString name = host.trimmed().toLower();
    const QUrl probe(u"//"_s + name);
    const QString scheme = isLoopbackHost(probe.host()) ? u"http"_s : u"https"_s;
    return scheme + u"://"_s + name + path;
}
