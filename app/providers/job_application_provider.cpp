/*
 * Sends one job application at a time through applyForJob() and turns the outcome into the
 * applying flag, the error text and the set of applied jobs. A session request is begun first,
 * then the flag goes up, the post is awaited, and its answer is checked in turn for a logout, a
 * transport failure, an unreadable body and a refusal. Failures after the flag is raised end in
 * fail(), which lowers it; a logout in between returns without touching the state, because reset()
 * has already cleared it.
 */
#include "app/providers/job_application_provider.h"

#include <QLoggingCategory>

#include <cmath>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcJobApplication, "velmora.jobs.apply")

namespace {

const auto kUnexpected = u"An unexpected error occurred while applying"_s;

// A body status that is a number, or a text holding one, outside the 2xx range: the backend
// answered but did not take the application ("Resume required", say).
bool isRefusal(const QJsonValue& status)
{
    // A number 200 or a text "201" is no refusal; 422 or " 404 " is one. A missing status, a
    // boolean or a text such as "ok" holds no code and so refuses nothing.
    double code = 0;
    if (status.isDouble()) {
        code = status.toDouble();
    } else if (status.isString()) {
        bool ok = false;
        code = status.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    return std::isfinite(code) && (code < 200 || code > 299);
}

}

QCoro::Task<std::optional<JobApplicationResponse>> JobApplicationProvider::applyForJob(qint64 jobId)
{
    const auto request = SessionRequest::begin();
    if (!request) {
        m_errorMessage = u"Authentication details not found"_s;
        notifyListeners();
        co_return std::nullopt;
    }
    m_isApplying = true;
    m_errorMessage.clear();
    notifyListeners();

    const QJsonValue studentId = request->loginRecord().value(u"student_id"_s);
    // A null or missing id passes and is sent as an empty text; any other type, a number for
    // instance, stops here. The flag is already up, so the exit goes through fail().
    if (!studentId.isString() && !studentId.isNull() && !studentId.isUndefined()) {
        qCDebug(lcJobApplication) << "application for job" << jobId << "not sent: the student_id is not a text";
        co_return fail(kUnexpected);
    }
    ApiFields fields {
        { u"std_id"_s, studentId.toString() },
        { u"auth_token"_s, {} },
        { u"job_id"_s, QString::number(jobId) },
        { u"what_data"_s, u"apply_job_post"_s },
    };
    qCDebug(lcJobApplication) << "applying for job" << jobId;
    SessionPost posted;
    try {
        posted = co_await request->post(m_api, u"vle_apis.php"_s, std::move(fields));
    } catch (const ApiException& e) {
        // Checked before fail(), which would otherwise put an error of the previous session into
        // the state that logout cleared.
        if (request->stale())
            co_return std::nullopt;
        co_return fail(e.message());
    } catch (const std::exception& e) {
        if (request->stale())
            co_return std::nullopt;
        qCDebug(lcJobApplication) << "application for job" << jobId << "failed:" << e.what();
        co_return fail(kUnexpected);
    }
    const ApiResponse& response = posted.response;
    // Begun for the previous student: whatever the answer, it is theirs.
    if (posted.stale) {
        qCDebug(lcJobApplication) << "answer to the application for job" << jobId
                                  << "dropped: sent before the last logout";
        co_return std::nullopt;
    }
    // A post can also fail without throwing: no HTTP status means there is no answer to read, and
    // statusMessage carries the reason.
    if (!response.statusCode) {
        qCDebug(lcJobApplication).noquote()
            << u"application for job %1 failed: %2"_s.arg(jobId).arg(response.statusMessage);
        co_return fail(response.statusMessage);
    }
    // A body that is neither an object nor a text (none at all) counts as an empty object.
    const std::optional<QJsonObject> body = response.body.isObject() || response.body.isString()
        ? jsonObjectBody(response.body)
        : std::optional(QJsonObject());
    // Reached when a text body does not hold a JSON object; the user gets the general message and
    // the details go to the log.
    if (!body) {
        qCDebug(lcJobApplication) << "application for job" << jobId << "answered with HTTP" << *response.statusCode
                                  << "and a body that is not a JSON object";
        co_return fail(kUnexpected);
    }
    JobApplicationResponse answer = JobApplicationResponse::fromJson(*body);
    qCDebug(lcJobApplication).noquote() << u"application for job %1 answered with HTTP %2: %3"_s.arg(jobId)
                                               .arg(*response.statusCode)
                                               .arg(answer.message());
    // The status inside the body is tested, not the HTTP one, so an HTTP 200 whose body says 422
    // still fails and the job stays out of the applied set.
    if (isRefusal(body->value(u"status"_s))) {
        qCDebug(lcJobApplication) << "application for job" << jobId << "refused by the backend";
        co_return fail(answer.message());
    }
    // The set, the error and the flag are all settled before the single notification, so listeners
    // never see a half-finished result.
    m_appliedJobIds.insert(jobId);
    m_errorMessage.clear();
    m_isApplying = false;
    notifyListeners();
    co_return answer;
}

// Gives back the empty result so that a failing path can end with one co_return. The flag is
// lowered before listeners are told.
std::optional<JobApplicationResponse> JobApplicationProvider::fail(QString text)
{
    m_errorMessage = std::move(text);
    m_isApplying = false;
    notifyListeners();
    return std::nullopt;
}

// Inserting a job that is already in the set changes nothing, but listeners are notified all the
// same.
void JobApplicationProvider::markJobAsApplied(qint64 jobId)
{
    m_appliedJobIds.insert(jobId);
    notifyListeners();
}

void JobApplicationProvider::reset()
{
    m_isApplying = false;
    m_errorMessage.clear();
    m_appliedJobIds.clear();
    notifyListeners();
}
