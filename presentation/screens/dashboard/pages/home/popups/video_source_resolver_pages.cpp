// The page reading of the video-link resolver: the video a web page describes in its meta tags,
// its first oEmbed link or its single video tag, and the picture it names for it.
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

#include "presentation/screens/dashboard/pages/home/popups/video_inspection_client.h"

using namespace Qt::StringLiterals;

namespace {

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
    if (!VideoSourceResolver::isWebScheme(resolved))
        return std::nullopt;
    if (std::optional<ResolvedVideo> known = VideoSourceResolver::classify(resolved))
        return known;
    return ResolvedVideo(isFile ? VideoKind::direct : VideoKind::embed, VideoSourceResolver::urlText(resolved));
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
    if (!target.isValid() || !VideoSourceResolver::isWebScheme(target) || target.host().isEmpty())
        co_return std::nullopt;

    const VideoInspectionLimits limits = VideoSourceResolver::limits();
    const RequestPhases::Times times { limits.connectMs, limits.oembedOpenMs, limits.oembedResponseMs };
    QString body;
    try {
        VideoInspectionClient oembed(client);
        VideoInspectionClient::Opened opened = co_await oembed.open(target, times, limits.maxRedirects, false);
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
        if (!VideoSourceResolver::isWebScheme(resolved) || resolved.host().isEmpty())
            continue;
        if (VideoSourceResolver::isMediaPath(resolved) || match.captured().toLower().contains(u"<video"))
            return ResolvedVideo(VideoKind::direct, VideoSourceResolver::urlText(resolved));
    }
    return std::nullopt;
}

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
