#include "app/providers/face_settings.h"

#include <QLoggingCategory>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "platform/ui/provider_registry.h"

Q_LOGGING_CATEGORY(lcFaceSettings, "velmora.face.settings")

QCoro::Task<> fetchFaceServiceSettings(QPointer<QWidget> context)
{
    QPointer<DashboardProvider> dashboard(&AppProvider::registry().of<DashboardProvider>());
    if (!dashboard->studentId()) {
        // A page shown before the dashboard read the stored login (the route table's own).
        co_await dashboard->getUserSavedData();
        if (!dashboard)
            co_return;
    }
    const std::optional<QString> path = SettingsProvider::settingsRequestPath(dashboard->studentId());
    if (!path) {
        qCDebug(lcFaceSettings) << "face-service settings not asked for: no signed-in student";
        co_return;
    }
    co_await AppProvider::registry().of<SettingsProvider>().fetchData(*path, context);
}
