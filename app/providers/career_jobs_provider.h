#pragma once

#include <QList>

#include <QCoroTask>

#include "app/providers/list_provider.h"
#include "core/models/career_jobs.h"

// The job board's list, for the Jobs tab and the career dashboard's recommended jobs: the list
// provider to copy (ListProvider).
class CareerJobsProvider final : public ListProvider {
    Q_OBJECT
public:
    CareerJobsProvider() = default;

    // In the reply's order; a failed fetch keeps them.
    const QList<CareerJobItem>& jobs() const { return m_jobs; }

    // Fetches the list; never fails towards the caller, and says nothing of a failure. A call
    // while a fetch runs waits for it.
    QCoro::Task<> fetchCareerJobs() { return reload(); }

    // Logout: no jobs, not loading; no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch() override;

    QList<CareerJobItem> m_jobs;
};
