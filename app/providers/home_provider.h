#pragma once

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "platform/ui/single_flight.h"

class QWidget;

// The home page's state. Until the home page lands it only carries the home data load that the
// dashboard starts and the loading flag of the home cards.
class HomeProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // True while fetchDashboardData runs.
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);

    // Loads the dashboard record through DashboardProvider, with isLoading raised meanwhile. A call
    // while one runs waits for that one. Failures are dropped; the flag is lowered either way.
    QCoro::Task<> fetchDashboardData(const QWidget* context);

    // Logout: the flag goes down, without notifying.
    void reset() override;

private:
    QCoro::Task<> loadDashboardData();

    ApiService m_api; // the home page's device check uses it
    platform::SingleFlight m_load;
    bool m_isLoading = false;
};
