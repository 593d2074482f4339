/*
 * Builds the addresses the popup players use and serves the app's own player page under one of
 * them. The local player address is the common point: it is the page's address, the prefix that
 * recognises local navigations and the page address given to the YouTube player. Service addresses
 * take their hosts from the build settings and share one rule for the scheme.
 */
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"

#include "build_settings.h"
#include "core/api/secure_address.h"
#include "platform/widgets/page_from_text.h"

using namespace Qt::StringLiterals;

QString localPlayerAddress()
{
    QString root = BuildSettings::APP_ROOT_URL().trimmed();
    // The root gives the same address whether or not it is configured with a final slash.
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
    platform::servePageFromText(view, html, address, localPlayerAddress(), std::move(otherNavigations));
}

QString serviceAddress(const QString& host, const QString& path)
{
    const QString name = host.trimmed().toLower();
    // The leading slashes make QUrl read the text as a host with an optional port. For
    // "localhost:8080" the probe's host is "localhost", which selects http, while the port stays
    // in the result.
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
    // Encoding the id keeps a slash or question mark in it from changing the path.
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
