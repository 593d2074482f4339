#pragma once

#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/event.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The institution's events of the events page, in the order of the last reply that held a list
// of them. Created on its first lookup, doing nothing; its first use is ensureLoaded().
class EventProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<Event>& events() const { return m_events; }
    // While a fetch for the signed-in student runs.
    bool isLoading() const { return m_isLoading; }

    // Fetches the events; never fails towards the caller and says nothing of a failure (the
    // events shown stay). A call while a fetch runs waits for it.
    QCoro::Task<> getEventsData();
    // Fetches unless a fetch was started since the provider was created or reset (the last
    // sign-in); ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no events, not loading; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<Event> m_events;
    bool m_isLoading = false;
};
