#include "app/providers/career_jobs_provider.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCareerJobs, "velmora.jobs")

QCoro::Task<> CareerJobsProvider::fetchCareerJobs()
{
    return m_load.run(this, &CareerJobsProvider::fetch);
}

QCoro::Task<> CareerJobsProvider::ensureLoaded()
{
    return m_load.runOnce(this, &CareerJobsProvider::fetch);
}

QCoro::Task<> CareerJobsProvider::fetch()
{
    const auto request = SessionRequest::begin(m_load);
    // The job board names the student only by a text id.
    const QJsonValue studentId = request ? request->loginRecord().value(u"student_id"_s) : QJsonValue();
    if (!studentId.isString()) {
        if (request)
            qCDebug(lcCareerJobs) << "job list not asked for: the login record's student_id is not a text";
        m_isLoading = false;
        notifyListeners();
        co_return;
    }
    m_isLoading = true;
    notifyListeners();
    ApiQuery query {
        { u"std_id"_s, studentId.toString() },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"fetch_jobs_get"_s },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) { // the previous student's jobs: the reset already cleared the flag
        qCDebug(lcCareerJobs) << "job list dropped: asked for before the last logout";
        co_return;
    }
    if (!reply.body) {
        qCDebug(lcCareerJobs).noquote() << u"job list not refreshed: "_s + reply.failure;
    } else {
        QString problem;
        if (std::optional<CareerJobsResponse> list = CareerJobsResponse::fromJson(*reply.body, &problem))
            m_jobs = list->jobs();
        else
            qCDebug(lcCareerJobs).noquote() << u"job list not read: "_s + problem;
    }
    m_isLoading = false;
    notifyListeners();
}

void CareerJobsProvider::reset()
{
    m_jobs.clear();
    m_isLoading = false;
    m_load.forget();
    notifyListeners();
}
