/*
 * Fetches the noticeboard through a single flight and replaces the held notices only when a reply
 * carries a list. The flight ties each reply to the load that asked for it, so the stale check has
 * to come before any member is written.
 */
#include "app/providers/update_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotices, "velmora.notices")

QCoro::Task<> UpdateProvider::getNoticeboardData()
{
    return m_load.run(this, &UpdateProvider::loadNoticeboard);
}

// Runs as the flight's load: its end (whatever the path) notifies once, with isLoading() false.
QCoro::Task<> UpdateProvider::loadNoticeboard()
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) // signed out: nothing to ask for
        co_return;
    notifyListeners(); // loading
    ApiQuery query {
        { u"what_data"_s, u"noticeboards_career_get"_s },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) // the previous student's notices, or nobody's
        co_return;
    if (!reply.body) {
        qCDebug(lcNotices).noquote() << u"notices not loaded: "_s + reply.failure;
        countFailedLoad();
    } else if (const QJsonValue list = reply.body->value(u"noticeboard"_s); list.isArray()) {
        QStringList skipped;
        m_noticeboards = readableRecords<Noticeboard>(u"noticeboard"_s, list.toArray(), &skipped);
        for (const QString& problem : std::as_const(skipped))
            qCDebug(lcNotices).noquote() << u"notice skipped: "_s + problem;
    } else if (!reply.body->isEmpty()) {
        // A non-empty object lands here when the key is missing, null or of another kind, and
        // counts as a failed load. An empty object {} skips this branch: the notices stay and no
        // failure is counted.
        qCDebug(lcNotices) << "noticeboard is not a list";
        countFailedLoad();
    }
}

void UpdateProvider::reset()
{
    m_noticeboards.clear();
    // Makes a reply still under way come back as stale, so it cannot refill the list just cleared.
    m_load.forget();
}
