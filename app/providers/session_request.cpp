#include "app/providers/session_request.h"

#include "core/data/shared_preferences_helper.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

const QString kStudentId = u"student_id"_s;
const QString kToken = u"auth_token"_s;

template <typename Entries, typename Value> void setOrAppend(Entries& entries, const QString& name, const Value& value)
{
    for (auto& entry : entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    entries.append({ name, value });
}

}

SessionRequest::SessionRequest(QString studentId, QString token, platform::SingleFlight::Guard load)
    : m_studentId(std::move(studentId))
    , m_token(std::move(token))
    , m_load(std::move(load))
{ }

std::optional<SessionRequest> SessionRequest::begin(const platform::SingleFlight& load)
{
    const std::optional<QJsonObject> record = SharedPreferencesHelper::loginRecord();
    QString token = SharedPreferencesHelper::authToken();
    if (!record || token.isEmpty())
        return std::nullopt;
    return SessionRequest(jsonTextForm(record->value(kStudentId)).value_or(QString()), std::move(token), load.guard());
}

QCoro::Task<SessionReply> SessionRequest::get(ApiService& api, QString path, ApiQuery query) const
{
    setOrAppend(query, kStudentId, m_studentId);
    setOrAppend(query, kToken, m_token);
    return runGet(*this, api, std::move(path), std::move(query));
}

QCoro::Task<SessionPost> SessionRequest::post(ApiService& api, QString path, ApiFields fields) const
{
    setOrAppend(fields, kStudentId, ApiField(m_studentId));
    setOrAppend(fields, kToken, ApiField(m_token));
    return runPost(*this, api, std::move(path), std::move(fields));
}

QCoro::Task<SessionReply> SessionRequest::runGet(SessionRequest request, ApiService& api, QString path, ApiQuery query)
{
    SessionReply reply;
    try {
        QJsonObject body = co_await api.fetchDataWithParams(std::move(path), std::move(query));
        reply.body = std::move(body);
    } catch (const ApiException& e) {
        reply.failure = e.message();
    }
    reply.stale = request.stale();
    co_return reply;
}

QCoro::Task<SessionPost> SessionRequest::runPost(
    SessionRequest request, ApiService& api, QString path, ApiFields fields)
{
    SessionPost post;
    post.response = co_await api.postRequest(std::move(path), std::move(fields));
    post.stale = request.stale();
    co_return post;
}
