#pragma once

#include <QList>

#include <QCoroTask>

#include "app/providers/list_provider.h"
#include "core/models/event.h"

// The institution's events of the events page, in the order of the last reply that held a list
// of them.
class EventProvider final : public ListProvider {
    Q_OBJECT
public:
    const QList<Event>& events() const { return m_events; }

    // Fetches the events; never fails towards the caller and says nothing of a failure (the
    // events shown stay). A call while a fetch runs waits for it.
    QCoro::Task<> getEventsData() { return reload(); }

    // Logout: no events, not loading; no fetch, no notification.
    void reset() override;

private:
    QCoro::Task<> fetch() override;

    QList<Event> m_events;
};
