/*
 * Holds the watched flag and posts it for the signed-in student. No flight joins the calls, so two
 * calls send two posts.
 */
#include "app/providers/video_provider.h"

#include <QLoggingCategory>

#include <exception>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVideoProvider, "velmora.video")

void VideoProvider::setIsVideoEnded()
{
    m_isVideoEnded = true;
    notifyListeners();
}

QCoro::Task<> VideoProvider::sendVideoWatchValue()
{
    const std::optional<SessionRequest> request = SessionRequest::begin();
    if (!request) { // signed out: nothing to report
        notifyListeners();
        co_return;
    }
    // The flag is read here, before the wait: a video that ends during the post does not change
    // what is sent.
    ApiFields fields {
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
        { u"welcome_video"_s, m_isVideoEnded ? u"true"_s : u"false"_s },
    };
    try {
        const SessionPost post = co_await request->post(m_api, videoDisablePath, std::move(fields));
        // Only a reply without a status code is logged; a refusal such as 500 passes silently.
        if (!post.response.statusCode)
            qCDebug(lcVideoProvider).noquote() << u"welcome video not reported: "_s + post.response.statusMessage;
    } catch (const std::exception& e) {
        qCDebug(lcVideoProvider).noquote() << u"welcome video not reported: "_s + QString::fromUtf8(e.what());
    }
    notifyListeners();
}
