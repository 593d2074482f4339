#include "app/providers/update_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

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
        const SessionGuard session;
        m_isLoading = true;
        notifyListeners();
        ApiQuery query {
            { u"what_data"_s, u"noticeboards_career_get"_s },
            { u"student_id"_s, credentials->studentId() },
            { u"auth_token"_s, credentials->token },
        };
        try {
            const QJsonObject reply = co_await m_api.fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
            if (session.expired()) // the previous student's notices
                co_return;
            const QJsonValue list = reply.value(u"noticeboard"_s);
            if (!reply.isEmpty() && list.isArray()) {
                m_noticeboards.clear();
                for (const QJsonValue notice : list.toArray())
                    m_noticeboards.append(notice.toObject());
                notifyListeners();
            } else if (!reply.isEmpty()) {
                qCDebug(lcNotices) << "noticeboard is not a list";
            }
        } catch (const ApiException& e) {
            if (session.expired())
                co_return;
            qCDebug(lcNotices).noquote() << u"notices not loaded: "_s + e.message();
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
