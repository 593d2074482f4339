/*
 * Asks the backend for the signed-in student's job list and keeps the last list that could be
 * read. A missing session, a stale or failed reply, or an unreadable body leaves the jobs as they
 * were.
 */
#include "app/providers/career_jobs_provider.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCareerJobs, "velmora.jobs")

QCoro::Task<> CareerJobsProvider::fetch()
{
    const auto request = SessionRequest::begin(load());
    // The job board names the student only by a text id.
    const QJsonValue studentId = request ? request->loginRecord().value(u"student_id"_s) : QJsonValue();
    // Without a session studentId is undefined and ends up here too, so request can be
    // dereferenced below.
    if (!studentId.isString()) {
        if (request)
            qCDebug(lcCareerJobs) << "job list not asked for: the login record's student_id is not a text";
        co_return;
    }
    ApiQuery query {
        { u"std_id"_s, studentId.toString() },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"fetch_jobs_get"_s },
    };
    const ListLog log { lcCareerJobs, u"job list not refreshed: "_s,
        u"job list dropped: asked for before the last logout"_s, false };
    const SessionReply reply = co_await loadList(*request, u"vle_apis.php"_s, std::move(query), log);
    if (!reply.body) // stale or failed: the jobs shown stay
        co_return;
    QString problem;
    if (std::optional<CareerJobsResponse> list = CareerJobsResponse::fromJson(*reply.body, &problem))
        m_jobs = list->jobs();
    else
        qCDebug(lcCareerJobs).noquote() << u"job list not read: "_s + problem;
}

void CareerJobsProvider::reset()
{
    // Jobs and load are cleared before the notification, so that listeners redraw from the emptied
    // state.
    m_jobs.clear();
    forgetLoad();
    notifyListeners();
}
