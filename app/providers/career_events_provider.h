#pragma once

#include <QDate>
#include <QList>
#include <QMap>

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "core/models/career_events.h"
#include "platform/ui/single_flight.h"

// The career events and workshops of the career dashboard's calendar.
// Created on its first lookup, doing nothing; its first use is ensureLoaded().
class CareerEventsProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    CareerEventsProvider() = default;

    // In the reply's order; a failed fetch keeps them.
    const QList<CareerEventItem>& items() const { return m_items; }
    bool isLoading() const { return m_isLoading; }
    // The items by calendar day (CareerEventItem::parsedDate), each day's in the reply's order;
    // items whose date does not read are left out.
    QMap<QDate, QList<CareerEventItem>> eventsMap() const;

    // Fetches the items; never fails towards the caller, and says nothing of a failure. A call
    // while a fetch runs waits for it.
    QCoro::Task<> fetchCareerEvents();
    // Fetches unless a fetch was started since the provider was created or reset (the last sign-in);
    // ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no items, not loading; no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<CareerEventItem> m_items;
    bool m_isLoading = false;
};
