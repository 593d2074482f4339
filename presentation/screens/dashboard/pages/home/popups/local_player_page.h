#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "platform/modules/web_view.h"
#include "platform/widgets/youtube_player.h"

// The address on the portal's app host under which the popup players' own pages are served: the
// app root followed by "__kqm_popup_player__/". It never reaches the network; the page keeps the
// app host as its origin, which the video sites' origin checks need.
QString localPlayerAddress();
// Whether `url`, as full text, starts with the local player address (any query or deeper path
// belongs to it too).
bool isLocalPlayerAddress(const QUrl& url);

// What the app answers for a local player address.
struct HostResponse {
    int statusCode = 200;
    QString reasonPhrase;
    QString contentType;
    QString contentEncoding;
    QList<QPair<QString, QString>> headers;
    QByteArray data;
};

// The answer that serves `html` as the page of a local player address.
HostResponse hostResponse(const QString& html);

// Shows `html` in `view` under the local player address, for the first load and for every later
// main-frame navigation to a local address (platform::servePageFromText). Every other navigation
// is decided by `otherNavigations` (none: all pass).
void serveLocalPlayerPage(platform::WebView* view, const QString& html,
    platform::WebView::NavigationFilter otherNavigations, const QUrl& address = QUrl(localPlayerAddress()));

// The address of `path` on a service host of the settings: https, or plain http when the host is
// this computer (tests and the demo stand in for the service there).
QString serviceAddress(const QString& host, const QString& path);

// `path` on YouTube's main host of the settings (its interface script, its watch pages).
QString youtubeServiceAddress(const QString& path);
// YouTube's thumbnail of a video id, on the thumbnail host of the settings.
QString youtubeThumbnailAddress(const QString& youtubeId);
// Where a YouTube player component of the app gets its page from: the local player address as the
// page's own (the video site checks the origin), and the interface script and the poster of the
// settings' hosts.
platform::YoutubePlayerSources youtubePlayerSources(const QString& youtubeId);
