#include "core/utils/app_version.h"

#include "build_settings.h"

using namespace Qt::StringLiterals;

QString appVersionText(const QString& versionName)
{
    if (versionName.trimmed().isEmpty())
        return u"Error: the build records no version name"_s;
    return versionName;
}

QCoro::Task<QString> getAppVersion()
{
    co_return appVersionText(BuildSettings::versionName());
}
