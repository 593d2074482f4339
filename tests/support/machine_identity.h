#pragma once

#include <QFile>
#include <QString>

#include "platform/crypto/crypto.h"

// This computer's identity as the tests expect the program to compute it, read without its code.
namespace MachineIdentity {

// The machine id as the system keeps it; empty when it has none.
inline QString machineId()
{
    for (const char* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromLatin1(file.readAll().trimmed());
    }
    return {};
}

// The device's unique key for a student: SHA-256 (lower-case hex) of "<machine id>_<student id>".
inline QString deviceKey(const QString& studentId)
{
    return QString::fromLatin1(platform::crypto::sha256((machineId() + u'_' + studentId).toUtf8()).toHex());
}

}
