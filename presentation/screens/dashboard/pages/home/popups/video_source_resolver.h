#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

#include "presentation/screens/dashboard/pages/home/popups/resolved_video.h"

class QNetworkAccessManager;
class QNetworkReply;

// How long an inspection may take and how much of the server's answers it holds.
struct VideoInspectionLimits {
    int connectMs = 5000; // each connection, from its start to the request written
    int openMs = 6000; // the page request, from its start to the request written
    int responseMs = 8000; // from the page request written to the last response's headers
    int readMs = 8000; // the page's body
    int oembedOpenMs = 6000;
    int oembedResponseMs = 6000; // the oEmbed body has no time limit of its own
    qint64 pageBytes = 786432;
    qint64 oembedBytes = 262144;
    int maxRedirects = 8;
};

// Turns the video link of a popup into what a player needs: from the address alone where the
// link's form says enough (the address rules, video_source_resolver_rules.cpp), otherwise by asking
// the server behind it (VideoInspectionClient) and reading its page (video_source_resolver_pages.cpp).
// Every inspection has its own network client, closed when it ends, so several may run at once.
class VideoSourceResolver {
public:
    VideoSourceResolver() = delete;

    // The address rules, without the network: a YouTube video, a media path or a known embed.
    static std::optional<ResolvedVideo> classify(const QUrl& url);
    static std::optional<QString> youtubeId(const QUrl& url);
    // Whether the path (not the query) ends with a media file extension.
    static bool isMediaPath(const QUrl& url);
    // The player address of a video site's page, or nothing.
    static std::optional<QString> knownEmbed(const QUrl& url);
    // The portal app's host, the parent host of Twitch embeds.
    static const QString& appHost();
    // The picture standing for a popup's video before it plays: YouTube's thumbnail of a YouTube
    // link (known from the address, or from the link's cached resolution), else the picture the
    // cached resolution found on the link's page, else nothing.
    static std::optional<QString> posterFor(const QString& link);

    // Never fails: what nothing better fits is shown as the (trimmed) link's page.
    static QCoro::Task<ResolvedVideo> resolve(QString link);
    // One request (following redirects) and, for a page, its description of its video. Raises
    // std::runtime_error on a time-out, a connection or a protocol error.
    static QCoro::Task<std::optional<ResolvedVideo>> inspect(QUrl url);
    // An empty type is no type.
    static bool isMediaType(const QString& mimeType);
    // The body as text, read until it ends or `limit` bytes are in (the chunk that crosses the
    // limit stays whole; the rest is not read). Raises std::runtime_error when reading fails.
    static QCoro::Task<QString> readLimited(QNetworkReply* response, qint64 limit);
    // The video a page names: its meta tags, its first oEmbed link, a single video tag.
    static QCoro::Task<std::optional<ResolvedVideo>> fromHtml(
        QString html, QUrl pageUrl, QNetworkAccessManager* client);
    static std::optional<QString> pageImage(const QString& html, const QUrl& pageUrl);
    // The quoted attributes of one tag by lower-case name, decoded; a repeated name keeps its last value.
    static QHash<QString, QString> attrs(const QString& tag);
    // Replaces the few HTML entities that pages put into attribute values.
    static QString decode(QString text);

    static VideoInspectionLimits limits();
    static void setLimits(const VideoInspectionLimits& limits);

    // Whether the scheme is http or https, in any letter case: the only addresses requested or
    // handed to a player.
    static bool isWebScheme(const QUrl& url);
    // The address as the players get it: fully percent-encoded.
    static QString urlText(const QUrl& url);
};
