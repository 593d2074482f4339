/*
 * Fetches the student's career events and groups them by day: fetch() replaces m_items only once a
 * reply has arrived and parsed, and eventsMap() rebuilds its map from them on every call, so no
 * grouped copy can go stale.
 */
#include "app/providers/career_events_provider.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCareerEvents, "velmora.career_events")

QMap<QDate, QList<CareerEventItem>> CareerEventsProvider::eventsMap() const
{
    QMap<QDate, QList<CareerEventItem>> days;
    // Items without a parsed date are left out, so the map can hold fewer events than m_items;
    // those sharing a day keep their m_items order.
    for (const CareerEventItem& item : m_items)
        if (const std::optional<QDate> day = item.parsedDate())
            days[*day].append(item);
    return days;
}

QCoro::Task<> CareerEventsProvider::fetch()
{
    const auto request = SessionRequest::begin(load());
    // A missing request also gives an empty id, so the check below covers both cases and *request
    // holds a value afterwards.
    const QString studentId = request ? request->studentId() : QString();
    if (studentId.isEmpty()) {
        // Without a student to name there is nothing to ask for.
        if (request)
            qCDebug(lcCareerEvents) << "career events not asked for: the login record names no student";
        co_return;
    }
    ApiQuery query {
        { u"std_id"_s, studentId },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"eevents_get"_s },
    };
    const ListLog log { lcCareerEvents, u"career events not refreshed: "_s,
        u"career events dropped: asked for before the last logout"_s, false };
    const SessionReply reply = co_await loadList(*request, u"vle_apis.php"_s, std::move(query), log);
    if (!reply.body) // stale or failed: the items shown stay
        co_return;
    QString problem;
    if (std::optional<CareerEventsResponse> events = CareerEventsResponse::fromJson(*reply.body, &problem))
        m_items = events->items();
    else
        qCDebug(lcCareerEvents).noquote() << u"career events not read: "_s + problem;
}

void CareerEventsProvider::reset()
{
    // Emptied before notifying, so listeners reading eventsMap() then get no days.
    m_items.clear();
    forgetLoad();
    notifyListeners();
}
