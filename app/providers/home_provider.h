#pragma once

#include <QCoroTask>

#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The home page's state. Until the home page lands it only carries the home data load that the
// dashboard starts and the loading flag of the home cards.
class HomeProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // True while fetchDashboardData runs.
    bool isLoading() const { return m_load.isRunning(); }

    // Loads the dashboard record through DashboardProvider, with isLoading raised meanwhile. A call
    // while one runs waits for that one. Failures are dropped; the flag is lowered either way.
    QCoro::Task<> fetchDashboardData();

    // Logout: the flag goes down, without notifying.
    void reset() override;

private:
    QCoro::Task<> loadDashboardData();

    platform::SingleFlight m_load { [this] { notifyListeners(); } };
};
