/*
 * Fetches one category's videos into the single shared list. Each call goes through a latest-wins
 * flight: fetch empties the list, notifies, waits for the reply and lets takeReply fill the list,
 * unless the reply has gone stale by then.
 */
#include "app/providers/video_gallery_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoGallery, "velmora.videogallery")

namespace {
const QString kListKey = u"vle_video_link"_s;
}

QCoro::Task<> VideoGalleryProvider::getGalleryCategoryData(QString categoryCode)
{
    return m_load.run(this, &VideoGalleryProvider::fetch, std::move(categoryCode));
}

QCoro::Task<> VideoGalleryProvider::fetch(QString categoryCode)
{
    // Emptied before the request, so that the previous category's videos do not stay under the new
    // one when the request fails or its reply holds no list.
    m_videos.clear();
    notifyListeners(); // emptied, loading

    const std::optional<SessionRequest> request = SessionRequest::begin(m_load);
    if (!request) {
        qCDebug(lcVideoGallery) << "gallery videos not fetched: signed out";
        co_return;
    }
    ApiQuery query {
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
        { u"code"_s, categoryCode },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_videos"_s, std::move(query));
    // A later category, a logout or the provider's end came meanwhile: this reply is not the one
    // to show, and nothing of the provider may be touched.
    if (reply.stale) {
        // The log category belongs to the file, not the object, so this line is valid even when
        // the provider is gone.
        qCDebug(lcVideoGallery) << "gallery videos dropped: a later fetch or a logout came first";
        co_return;
    }
    if (reply.body)
        takeReply(*reply.body);
    else
        qCDebug(lcVideoGallery).noquote() << u"gallery videos not fetched: "_s + reply.failure;
}

void VideoGalleryProvider::takeReply(const QJsonObject& reply)
{
    const QJsonValue list = reply.value(kListKey);
    // No list counts as a category without videos: the list stays as fetch emptied it, and nothing
    // is logged. Another kind, such as a text, is logged below.
    if (list.isUndefined() || list.isNull())
        return;
    if (!list.isArray()) {
        qCDebug(lcVideoGallery).noquote()
            << u"gallery videos not read: "_s + kListKey + u" is "_s + jsonKindName(list) + u", not a list"_s;
        return;
    }
    QStringList skipped;
    m_videos = readableRecords<VleVideoLink>(kListKey, list.toArray(), &skipped);
    for (const QString& problem : std::as_const(skipped))
        qCDebug(lcVideoGallery).noquote() << u"gallery video skipped: "_s + problem;
}

void VideoGalleryProvider::clearSessionData()
{
    // Forgotten before the notification, so that listeners reading isLoading() see no load under
    // way.
    m_load.forget();
    m_videos.clear();
    notifyListeners();
}
