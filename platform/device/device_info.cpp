/*
 * Collects the computer's identifier and build number, from the registry on Windows and from
 * QSysInfo elsewhere, and its name from QSysInfo on both. The values are read anew on each call of
 * current().
 */
#include "platform/device/device_info.h"

#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace platform {

QString versionDigits(const QString& release)
{
    // Anchored at the start, so a release that begins with any other character gives an empty
    // string.
    static const QRegularExpression leading(QStringLiteral("^[0-9.]+"));
    QString version = leading.match(release).captured(0);
    version.remove(u'.');
    return version;
}

DeviceInfo DeviceInfo::current()
{
    DeviceInfo info;
#ifdef Q_OS_WIN
    const QSettings sqm(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::NativeFormat);
    info.deviceId = sqm.value(QStringLiteral("MachineId")).toString();
    const QSettings nt(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"), QSettings::NativeFormat);
    info.buildNumber = nt.value(QStringLiteral("CurrentBuildNumber")).toString();
    // The fallback skips the first two parts of the kernel version: "10.0.19045" gives "19045".
    if (info.buildNumber.isEmpty())
        info.buildNumber = versionDigits(QSysInfo::kernelVersion().section(u'.', 2));
#else
    info.deviceId = QString::fromLatin1(QSysInfo::machineUniqueId());
    info.buildNumber = versionDigits(QSysInfo::kernelVersion());
#endif
    info.computerName = QSysInfo::machineHostName();
    return info;
}

}
