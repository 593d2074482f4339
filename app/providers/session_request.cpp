/*
 * Ties a backend request to the student who was signed in when it began, and tells afterwards
 * whether the answer still counts. The begin functions read the stored login once and capture it
 * with a session guard and, where given, the load's guard. get, getValue and post write the id and
 * token into the call's fields and hand a copy of the request to a static coroutine, which asks
 * stale() once the answer is there.
 */
#include "app/providers/session_request.h"

#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

const QString kStudentId = u"student_id"_s;
const QString kToken = u"auth_token"_s;

// Overwrites each entry of that name and adds none, so a call that does not list the name goes out
// without it and the order stays as given.
template <typename Entries, typename Value> void fill(Entries& entries, const QString& name, const Value& value)
{
    for (auto& entry : entries)
        if (entry.first == name)
            entry.second = value;
}

QString studentIdOf(const QJsonObject& record)
{
    return StoredStudentId::ofRecord(record).value_or(QString());
}

}

// m_session is default-constructed here, so a logout counts from this moment on.
SessionRequest::SessionRequest(
    QJsonObject record, QString studentId, QString token, std::optional<platform::SingleFlight::Guard> load)
    : m_record(std::move(record))
    , m_studentId(std::move(studentId))
    , m_token(std::move(token))
    , m_load(std::move(load))
{ }

std::optional<SessionRequest> SessionRequest::beginFor(std::optional<platform::SingleFlight::Guard> load)
{
    std::optional<QJsonObject> record = SharedPreferencesHelper::loginRecord();
    QString token = SharedPreferencesHelper::authToken();
    if (!record || token.isEmpty())
        return std::nullopt;
    // Taken before the record is moved: inside the call below, the order in which the arguments
    // are evaluated is not fixed.
    QString studentId = studentIdOf(*record);
    return SessionRequest(std::move(*record), std::move(studentId), std::move(token), std::move(load));
}

std::optional<SessionRequest> SessionRequest::begin(const platform::SingleFlight& load)
{
    return beginFor(load.guard());
}

std::optional<SessionRequest> SessionRequest::begin()
{
    return beginFor(std::nullopt);
}

SessionRequest SessionRequest::beginWithStoredLogin(const platform::SingleFlight& load)
{
    // Missing values become empty text instead of ending the call, so the caller always gets a
    // request.
    QJsonObject record = SharedPreferencesHelper::loginRecord().value_or(QJsonObject());
    QString studentId = studentIdOf(record);
    return SessionRequest(std::move(record), std::move(studentId), SharedPreferencesHelper::authToken(), load.guard());
}

std::optional<SessionRequest> SessionRequest::begin(
    const platform::SingleFlight& load, StudentIdLookup lookup, QString* recordProblem)
{
    QString token = SharedPreferencesHelper::authToken();
    StoredStudentId student = StoredStudentId::read(lookup);
    // Written before the check below, so the caller learns the reason even when no request comes
    // back.
    if (recordProblem)
        *recordProblem = std::move(student.recordProblem);
    // An empty token names nobody: asking the backend with it is asking for no one.
    if (token.isEmpty() || !student.id)
        return std::nullopt;
    return SessionRequest(QJsonObject(), std::move(*student.id), std::move(token), load.guard());
}

// Not a coroutine itself: runGet receives *this by value, so this request may be gone before the
// answer arrives. The api is passed by reference and must outlive the call.
QCoro::Task<SessionReply> SessionRequest::get(ApiService& api, QString path, ApiQuery query) const
{
    fill(query, kStudentId, m_studentId);
    fill(query, kToken, m_token);
    return runGet(*this, api, &ApiService::fetchDataWithParams, std::move(path), std::move(query));
}

QCoro::Task<SessionValueReply> SessionRequest::getValue(ApiService& api, QString path, ApiQuery query) const
{
    fill(query, kStudentId, m_studentId);
    fill(query, kToken, m_token);
    return runGet(*this, api, &ApiService::fetchDataWithParamsVarix, std::move(path), std::move(query));
}

QCoro::Task<SessionPost> SessionRequest::post(
    ApiService& api, QString path, ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken) const
{
    fill(fields, kStudentId, ApiField(m_studentId));
    fill(fields, kToken, ApiField(m_token));
    return runPost(*this, api, std::move(path), std::move(fields), std::move(cancelToken));
}

// Only ApiException becomes a failure text with an empty body; other exceptions reach the awaiting
// caller. stale is set on both paths, so it is valid for a failed request too.
template <typename Body>
QCoro::Task<SessionAnswer<Body>> SessionRequest::runGet(SessionRequest request, ApiService& api,
    QCoro::Task<Body> (ApiService::*fetch)(QString, ApiQuery), QString path, ApiQuery query)
{
    SessionAnswer<Body> reply;
    try {
        Body body = co_await (api.*fetch)(std::move(path), std::move(query));
        reply.body = std::move(body);
    } catch (const ApiException& e) {
        reply.failure = e.message();
        reply.failureRecord = e.toString();
    }
    reply.stale = request.stale();
    co_return reply;
}

QCoro::Task<SessionPost> SessionRequest::runPost(SessionRequest request, ApiService& api, QString path,
    ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken)
{
    SessionPost post;
    post.response = co_await api.postRequest(std::move(path), std::move(fields), std::move(cancelToken));
    // Asked after the wait, so that a logout or a reset of the load during the request is seen.
    post.stale = request.stale();
    co_return post;
}
