#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>

#include <QCoroSignal>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "build_settings.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoResolver, "velmora.popup")

namespace {

const auto kUserAgent
    = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36"_ba;

const QStringList kMediaExtensions { u".mp4"_s, u".m4v"_s, u".mov"_s, u".webm"_s, u".mkv"_s, u".avi"_s, u".ogv"_s,
    u".flv"_s, u".3gp"_s, u".m3u8"_s, u".mpd"_s, u".ts"_s, u".mp3"_s, u".m4a"_s, u".aac"_s, u".ogg"_s, u".wav"_s };
const QStringList kYoutubeIdPrefixes { u"embed"_s, u"shorts"_s, u"live"_s, u"v"_s };

// Bodies are taken in pieces of this size, so that a page cut at the read limit is cut near it
// however much the network had delivered meanwhile; it is also what the reply may buffer.
constexpr qint64 kChunkBytes = 64 * 1024;

// Set on a reply that one of our deadlines aborted: the text of its failure.
constexpr const char* kTimedOutProperty = "velmoraTimedOut";

VideoInspectionLimits& currentLimits()
{
    static VideoInspectionLimits limits;
    return limits;
}

const QRegularExpression kYoutubeId(u"^[A-Za-z0-9_-]{6,20}$"_s);
const QRegularExpression kVimeoId(u"^\\d{5,}$"_s);
const QRegularExpression kVimeoHash(u"^[0-9a-f]{6,}$"_s);
const QRegularExpression kMetaTag(u"<meta\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kLinkTag(u"<link\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kAttribute(u"([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"_s);
// A tag's src written with a quoted value; the first src of the tag counts.
const QRegularExpression kIframeSource(
    u"<iframe\\b[^>]*?\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"_s, QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kVideoSource(u"<(?:video|source)\\b[^>]*?\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"_s,
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kVideoTag(u"<video\\b"_s, QRegularExpression::CaseInsensitiveOption);

// The value of a quoted attribute whose double-quoted form is the group `first`, the single-quoted one the next.
QString quotedValue(const QRegularExpressionMatch& match, int first = 1)
{
    return match.hasCaptured(first) ? match.captured(first) : match.captured(first + 1);
}

QString lowerSetting(const QString& value)
{
    return value.trimmed().toLower();
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The path's segments as the link writes them (still percent-encoded), empty ones dropped: they
// go into the addresses made from them unchanged, so an encoded "&" or "#" stays encoded.
QStringList segmentsOf(const QUrl& url)
{
    return url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
}

std::optional<QString> segmentAfter(const QStringList& segments, const QString& name)
{
    const qsizetype at = segments.indexOf(name);
    if (at < 0 || at + 1 >= segments.size())
        return std::nullopt;
    return segments.at(at + 1);
}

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

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString facebookPlugin(const QUrl& link)
{
    return https(BuildSettings::VIDEO_FACEBOOK_HOST(),
        u"/plugins/video.php?href="_s + encoded(urlText(link)) + u"&show_text=false&autoplay=true"_s);
}

// --- requests ---------------------------------------------------------------------------------

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Statuses the server chose (4xx, 5xx): Qt reports them as errors, but the answer still came and
// its body is read like any other.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499)
        || error == QNetworkReply::ProtocolInvalidOperationError;
}

// What went wrong with a reply, or nothing. The text names the kind of failure only: Qt's own
// error strings carry the whole address.
std::optional<QString> failureOf(const QNetworkReply* reply)
{
    const QString timedOut = reply->property(kTimedOutProperty).toString();
    if (!timedOut.isEmpty())
        return timedOut;
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError)
        return std::nullopt;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && isHttpStatusError(error))
        return std::nullopt;
    return u"network error "_s
        + QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

// A deadline of a reply, not yet started: when it runs out, the reply is aborted and fails with `what`.
QTimer* deadline(QNetworkReply* reply, int ms, const QString& what)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(std::max(0, ms));
    const QString text = what + u" within "_s + QString::number(ms) + u" ms"_s;
    QObject::connect(timer, &QTimer::timeout, reply, [reply, text] {
        reply->setProperty(kTimedOutProperty, text);
        reply->abort();
    });
    return timer;
}

// Ends a request, closing its connection. The reply goes from the event loop: a coroutine may be
// resumed inside one of its signals.
struct CloseReply {
    void operator()(QNetworkReply* reply) const
    {
        if (!reply)
            return;
        for (QTimer* timer : reply->findChildren<QTimer*>())
            timer->stop();
        reply->abort();
        reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, CloseReply>;

// Ends the client with its connections; its replies (children) go with it.
struct CloseClient {
    void operator()(QNetworkAccessManager* client) const
    {
        for (QNetworkReply* reply : client->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            CloseReply()(reply);
        client->clearConnectionCache();
        client->deleteLater();
    }
};

struct PhaseTimes {
    int connectMs;
    int openMs;
    int responseMs;
};

// Times the phases of one request that Qt does not time by itself — each connection, the request
// going out, the headers of the answer coming back — and tells when the headers are in or the
// request is over. The response time runs from the first request of a redirect chain to the
// headers of its last answer.
class RequestPhases final : public QObject {
    Q_OBJECT
public:
    RequestPhases(QNetworkReply* reply, const PhaseTimes& times, std::shared_ptr<QDeadlineTimer> responseBy, bool first)
        : QObject(reply)
        , m_responseBy(std::move(responseBy))
    {
        QTimer* connecting = deadline(reply, times.connectMs, u"no connection"_s);
        QTimer* opening = deadline(reply, times.openMs, u"request not sent"_s);
        m_response = deadline(reply, times.responseMs, u"no response"_s);
        m_timers = { connecting, opening, m_response };
        connect(reply, &QNetworkReply::socketStartedConnecting, connecting, qOverload<>(&QTimer::start));
        connect(reply, &QNetworkReply::requestSent, this, [this, connecting, opening, times] {
            connecting->stop();
            opening->stop();
            if (m_responseBy->isForever())
                *m_responseBy = QDeadlineTimer(times.responseMs);
            if (!m_settled && !m_response->isActive())
                startResponseTimer();
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, &RequestPhases::settle);
        connect(reply, &QNetworkReply::finished, this, &RequestPhases::settle);
        if (first)
            opening->start();
        else if (!m_responseBy->isForever())
            startResponseTimer();
    }
    bool isSettled() const { return m_settled; }

Q_SIGNALS:
    void settled();

private:
    void startResponseTimer() { m_response->start(int(std::max<qint64>(0, m_responseBy->remainingTime()))); }
    void settle()
    {
        if (m_settled)
            return;
        m_settled = true;
        for (QTimer* timer : m_timers)
            timer->stop();
        Q_EMIT settled();
    }

    std::shared_ptr<QDeadlineTimer> m_responseBy;
    QTimer* m_response = nullptr;
    QList<QTimer*> m_timers;
    bool m_settled = false;
};

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Opened {
    ReplyPtr reply; // its headers are in
    QUrl finalUrl; // where the last answer came from
};

// A GET of `url`, following redirects by hand, up to the headers of the last answer. Each
// Location is resolved against the answer that sent it. Raises on a failure.
QCoro::Task<Opened> openFollowing(
    QNetworkAccessManager* client, QUrl url, PhaseTimes times, int maxRedirects, bool withReferer)
{
    auto responseBy = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The phases are timed by the request-written signal of the HTTP/1 path.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
        if (withReferer && redirects == 0)
            request.setRawHeader("Referer", BuildSettings::APP_ROOT_URL().toUtf8());
        ReplyPtr reply(client->get(request));
        reply->setReadBufferSize(kChunkBytes);
        auto* phases = new RequestPhases(reply.get(), times, responseBy, redirects == 0);
        if (!phases->isSettled())
            co_await qCoro(phases, &RequestPhases::settled);

        if (const std::optional<QString> failure = failureOf(reply.get()))
            fail(*failure);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (!isRedirectStatus(status) || location.isEmpty()) {
            const QUrl answeredFrom = reply->url();
            // Each hop holds a reply of its own; this one leaves the loop here.
            co_return Opened { std::move(reply), answeredFrom }; // NOLINT(clang-analyzer-cplusplus.Move)
        }
        if (redirects + 1 > maxRedirects)
            fail(u"more than "_s + QString::number(maxRedirects) + u" redirects"_s);
        const QUrl next = reply->url().resolved(QUrl(QString::fromUtf8(location)));
        if (!next.isValid() || !isWebScheme(next) || next.host().isEmpty())
            fail(u"redirect to an address that is not http or https"_s);
        url = next;
    }
}

// Reads a reply's body in pieces up to a limit; `done` once, when the body ended, the limit was
// reached or reading failed.
class LimitedReader final : public QObject {
    Q_OBJECT
public:
    LimitedReader(QNetworkReply* reply, qint64 limit)
        : m_reply(reply)
        , m_limit(limit)
    {
        connect(reply, &QNetworkReply::readyRead, this, &LimitedReader::take);
        connect(reply, &QNetworkReply::finished, this, &LimitedReader::onFinished);
        connect(reply, &QObject::destroyed, this, [this] {
            if (!m_done)
                m_error = u"the request was closed"_s;
            finish();
        });
        take(); // what came in before we looked
        if (!m_done && reply->isFinished())
            onFinished();
    }
    bool isDone() const { return m_done; }
    const QByteArray& body() const { return m_body; }
    const std::optional<QString>& error() const { return m_error; }

Q_SIGNALS:
    void done();

private:
    void take()
    {
        while (!m_done && m_reply && m_reply->bytesAvailable() > 0) {
            const QByteArray chunk = m_reply->read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            m_body += chunk;
            if (m_body.size() >= m_limit) {
                // Enough: the rest of the body is not fetched.
                disconnect(m_reply, nullptr, this, nullptr);
                m_reply->abort();
                finish();
            }
        }
    }
    void onFinished()
    {
        take();
        if (m_done)
            return;
        m_error = failureOf(m_reply);
        finish();
    }
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        Q_EMIT done();
    }

    QPointer<QNetworkReply> m_reply;
    qint64 m_limit;
    QByteArray m_body;
    std::optional<QString> m_error;
    bool m_done = false;
};

// Deleted from the event loop: it may be emitting `done` when the reading coroutine ends.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

// --- pages --------------------------------------------------------------------------------------

// The key of a meta tag: its property, or its name when it has no property; lower case.
QString metaKey(const QHash<QString, QString>& attributes)
{
    const auto property = attributes.constFind(u"property"_s);
    return (property != attributes.cend() ? *property : attributes.value(u"name"_s)).toLower();
}

std::optional<ResolvedVideo> fromCandidate(const QString& value, const QUrl& pageUrl, bool isFile)
{
    if (value.isEmpty())
        return std::nullopt;
    const QUrl parsed(value);
    if (!parsed.isValid())
        return std::nullopt;
    const QUrl resolved = pageUrl.resolved(parsed);
    if (!isWebScheme(resolved))
        return std::nullopt;
    if (std::optional<ResolvedVideo> known = VideoSourceResolver::classify(resolved))
        return known;
    return ResolvedVideo(isFile ? VideoKind::direct : VideoKind::embed, urlText(resolved));
}

// The first oEmbed link's iframe, or nothing; its failures are nobody's concern.
QCoro::Task<std::optional<ResolvedVideo>> fromOembed(QString html, QUrl pageUrl, QNetworkAccessManager* client)
{
    std::optional<QString> href;
    for (auto it = kLinkTag.globalMatch(html); it.hasNext();) {
        const QHash<QString, QString> attributes = VideoSourceResolver::attrs(it.next().captured());
        if (attributes.value(u"type"_s).toLower() == u"application/json+oembed" && attributes.contains(u"href"_s)) {
            href = attributes.value(u"href"_s);
            break;
        }
    }
    if (!href)
        co_return std::nullopt;
    const QUrl target = pageUrl.resolved(QUrl(*href));
    if (!target.isValid() || !isWebScheme(target) || target.host().isEmpty())
        co_return std::nullopt;

    const VideoInspectionLimits limits = VideoSourceResolver::limits();
    const PhaseTimes times { limits.connectMs, limits.oembedOpenMs, limits.oembedResponseMs };
    QString body;
    try {
        Opened opened = co_await openFollowing(client, target, times, limits.maxRedirects, false);
        body = co_await VideoSourceResolver::readLimited(opened.reply.get(), limits.oembedBytes);
    } catch (const std::exception&) {
        co_return std::nullopt; // a page's oEmbed link is only a hint
    }
    const QJsonValue markup = QJsonDocument::fromJson(body.toUtf8()).object().value(u"html"_s);
    if (!markup.isString())
        co_return std::nullopt;
    const QRegularExpressionMatch iframe = kIframeSource.match(markup.toString());
    if (!iframe.hasMatch())
        co_return std::nullopt;
    co_return fromCandidate(VideoSourceResolver::decode(quotedValue(iframe)), pageUrl, false);
}

// The source of a page's only video tag, or nothing.
std::optional<ResolvedVideo> fromVideoTag(const QString& html, const QUrl& pageUrl)
{
    QRegularExpressionMatchIterator videoTags = kVideoTag.globalMatch(html);
    int count = 0;
    while (videoTags.hasNext() && count < 2) {
        videoTags.next();
        ++count;
    }
    if (count != 1)
        return std::nullopt;
    for (auto it = kVideoSource.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString value = VideoSourceResolver::decode(quotedValue(match));
        const QUrl parsed(value);
        if (!parsed.isValid() || value.startsWith(u"blob:"))
            continue;
        const QUrl resolved = pageUrl.resolved(parsed);
        // A page must not make the media player open a local file or another protocol of its own.
        if (!isWebScheme(resolved) || resolved.host().isEmpty())
            continue;
        if (VideoSourceResolver::isMediaPath(resolved) || match.captured().toLower().contains(u"<video"))
            return ResolvedVideo(VideoKind::direct, urlText(resolved));
    }
    return std::nullopt;
}

}

// --- address rules ------------------------------------------------------------------------------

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
        for (qsizetype i = segments.size() - 1; i >= 0 && at < 0; --i)
            if (kVimeoId.match(segments.at(i)).hasMatch())
                at = i;
        if (at < 0)
            return std::nullopt;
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
            const QString id = video->section(u'_', 0, 0);
            if (!id.isEmpty())
                return https(VIDEO_DAILYMOTION_HOST(), u"/embed/video/"_s + id + u"?autoplay=1"_s);
        }
    }
    if (is(FILE_SHARING_HOST())) {
        std::optional<QString> id;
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
    if (is(VIDEO_FACEBOOK_SHORT_HOST()))
        return facebookPlugin(url);
    if (endsWith(VIDEO_FACEBOOK_DOMAIN()) && !segments.contains(u"plugins"_s)
        && (segments.contains(u"videos"_s) || segments.contains(u"watch"_s) || segments.contains(u"reel"_s)))
        return facebookPlugin(url);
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
        if (segments.size() >= 3 && segments.at(1) == u"clip")
            return https(VIDEO_TWITCH_CLIPS_HOST(), u"/embed?clip="_s + segments.at(2) + u"&parent="_s + appHost());
        if (segments.size() == 1)
            return https(VIDEO_TWITCH_PLAYER_HOST(),
                u"/?channel="_s + segments.first() + u"&parent="_s + appHost() + u"&autoplay=true"_s);
    }
    if (host.startsWith(u"player.") || host.startsWith(u"embed.") || segments.contains(u"embed"_s)
        || segments.contains(u"iframe"_s))
        return urlText(url);
    return std::nullopt;
}

const QString& VideoSourceResolver::appHost()
{
    static const QString host = QUrl(BuildSettings::APP_ROOT_URL()).host();
    return host;
}

std::optional<QString> VideoSourceResolver::posterFor(const QString& link)
{
    const QString trimmed = link.trimmed();
    const QUrl url(trimmed);
    std::optional<QString> id = url.isValid() ? youtubeId(url) : std::nullopt;
    const std::optional<ResolvedVideo> cached = PopupPreloader::resolvedNow(trimmed);
    if (!id && cached && cached->kind() == VideoKind::youtube)
        id = cached->value();
    if (id)
        return youtubeThumbnailAddress(*id);
    return cached ? cached->poster() : std::nullopt;
}

// --- inspection ---------------------------------------------------------------------------------

QCoro::Task<ResolvedVideo> VideoSourceResolver::resolve(QString link)
{
    const QString trimmed = link.trimmed();
    const ResolvedVideo asPage(VideoKind::page, trimmed);
    const QUrl url(trimmed);
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
        co_return asPage;
    if (std::optional<ResolvedVideo> known = classify(url))
        co_return *known;
    try {
        const std::optional<ResolvedVideo> inspected = co_await inspect(url);
        if (inspected)
            co_return *inspected;
    } catch (const std::exception& e) {
        qCDebug(lcVideoResolver).noquote()
            << u"POPUP: could not inspect video link: "_s + QString::fromStdString(e.what());
    }
    co_return asPage;
}

QCoro::Task<std::optional<ResolvedVideo>> VideoSourceResolver::inspect(QUrl url)
{
    const VideoInspectionLimits limits = VideoSourceResolver::limits();
    // A client of its own, closed with everything it holds open when this ends, however it ends.
    const std::unique_ptr<QNetworkAccessManager, CloseClient> client(new QNetworkAccessManager);
    const PhaseTimes times { limits.connectMs, limits.openMs, limits.responseMs };
    Opened opened = co_await openFollowing(client.get(), url, times, limits.maxRedirects, true);
    if (opened.finalUrl != url) {
        if (std::optional<ResolvedVideo> known = classify(opened.finalUrl))
            co_return known;
    }
    const QString mimeType
        = opened.reply->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed().toLower();
    if (isMediaType(mimeType))
        co_return ResolvedVideo(VideoKind::direct, urlText(url));
    if (!mimeType.isEmpty() && !mimeType.contains(u"html"))
        co_return std::nullopt;

    deadline(opened.reply.get(), limits.readMs, u"page not read"_s)->start();
    const QString html = co_await readLimited(opened.reply.get(), limits.pageBytes);
    opened.reply.reset();
    const std::optional<ResolvedVideo> found = co_await fromHtml(html, opened.finalUrl, client.get());
    if (!found)
        co_return std::nullopt;
    co_return found->withPoster(pageImage(html, opened.finalUrl));
}

bool VideoSourceResolver::isMediaType(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return false;
    return mimeType.startsWith(u"video/") || mimeType.startsWith(u"audio/") || mimeType.contains(u"mpegurl")
        || mimeType.contains(u"dash+xml");
}

QCoro::Task<QString> VideoSourceResolver::readLimited(QNetworkReply* response, qint64 limit)
{
    const QPointer<QNetworkReply> reply(response);
    const std::unique_ptr<LimitedReader, DeleteLater> reader(new LimitedReader(response, limit));
    if (!reader->isDone())
        co_await qCoro(reader.get(), &LimitedReader::done);
    if (reader->error()) {
        if (reply && !reply->isFinished())
            reply->abort();
        fail(*reader->error());
    }
    co_return QString::fromUtf8(reader->body());
}

QCoro::Task<std::optional<ResolvedVideo>> VideoSourceResolver::fromHtml(
    QString html, QUrl pageUrl, QNetworkAccessManager* client)
{
    QHash<QString, QString> meta;
    for (auto it = kMetaTag.globalMatch(html); it.hasNext();) {
        const QHash<QString, QString> attributes = attrs(it.next().captured());
        const QString value = attributes.value(u"content"_s);
        const QString key = metaKey(attributes);
        if (!value.isEmpty() && !meta.contains(key))
            meta.insert(key, value);
    }

    static const QStringList videoKeys { u"og:video:secure_url"_s, u"og:video:url"_s, u"og:video"_s };
    const bool videoIsFile = isMediaType(meta.value(u"og:video:type"_s).toLower());
    for (const QString& key : videoKeys) {
        if (std::optional<ResolvedVideo> found = fromCandidate(meta.value(key), pageUrl, videoIsFile))
            co_return found;
    }
    if (std::optional<ResolvedVideo> found = fromCandidate(meta.value(u"twitter:player:stream"_s), pageUrl, true))
        co_return found;
    if (std::optional<ResolvedVideo> found = fromCandidate(meta.value(u"twitter:player"_s), pageUrl, false))
        co_return found;

    const std::optional<ResolvedVideo> embedded = co_await fromOembed(html, pageUrl, client);
    if (embedded)
        co_return embedded;
    co_return fromVideoTag(html, pageUrl);
}

std::optional<QString> VideoSourceResolver::pageImage(const QString& html, const QUrl& pageUrl)
{
    static const QStringList keys { u"og:image"_s, u"og:image:secure_url"_s, u"twitter:image"_s };
    for (auto it = kMetaTag.globalMatch(html); it.hasNext();) {
        const QHash<QString, QString> attributes = attrs(it.next().captured());
        if (!keys.contains(metaKey(attributes)))
            continue;
        // An empty content would resolve to the page itself, which is no picture.
        const QString content = attributes.value(u"content"_s);
        const QUrl parsed(content);
        if (content.isEmpty() || !parsed.isValid())
            continue;
        const QUrl resolved = pageUrl.resolved(parsed);
        if (isWebScheme(resolved))
            return urlText(resolved);
    }
    return std::nullopt;
}

QHash<QString, QString> VideoSourceResolver::attrs(const QString& tag)
{
    QHash<QString, QString> attributes;
    for (auto it = kAttribute.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        attributes.insert(match.captured(1).toLower(), decode(quotedValue(match, 2)));
    }
    return attributes;
}

QString VideoSourceResolver::decode(QString text)
{
    // "&amp;" first, as pages expect of a single unescaping pass.
    static const std::pair<QString, QString> entities[] = {
        { u"&amp;"_s, u"&"_s },
        { u"&quot;"_s, u"\""_s },
        { u"&#39;"_s, u"'"_s },
        { u"&#x27;"_s, u"'"_s },
        { u"&#x2F;"_s, u"/"_s },
        { u"&#47;"_s, u"/"_s },
        { u"&lt;"_s, u"<"_s },
        { u"&gt;"_s, u">"_s },
    };
    for (const auto& [entity, character] : entities)
        text.replace(entity, character);
    return text;
}

VideoInspectionLimits VideoSourceResolver::limits()
{
    return currentLimits();
}

void VideoSourceResolver::setLimits(const VideoInspectionLimits& limits)
{
    currentLimits() = limits;
}

#include "video_source_resolver.moc"
