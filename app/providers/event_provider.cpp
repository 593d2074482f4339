#include "app/providers/event_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEvents, "velmora.events")

QCoro::Task<> EventProvider::getEventsData()
{
    return m_load.run(this, &EventProvider::fetch);
}

QCoro::Task<> EventProvider::ensureLoaded()
{
    return m_load.runOnce(this, &EventProvider::fetch);
}

QCoro::Task<> EventProvider::fetch()
{
    const auto request = SessionRequest::begin(m_load);
    if (!request) { // signed out: nothing to ask for
        m_isLoading = false;
        notifyListeners();
        co_return;
    }
    m_isLoading = true;
    notifyListeners();
    ApiQuery query { { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"events"_s, std::move(query));
    if (reply.stale) // the previous student's events: the reset already cleared the flag
        co_return;
    if (!reply.body) {
        qCDebug(lcEvents).noquote() << u"events not refreshed: "_s + reply.failure;
        countFailedLoad();
    } else if (const QJsonValue list = reply.body->value(u"event"_s); list.isArray()) {
        QStringList skipped;
        m_events = readableRecords<Event>(u"event"_s, list.toArray(), &skipped);
        for (const QString& problem : std::as_const(skipped))
            qCDebug(lcEvents).noquote() << u"event skipped: "_s + problem;
    } else if (!reply.body->isEmpty()) {
        qCDebug(lcEvents) << "events not refreshed: the answer holds no event list";
        countFailedLoad();
    }
    m_isLoading = false;
    notifyListeners();
}

void EventProvider::reset()
{
    m_events.clear();
    m_isLoading = false;
    m_load.forget();
}
