// The address rules of the video-link resolver: what a link's form alone says of its video,
// without the network.
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

#include <algorithm>

#include "build_settings.h"

using namespace Qt::StringLiterals;

namespace {

// Matched as endings of a lower-case path; the dot keeps a path such as /clipmp4 from counting.
const QStringList kMediaExtensions { u".mp4"_s, u".m4v"_s, u".mov"_s, u".webm"_s, u".mkv"_s, u".avi"_s, u".ogv"_s,
    u".flv"_s, u".3gp"_s, u".m3u8"_s, u".mpd"_s, u".ts"_s, u".mp3"_s, u".m4a"_s, u".aac"_s, u".ogg"_s, u".wav"_s };
const QStringList kYoutubeIdPrefixes { u"embed"_s, u"shorts"_s, u"live"_s, u"v"_s };

// The whole candidate must fit, so a value with a slash, a percent sign or fewer than six
// characters is no id.
const QRegularExpression kYoutubeId(u"^[A-Za-z0-9_-]{6,20}$"_s);
const QRegularExpression kVimeoId(u"^\\d{5,}$"_s);
const QRegularExpression kVimeoHash(u"^[0-9a-f]{6,}$"_s);

QString lowerSetting(const QString& value)
{
    return value.trimmed().toLower();
}

// The path's segments as the link writes them (still percent-encoded), empty ones dropped: they
// go into the addresses made from them unchanged, so an encoded "&" or "#" stays encoded.
QStringList segmentsOf(const QUrl& url)
{
    return url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
}

// Only the first segment equal to name counts; when it is also the last one, there is no value.
std::optional<QString> segmentAfter(const QStringList& segments, const QString& name)
{
    const qsizetype at = segments.indexOf(name);
    if (at < 0 || at + 1 >= segments.size())
        return std::nullopt;
    return segments.at(at + 1);
}

// A parameter that is present but empty gives an empty string, not nothing, so callers have to
// handle both.
std::optional<QString> queryValue(const QUrl& url, const QString& name, QUrl::ComponentFormattingOptions format)
{
    const QUrlQuery query(url);
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, format);
}

QString https(const QString& host, const QString& pathAndQuery)
{
    return u"https://"_s + lowerSetting(host) + pathAndQuery;
}

// A percent sign is encoded too, so a link that is already encoded survives being nested in a
// query: %20 becomes %2520, which decodes back to %20.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString facebookPlugin(const QUrl& link)
{
    return https(BuildSettings::VIDEO_FACEBOOK_HOST(),
        u"/plugins/video.php?href="_s + encoded(VideoSourceResolver::urlText(link))
            + u"&show_text=false&autoplay=true"_s);
}

}

// The first rule that fits wins, so a media file on a known embed site's host is played directly
// and not turned into an embed.
std::optional<ResolvedVideo> VideoSourceResolver::classify(const QUrl& url)
{
    if (std::optional<QString> id = youtubeId(url))
        return ResolvedVideo(VideoKind::youtube, *id);
    if (isMediaPath(url))
        return ResolvedVideo(VideoKind::direct, urlText(url));
    if (std::optional<QString> embed = knownEmbed(url))
        return ResolvedVideo(VideoKind::embed, *embed);
    return std::nullopt;
}

// On the short host the id is the first path segment; on the long ones it is the v parameter, or
// else the segment after a word such as shorts. A v parameter that is present decides alone: if it
// is malformed, the path is not tried.
std::optional<QString> VideoSourceResolver::youtubeId(const QUrl& url)
{
    const QString host = url.host().toLower();
    const QStringList segments = segmentsOf(url);
    std::optional<QString> candidate;
    if (host == lowerSetting(BuildSettings::VIDEO_YOUTUBE_SHORT_HOST())) {
        if (!segments.isEmpty())
            candidate = segments.first();
    } else if (host.endsWith(lowerSetting(BuildSettings::VIDEO_YOUTUBE_DOMAIN()))
        || host.endsWith(lowerSetting(BuildSettings::VIDEO_YOUTUBE_PRIVACY_DOMAIN()))) {
        candidate = queryValue(url, u"v"_s, QUrl::FullyDecoded);
        if (!candidate && segments.size() >= 2 && kYoutubeIdPrefixes.contains(segments.first()))
            candidate = segments.at(1);
    }
    if (candidate && kYoutubeId.match(*candidate).hasMatch())
        return candidate;
    return std::nullopt;
}

bool VideoSourceResolver::isMediaPath(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded).toLower();
    return std::any_of(kMediaExtensions.cbegin(), kMediaExtensions.cend(),
        [&path](const QString& extension) { return path.endsWith(extension); });
}

// The rules run from top to bottom. Apart from the first site, a host whose path does not fit its
// rule falls through to the later ones, down to the general player and embed test at the end, so a
// new rule's position matters. Path segments go in as the link wrote them.
std::optional<QString> VideoSourceResolver::knownEmbed(const QUrl& url)
{
    using namespace BuildSettings;
    const QString host = url.host().toLower();
    const QStringList segments = segmentsOf(url);
    const auto endsWith = [&host](const QString& domain) { return host.endsWith(lowerSetting(domain)); };
    const auto is = [&host](const QString& name) { return host == lowerSetting(name); };

    if (endsWith(VIDEO_VIMEO_DOMAIN())) {
        // Without a numeric id no later rule is tried either.
        qsizetype at = -1;
        // The search runs from the end, so the last segment made of five or more digits is the id:
        // /channels/12345/67890 gives 67890.
        for (qsizetype i = segments.size() - 1; i >= 0 && at < 0; --i)
            if (kVimeoId.match(segments.at(i)).hasMatch())
                at = i;
        if (at < 0)
            return std::nullopt;
        // The h parameter comes first; when it is missing or empty, the segment right after the id
        // may serve: /12345678/ab12cd34 adds &h=ab12cd34 to the player address.
        std::optional<QString> hash = queryValue(url, u"h"_s, QUrl::FullyDecoded);
        if ((!hash || hash->isEmpty()) && at + 1 < segments.size() && kVimeoHash.match(segments.at(at + 1)).hasMatch())
            hash = segments.at(at + 1);
        QString embed
            = https(VIDEO_VIMEO_PLAYER_HOST(), u"/video/"_s + segments.at(at) + u"?autoplay=1&playsinline=1"_s);
        if (hash && !hash->isEmpty())
            embed += u"&h="_s + encoded(*hash);
        return embed;
    }
    if (is(VIDEO_DAILYMOTION_SHORT_HOST()) && !segments.isEmpty())
        return https(VIDEO_DAILYMOTION_HOST(), u"/embed/video/"_s + segments.first() + u"?autoplay=1"_s);
    if (endsWith(VIDEO_DAILYMOTION_DOMAIN())) {
        if (std::optional<QString> video = segmentAfter(segments, u"video"_s)) {
            // What follows the first underscore is dropped: x7abc_my-title gives x7abc.
            const QString id = video->section(u'_', 0, 0);
            if (!id.isEmpty())
                return https(VIDEO_DAILYMOTION_HOST(), u"/embed/video/"_s + id + u"?autoplay=1"_s);
        }
    }
    if (is(FILE_SHARING_HOST())) {
        std::optional<QString> id;
        // The segment after d is read only in a path that also has file, as in /file/d/ID/view;
        // otherwise the id is looked for in the query.
        if (segments.contains(u"file"_s))
            id = segmentAfter(segments, u"d"_s);
        if (!id) // as written in the link, so that it cannot end the path early
            id = queryValue(url, u"id"_s, QUrl::FullyEncoded);
        if (id && !id->isEmpty())
            return https(FILE_SHARING_HOST(), u"/file/d/"_s + *id + u"/preview"_s);
    }
    if (endsWith(VIDEO_LOOM_DOMAIN()) && segments.size() >= 2
        && (segments.first() == u"share" || segments.first() == u"embed"))
        return https(VIDEO_LOOM_HOST(), u"/embed/"_s + segments.at(1) + u"?autoplay=1"_s);
    if (endsWith(VIDEO_STREAMABLE_DOMAIN()) && !segments.isEmpty()) {
        const QString id = segments.first() == u"e" && segments.size() >= 2 ? segments.at(1) : segments.first();
        return https(VIDEO_STREAMABLE_HOST(), u"/e/"_s + id + u"?autoplay=1"_s);
    }
    if (endsWith(VIDEO_WISTIA_DOMAIN()) || endsWith(VIDEO_WISTIA_NET_DOMAIN())) {
        std::optional<QString> id = segmentAfter(segments, u"medias"_s);
        if (!id)
            id = segmentAfter(segments, u"iframe"_s);
        if (id)
            return https(VIDEO_WISTIA_EMBED_HOST(), u"/embed/iframe/"_s + *id + u"?autoPlay=true"_s);
    }
    // The path of a short link is not examined: the plugin takes a whole address, not an id.
    if (is(VIDEO_FACEBOOK_SHORT_HOST()))
        return facebookPlugin(url);
    // An address under plugins is left out so that a player is not wrapped in another player.
    if (endsWith(VIDEO_FACEBOOK_DOMAIN()) && !segments.contains(u"plugins"_s)
        && (segments.contains(u"videos"_s) || segments.contains(u"watch"_s) || segments.contains(u"reel"_s)))
        return facebookPlugin(url);
    // Hosts starting with embed. are skipped here and reach the last rule, which keeps their
    // address.
    if (endsWith(VIDEO_TED_DOMAIN()) && !host.startsWith(u"embed.") && segments.size() >= 2
        && segments.first() == u"talks")
        return https(VIDEO_TED_EMBED_HOST(), u"/talks/"_s + segments.at(1));
    if (is(VIDEO_TWITCH_CLIPS_HOST()) && !segments.isEmpty() && segments.first() != u"embed")
        return https(VIDEO_TWITCH_CLIPS_HOST(), u"/embed?clip="_s + segments.first() + u"&parent="_s + appHost());
    // The clips host's own embed addresses are players already: they are kept as they are below.
    if (endsWith(VIDEO_TWITCH_DOMAIN()) && !is(VIDEO_TWITCH_PLAYER_HOST()) && !is(VIDEO_TWITCH_CLIPS_HOST())) {
        if (segments.size() >= 2 && segments.first() == u"videos")
            return https(VIDEO_TWITCH_PLAYER_HOST(),
                u"/?video="_s + segments.at(1) + u"&parent="_s + appHost() + u"&autoplay=true"_s);
        // The channel's name comes first in this form: /name/clip/Slug gives clip=Slug.
        if (segments.size() >= 3 && segments.at(1) == u"clip")
            return https(VIDEO_TWITCH_CLIPS_HOST(), u"/embed?clip="_s + segments.at(2) + u"&parent="_s + appHost());
        // A lone segment is taken as a channel's name: /name gives channel=name.
        if (segments.size() == 1)
            return https(VIDEO_TWITCH_PLAYER_HOST(),
                u"/?channel="_s + segments.first() + u"&parent="_s + appHost() + u"&autoplay=true"_s);
    }
    // No particular site is required here: an address that looks like a player by its host's first
    // label or by a path segment is kept.
    if (host.startsWith(u"player.") || host.startsWith(u"embed.") || segments.contains(u"embed"_s)
        || segments.contains(u"iframe"_s))
        return urlText(url);
    return std::nullopt;
}

// Worked out once, on the first call; the static keeps the returned reference valid afterwards.
const QString& VideoSourceResolver::appHost()
{
    static const QString host = QUrl(BuildSettings::APP_ROOT_URL()).host();
    return host;
}
