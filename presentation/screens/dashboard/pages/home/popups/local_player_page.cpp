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
    // Where the engine reports the page we set from text as a navigation to a data: address, that
    // one passes; a permit lasts until the load it was for has ended.
    auto settingPage = std::make_shared<bool>(false);
    const QByteArray body = hostResponse(html).data;
    const QPointer<platform::WebView> target(view);
    auto show = [target, body, settingPage](const QUrl& url) {
        if (!target)
            return;
        *settingPage = true;
        target->setHtml(QString::fromUtf8(body), url);
    };
    QObject::connect(view, &platform::WebView::loadFinished, view, [settingPage] { *settingPage = false; });
    view->setNavigationFilter([target, settingPage, show, otherNavigations](const platform::WebNavigation& navigation) {
        if (navigation.url.scheme() == u"data" && *settingPage)
            return true;
        if (navigation.isMainFrame && isLocalPlayerAddress(navigation.url)) {
            // Not from inside the engine's decision: the page is set once it has returned.
            const QUrl url = navigation.url;
            QTimer::singleShot(0, target.data(), [show, url] { show(url); });
            return false;
        }
        return !otherNavigations || otherNavigations(navigation);
    });
    // Nothing below the local address goes to the network, whatever asks for it (a frame, a
    // picture, a script).
    view->setRequestFilter([](const platform::WebResourceRequest& request) {
        return request.resourceType == u"mainFrame" || !isLocalPlayerAddress(request.url);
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

QString youtubeServiceAddress(const QString& path)
{
    return serviceAddress(BuildSettings::VIDEO_YOUTUBE_HOST(), path);
}

QString youtubeThumbnailAddress(const QString& youtubeId)
{
    return serviceAddress(BuildSettings::VIDEO_YOUTUBE_THUMBNAIL_HOST(),
        u"/vi/"_s + QString::fromLatin1(QUrl::toPercentEncoding(youtubeId)) + u"/hqdefault.jpg"_s);
}

platform::YoutubePlayerSources youtubePlayerSources(const QString& youtubeId)
{
    platform::YoutubePlayerSources sources;
    sources.pageAddress = QUrl(localPlayerAddress());
    sources.interfaceScript = QUrl(youtubeServiceAddress(u"/iframe_api"_s));
    sources.poster = QUrl(youtubeThumbnailAddress(youtubeId));
    return sources;
}
