#include "core/utils/app_version.h"

#include "build_settings.h"

QCoro::Task<QString> getAppVersion()
{
    // The package's version name; the build number is not part of it.
    const QString version = BuildSettings::versionName();
    if (version.isEmpty())
        co_return QStringLiteral("Error: the build carries no version");
    co_return version;
}
