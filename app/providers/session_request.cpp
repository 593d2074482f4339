#include "app/providers/session_request.h"

#include "core/notifiers/my_change_notifier.h"

QCoro::Task<SessionReply> fetchForSession(ApiService& api, QString path, ApiQuery query)
{
    const SessionGuard session;
    SessionReply reply;
    try {
        QJsonObject body = co_await api.fetchDataWithParams(std::move(path), std::move(query));
        reply.body = std::move(body);
    } catch (const ApiException& e) {
        reply.failure = e.message();
    }
    reply.stale = session.expired();
    co_return reply;
}
