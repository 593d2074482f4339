#include "app/providers/career_events_provider.h"

#include <QLoggingCategory>

#include "app/providers/session_request.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCareerEvents, "velmora.career_events")

QMap<QDate, QList<CareerEventItem>> CareerEventsProvider::eventsMap() const
{
    QMap<QDate, QList<CareerEventItem>> days;
    for (const CareerEventItem& item : m_items)
        if (const std::optional<QDate> day = item.parsedDate())
            days[*day].append(item);
    return days;
}

QCoro::Task<> CareerEventsProvider::fetchCareerEvents()
{
    return m_load.run(this, &CareerEventsProvider::fetch);
}

QCoro::Task<> CareerEventsProvider::ensureLoaded()
{
    return m_load.runOnce(this, &CareerEventsProvider::fetch);
}

QCoro::Task<> CareerEventsProvider::fetch()
{
    const auto request = SessionRequest::begin(m_load);
    const QString studentId = request ? request->studentId() : QString();
    if (studentId.isEmpty()) {
        // Without a student to name there is nothing to ask for.
        if (request)
            qCDebug(lcCareerEvents) << "career events not asked for: the login record names no student";
        m_isLoading = false;
        notifyListeners();
        co_return;
    }
    m_isLoading = true;
    notifyListeners();
    ApiQuery query {
        { u"std_id"_s, studentId },
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"eevents_get"_s },
    };
    const SessionReply reply = co_await request->get(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) { // the previous student's events: the reset already cleared the flag
        qCDebug(lcCareerEvents) << "career events dropped: asked for before the last logout";
        co_return;
    }
    if (!reply.body) {
        qCDebug(lcCareerEvents).noquote() << u"career events not refreshed: "_s + reply.failure;
    } else {
        QString problem;
        if (std::optional<CareerEventsResponse> events = CareerEventsResponse::fromJson(*reply.body, &problem))
            m_items = events->items();
        else
            qCDebug(lcCareerEvents).noquote() << u"career events not read: "_s + problem;
    }
    m_isLoading = false;
    notifyListeners();
}

void CareerEventsProvider::reset()
{
    m_items.clear();
    m_isLoading = false;
    m_load.forget();
    notifyListeners();
}
