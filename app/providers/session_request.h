#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/api/api_service.h"
#include "core/data/session_guard.h"
#include "core/data/stored_student_id.h"
#include "platform/ui/single_flight.h"

// What a GET for the signed-in student gave: the backend's object (SessionReply) or its answer of
// whatever JSON kind (SessionValueReply).
template <typename Body> struct SessionAnswer {
    // Must be dropped, touching nothing: a logout came while it ran, or the provider's load was
    // reset, or the provider is gone.
    bool stale = false;
    // The backend's answer; none when the request failed.
    std::optional<Body> body;
    // The client's text of the failure.
    QString failure;
    // The client's whole record of the failure, its status code with it (ApiException::toString),
    // for the callers that tell it as it is.
    QString failureRecord;
};
using SessionReply = SessionAnswer<QJsonObject>;
using SessionValueReply = SessionAnswer<QJsonValue>;

// What a POST for the signed-in student gave.
struct SessionPost {
    // As SessionReply::stale.
    bool stale = false;
    // The client's record of the answer; a transport failure's text is its statusMessage.
    ApiResponse response;
};

// A request for the signed-in student, the one way a provider asks the backend for the student's
// data. begin() reads the stored login record and token once; get() and post() add the student id
// and the token and tell whether the answer still belongs to the load that asked.
//
//   const auto request = SessionRequest::begin(m_load);
//   if (!request)                        // signed out: nothing to ask for
//       co_return;
//   ApiQuery query { { u"what_data"_s, u"std_subjects_api"_s }, { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
//   const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
//   if (reply.stale)                     // the previous student's, or nobody's any more
//       co_return;
class SessionRequest final {
public:
    // None while signed out (no readable login record, or no token). `load` is the flight of the
    // provider's load this request belongs to; without one only a logout makes its answer stale.
    static std::optional<SessionRequest> begin(const platform::SingleFlight& load);
    static std::optional<SessionRequest> begin();
    // For the calls that go out signed out too: the stored values, empty where there are none.
    static SessionRequest beginWithStoredLogin(const platform::SingleFlight& load);
    // For the calls that name the student as `lookup` finds them (StoredStudentId::read), whose
    // preferences may name the student without a login record: none without a token or without
    // an identifier. `recordProblem`, when given, gets why the stored login record did not
    // decode, when it had to be read. loginRecord() is empty.
    static std::optional<SessionRequest> begin(
        const platform::SingleFlight& load, StudentIdLookup lookup, QString* recordProblem = nullptr);

    // The login record's student_id (StoredStudentId::ofRecord), or what the lookup found, in the
    // form the backend expects: the empty text when the record has none.
    const QString& studentId() const { return m_studentId; }
    const QString& token() const { return m_token; }
    // The stored login record as it was read; empty when there is none or the request was begun
    // by a lookup.
    const QJsonObject& loginRecord() const { return m_record; }
    // Whether an answer arriving now must be dropped.
    bool stale() const { return m_session.expired() || (m_load && !m_load->current()); }

    // "student_id" and "auth_token" take the student's values where the query or the fields name
    // them, in the order the call lists them (a call that names the student otherwise, "std_id"
    // say, gives studentId() itself). A file of the fields that cannot be read raises
    // std::runtime_error, as ApiService::postRequest.
    QCoro::Task<SessionReply> get(ApiService& api, QString path, ApiQuery query) const;
    // A POST bound to `cancelToken` ends with the client's cancelled record once the token is cancelled.
    QCoro::Task<SessionPost> post(
        ApiService& api, QString path, ApiFields fields, std::shared_ptr<ApiCancelToken> cancelToken = nullptr) const;
    // As get(), for the scripts that answer with a list or a bare value as well as an object.
    QCoro::Task<SessionValueReply> getValue(ApiService& api, QString path, ApiQuery query) const;

private:
    SessionRequest(
        QJsonObject record, QString studentId, QString token, std::optional<platform::SingleFlight::Guard> load);
    static std::optional<SessionRequest> beginFor(std::optional<platform::SingleFlight::Guard> load);

    template <typename Body>
    static QCoro::Task<SessionAnswer<Body>> runGet(SessionRequest request, ApiService& api,
        QCoro::Task<Body> (ApiService::*fetch)(QString, ApiQuery), QString path, ApiQuery query);
    static QCoro::Task<SessionPost> runPost(SessionRequest request, ApiService& api, QString path, ApiFields fields,
        std::shared_ptr<ApiCancelToken> cancelToken);

    QJsonObject m_record;
    QString m_studentId;
    QString m_token;
    SessionGuard m_session;
    std::optional<platform::SingleFlight::Guard> m_load;
};
