#pragma once

#include <QList>

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "core/models/career_jobs.h"
#include "platform/ui/single_flight.h"

// The job board's list, for the Jobs tab and the career dashboard's recommended jobs.
// Created on its first lookup, doing nothing; its first use is ensureLoaded().
class CareerJobsProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    CareerJobsProvider() = default;

    // In the reply's order; a failed fetch keeps them.
    const QList<CareerJobItem>& jobs() const { return m_jobs; }
    bool isLoading() const { return m_isLoading; }

    // Fetches the list; never fails towards the caller, and says nothing of a failure. A call
    // while a fetch runs waits for it.
    QCoro::Task<> fetchCareerJobs();
    // Fetches unless a fetch was started since the provider was created or reset (the last sign-in);
    // ends when no fetch is under way.
    QCoro::Task<> ensureLoaded();

    // Logout: no jobs, not loading; no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load;
    QList<CareerJobItem> m_jobs;
    bool m_isLoading = false;
};
