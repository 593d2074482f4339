#include "app/providers/home_provider.h"

#include <QLoggingCategory>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcHome, "velmora.home")

void HomeProvider::setLoading(bool loading)
{
    m_isLoading = loading;
    notifyListeners();
}

QCoro::Task<> HomeProvider::fetchDashboardData(const QWidget* context)
{
    Q_UNUSED(context)
    return m_load.run(this, &HomeProvider::loadDashboardData);
}

QCoro::Task<> HomeProvider::loadDashboardData()
{
    const SessionGuard session;
    setLoading(true);
    try {
        co_await AppProvider::registry().of<DashboardProvider>().getDashboardData();
    } catch (const std::exception& e) {
        qCDebug(lcHome).noquote() << u"home data not loaded: "_s + QString::fromUtf8(e.what());
        countFailedLoad();
    }
    if (!session.expired()) // a logout lowered the flag already
        setLoading(false);
}

void HomeProvider::reset()
{
    m_isLoading = false;
    m_load.detach();
}
