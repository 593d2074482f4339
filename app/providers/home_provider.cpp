#include "app/providers/home_provider.h"

#include <QLoggingCategory>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHome, "velmora.home")

QCoro::Task<> HomeProvider::fetchDashboardData()
{
    return m_load.run(this, &HomeProvider::loadDashboardData);
}

// Runs as the flight's load: its end lowers the flag and notifies. Nothing of this provider is
// touched after the wait, so a reset or the end of this provider meanwhile needs no check.
QCoro::Task<> HomeProvider::loadDashboardData()
{
    notifyListeners(); // loading
    try {
        co_await AppProvider::registry().of<DashboardProvider>().getDashboardData();
    } catch (const std::exception& e) {
        qCDebug(lcHome).noquote() << u"home data not loaded: "_s + QString::fromUtf8(e.what());
        countFailedLoad();
    }
}

void HomeProvider::reset()
{
    m_load.forget();
}
