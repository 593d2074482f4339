#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The home page's state: the home data load that the dashboard starts, with the loading flag of the
// home cards, and the check of this computer's device registration.
class HomeProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    static inline const QString deniedTitle = QStringLiteral("Device Denied");
    static inline const QString deniedMessage
        = QStringLiteral("Your device is denied, kindly contact the registration department.");
    static inline const QString blockedTitle = QStringLiteral("Device Blocked");
    static inline const QString blockedMessage
        = QStringLiteral("Your device is blocked, kindly contact the IT software department.");

    // True while fetchDashboardData runs.
    bool isLoading() const { return m_load.isRunning(); }

    // Loads the dashboard record through DashboardProvider, with isLoading raised meanwhile. A call
    // while one runs waits for that one. Failures are dropped; the flag is lowered either way.
    QCoro::Task<> fetchDashboardData();

    // This computer's registration status ("approved", "denied", ...) from the first complete
    // record that carries its key; "new" when none does; none when the reply holds no records (or
    // arrived after a logout or the provider's reset); otherwise the text of what failed, which
    // is no status.
    QCoro::Task<std::optional<QString>> checkDeviceDetails();
    // What the home page tells a computer the institution turned away, in a dialog whose "OK" signs
    // the student out.
    struct DeviceRefusal {
        QString title;
        QString message;
    };
    // The check above, read for the home page: the refusal of a denied or blocked computer, none
    // for any other outcome.
    QCoro::Task<std::optional<DeviceRefusal>> checkDeviceStatus();

    // Logout: the flag goes down, without notifying.
    void reset() override;

private:
    QCoro::Task<> loadDashboardData();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    platform::SingleFlight m_deviceCheck;
};
