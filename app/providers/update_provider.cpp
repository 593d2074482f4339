#include "app/providers/update_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/data/stored_credentials.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotices, "velmora.notices")

UpdateProvider::UpdateProvider()
{
    getNoticeboardData();
}

QCoro::Task<> UpdateProvider::getNoticeboardData()
{
    return m_load.run(this, &UpdateProvider::loadNoticeboard);
}

QCoro::Task<> UpdateProvider::loadNoticeboard()
{
    const auto credentials = StoredCredentials::read();
    if (credentials) {
        m_isLoading = true;
        notifyListeners();
        ApiQuery query {
            { u"what_data"_s, u"noticeboards_career_get"_s },
            { u"student_id"_s, credentials->studentId() },
            { u"auth_token"_s, credentials->token },
        };
        const SessionReply reply = co_await fetchForSession(m_api, u"vle_apis.php"_s, std::move(query));
        if (reply.stale) // the previous student's notices
            co_return;
        if (!reply.body) {
            qCDebug(lcNotices).noquote() << u"notices not loaded: "_s + reply.failure;
            countFailedLoad();
        } else if (const QJsonValue list = reply.body->value(u"noticeboard"_s); list.isArray()) {
            m_noticeboards.clear();
            for (const QJsonValue notice : list.toArray())
                m_noticeboards.append(notice.toObject());
            notifyListeners();
        } else if (!reply.body->isEmpty()) {
            qCDebug(lcNotices) << "noticeboard is not a list";
            countFailedLoad();
        }
    }
    m_isLoading = false;
    notifyListeners();
}

void UpdateProvider::reset()
{
    m_noticeboards.clear();
    m_isLoading = false;
    m_load.detach();
}
