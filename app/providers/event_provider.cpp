/*
 * Loads the event list for the signed-in student. The shown list is replaced only when a reply
 * holds an event array, so a stale, failed or malformed answer leaves the earlier events standing.
 * Records that cannot be read are logged and dropped, not treated as a failed load.
 */
#include "app/providers/event_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEvents, "velmora.events")

QCoro::Task<> EventProvider::fetch()
{
    const auto request = SessionRequest::begin(load());
    if (!request) // signed out: nothing to ask for
        co_return;
    ApiQuery query { { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const ListLog log { lcEvents, u"events not refreshed: "_s, {} };
    const SessionReply reply = co_await loadList(*request, u"events"_s, std::move(query), log);
    if (!reply.body) // stale or failed: the events shown stay
        co_return;
    if (const QJsonValue list = reply.body->value(u"event"_s); list.isArray()) {
        QStringList skipped;
        m_events = readableRecords<Event>(u"event"_s, list.toArray(), &skipped);
        for (const QString& problem : std::as_const(skipped))
            qCDebug(lcEvents).noquote() << u"event skipped: "_s + problem;
    } else if (!reply.body->isEmpty()) {
        // Only a non-empty body without an array counts as failed; an empty object keeps the
        // events without a count.
        qCDebug(lcEvents) << "events not refreshed: the answer holds no event list";
        countFailedLoad();
    }
}

void EventProvider::reset()
{
    m_events.clear();
    forgetLoad();
}
