#pragma once

#include <QDate>
#include <QList>
#include <QMap>

#include <QCoroTask>

#include "app/providers/list_provider.h"
#include "core/models/career_events.h"

// The career events and workshops of the career dashboard's calendar.
class CareerEventsProvider final : public ListProvider {
    Q_OBJECT
public:
    CareerEventsProvider() = default;

    // In the reply's order; a failed fetch keeps them.
    const QList<CareerEventItem>& items() const { return m_items; }
    // The items by calendar day (CareerEventItem::parsedDate), each day's in the reply's order;
    // items whose date does not read are left out.
    QMap<QDate, QList<CareerEventItem>> eventsMap() const;

    // Fetches the items; never fails towards the caller, and says nothing of a failure. A call
    // while a fetch runs waits for it.
    QCoro::Task<> fetchCareerEvents() { return reload(); }

    // Logout: no items, not loading; no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch() override;

    QList<CareerEventItem> m_items;
};
