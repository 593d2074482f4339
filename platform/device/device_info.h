#pragma once

#include <QString>

namespace platform {

// What the operating system says about this computer.
//   Windows: the machine identifier of the system's telemetry client (registry, as other Windows
//            programs report it), the computer name, and the build number.
//   Linux:   the machine id (machine-id), the host name, and the kernel's version as digits only
//            ("6.1.0-18-amd64" gives "610").
struct DeviceInfo {
    QString deviceId; // empty when the system has none
    QString computerName;
    QString buildNumber;

    static DeviceInfo current();
};

// The kernel release's leading version with everything but its digits dropped.
QString versionDigits(const QString& release);

}
