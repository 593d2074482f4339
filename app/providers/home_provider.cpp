#include "app/providers/home_provider.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <exception>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/session_request.h"
#include "core/models/app_data.h"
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

QCoro::Task<std::optional<QString>> HomeProvider::checkDeviceDetails()
{
    // Each call asks on its own (the page's check and a refresh's may overlap); the flight only
    // tells a lookup that this provider was reset or has gone.
    const std::optional<SessionRequest> request = SessionRequest::begin(m_deviceCheck);
    if (!request)
        co_return u"no stored login record"_s;
    const auto details = co_await ApiService::getDeviceDetails();
    // The provider may have gone (or been reset) while the keychain answered.
    if (request->stale())
        co_return std::nullopt;
    const QString key = details ? details->value(u"uniqueKey"_s) : QString();

    ApiQuery query { { u"student_id"_s, {} }, { u"auth_token"_s, {} } };
    const SessionReply reply = co_await request->get(m_api, u"userdata"_s, std::move(query));
    if (reply.stale) // the previous student's registration
        co_return std::nullopt;
    if (!reply.body)
        co_return reply.failure;
    const QJsonValue appData = reply.body->value(u"app_data"_s);
    if (reply.body->isEmpty() || appData.isUndefined() || appData.isNull())
        co_return std::nullopt;
    const DeviceRecordMatch match = AppData::findDevice(appData, key, UnusableDeviceRecord::Skipped);
    if (!match.failure.isEmpty())
        co_return match.failure;
    co_return match.record ? *match.record->status() : u"new"_s;
}

QCoro::Task<std::optional<HomeProvider::DeviceRefusal>> HomeProvider::checkDeviceStatus()
{
    const std::optional<QString> status = co_await checkDeviceDetails();
    if (!status)
        co_return std::nullopt;
    std::optional<DeviceRefusal> refusal;
    if (*status == u"denied"_s)
        refusal = DeviceRefusal { deniedTitle, deniedMessage };
    else if (*status == u"blocked"_s)
        refusal = DeviceRefusal { blockedTitle, blockedMessage };
    else
        co_return std::nullopt;
    qCDebug(lcHome).noquote() << u"device status: "_s + *status;
    co_return refusal;
}

void HomeProvider::reset()
{
    m_load.forget();
    m_deviceCheck.forget();
}
