#include "app/providers/session_request.h"

#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

const QString kStudentId = u"student_id"_s;
const QString kToken = u"auth_token"_s;

template <typename Entries, typename Value> void fill(Entries& entries, const QString& name, const Value& value)
{
    for (auto& entry : entries)
        if (entry.first == name)
            entry.second = value;
}

}

SessionRequest::SessionRequest(QJsonObject record, QString token, std::optional<platform::SingleFlight::Guard> load)
    : m_record(std::move(record))
    , m_studentId(StoredStudentId::ofRecord(m_record).value_or(QString()))
    , m_token(std::move(token))
    , m_load(std::move(load))
{ }

std::optional<SessionRequest> SessionRequest::beginFor(std::optional<platform::SingleFlight::Guard> load)
{
    std::optional<QJsonObject> record = SharedPreferencesHelper::loginRecord();
    QString token = SharedPreferencesHelper::authToken();
    if (!record || token.isEmpty())
        return std::nullopt;
    return SessionRequest(std::move(*record), std::move(token), std::move(load));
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
    return SessionRequest(SharedPreferencesHelper::loginRecord().value_or(QJsonObject()),
        SharedPreferencesHelper::authToken(), load.guard());
}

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
    }
    reply.stale = request.stale();
    co_return reply;
}

QCoro::Task<SessionPost> SessionRequest::runPost(SessionRequest request, ApiService& api, QString path,
    ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken)
{
    SessionPost post;
    post.response = co_await api.postRequest(std::move(path), std::move(fields), std::move(cancelToken));
    post.stale = request.stale();
    co_return post;
}
