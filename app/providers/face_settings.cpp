/*
 * Asks for the face service's settings for the signed-in student, first letting the dashboard read
 * the stored login when it has no student id yet.
 */
#include "app/providers/face_settings.h"

#include <QLoggingCategory>
#include <QPointer>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "platform/ui/provider_registry.h"

Q_LOGGING_CATEGORY(lcFaceSettings, "velmora.face.settings")

QCoro::Task<std::optional<QString>> fetchFaceServiceSettings()
{
    // The wait below may outlast the dashboard provider, so it is held by a QPointer and tested
    // before its next use.
    QPointer<DashboardProvider> dashboard(&AppProvider::registry().of<DashboardProvider>());
    if (!dashboard->studentId()) {
        // A page shown before the dashboard read the stored login (the route table's own).
        co_await dashboard->getUserSavedData();
        if (!dashboard)
            co_return std::nullopt;
    }
    // The id is read anew, since the wait may have filled it in.
    const std::optional<QString> path = SettingsProvider::settingsRequestPath(dashboard->studentId());
    if (!path) {
        qCDebug(lcFaceSettings) << "face-service settings not asked for: no signed-in student";
        co_return std::nullopt;
    }
    const std::optional<QString> failure = co_await AppProvider::registry().of<SettingsProvider>().fetchData(*path);
    co_return failure;
}
