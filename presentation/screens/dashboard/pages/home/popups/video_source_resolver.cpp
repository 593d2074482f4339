/*
 * Resolves a popup link in steps of rising cost: the address rules first, then an inspection over
 * the network, and the link's own page when neither gives an answer. An inspection opens the
 * address, tries the rules again on a redirected one, judges by content type and only then reads
 * and searches the page. The poster lookup uses the address or the preloader's cached result. The
 * limits are shared by the whole program, and an inspection takes its own copy at the start.
 */
#include "presentation/screens/dashboard/pages/home/popups/video_source_resolver.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <stdexcept>

#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_inspection_client.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoResolver, "velmora.popup")

namespace {

VideoInspectionLimits& currentLimits()
{
    static VideoInspectionLimits limits;
    return limits;
}

}

std::optional<QString> VideoSourceResolver::posterFor(const QString& link)
{
    const QString trimmed = link.trimmed();
    const QUrl url(trimmed);
    std::optional<QString> id = url.isValid() ? youtubeId(url) : std::nullopt;
    const std::optional<ResolvedVideo> cached = PopupPreloader::resolvedNow(trimmed);
    // The cached result can be a YouTube video although the link's address does not show it, as
    // with a redirecting short link.
    if (!id && cached && cached->kind() == VideoKind::youtube)
        id = cached->value();
    if (id)
        return youtubeThumbnailAddress(*id);
    return cached ? cached->poster() : std::nullopt;
}

QCoro::Task<ResolvedVideo> VideoSourceResolver::resolve(QString link)
{
    const QString trimmed = link.trimmed();
    const ResolvedVideo asPage(VideoKind::page, trimmed);
    const QUrl url(trimmed);
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
        co_return asPage;
    if (std::optional<ResolvedVideo> known = classify(url))
        co_return *known;
    // Both a raised error and an empty result end at the page fallback below; only the error is
    // logged.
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
    VideoInspectionClient client;
    const RequestPhases::Times times { limits.connectMs, limits.openMs, limits.responseMs };
    VideoInspectionClient::Opened opened = co_await client.open(url, times, limits.maxRedirects, true);
    // When called from resolve, the rules have already failed on the link itself, so only a
    // different address can give something new, such as a redirect to a path ending in .mp4.
    if (opened.finalUrl != url) {
        if (std::optional<ResolvedVideo> known = classify(opened.finalUrl))
            co_return known;
    }
    // "Text/HTML; charset=utf-8" becomes "text/html", the lower-case form that isMediaType
    // compares with.
    const QString mimeType
        = opened.reply->header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed().toLower();
    if (isMediaType(mimeType))
        co_return ResolvedVideo(VideoKind::direct, urlText(url));
    // An answer without a type is still read as a page, while application/pdf, say, gives nothing.
    if (!mimeType.isEmpty() && !mimeType.contains(u"html"))
        co_return std::nullopt;

    VideoInspectionClient::deadline(opened.reply.get(), limits.readMs, u"page not read"_s)->start();
    const QString html = co_await readLimited(opened.reply.get(), limits.pageBytes);
    // The text is already copied out, so the page's connection can close before fromHtml sends a
    // possible oEmbed request.
    opened.reply.reset();
    const std::optional<ResolvedVideo> found = co_await fromHtml(html, opened.finalUrl, client.network());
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
    return VideoInspectionClient::readLimited(response, limit);
}

VideoInspectionLimits VideoSourceResolver::limits()
{
    return currentLimits();
}

void VideoSourceResolver::setLimits(const VideoInspectionLimits& limits)
{
    currentLimits() = limits;
}

bool VideoSourceResolver::isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

QString VideoSourceResolver::urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}
