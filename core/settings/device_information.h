#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

#include "platform/device/device_info.h"

namespace platform {
class ProtectedStore;
}

// Text keys to text values: "model_no", "brand", "device_type", "ip_address", "device_UUID" and,
// from deviceDetailsMap(), "uniqueKey"; no other key.
using DeviceDetails = QMap<QString, QString>;

// This computer's identity towards the backend: a unique key (this computer and the signed-in
// student) and a few device details kept in the protected storage.
class DeviceInformation {
public:
    DeviceInformation();

    // SHA-256 (lower-case hex) of "<device id>_<student_id>"; "null" without a stored login record.
    // None, with a log line, when the record's student_id is not text or the system gives no
    // device id.
    QCoro::Task<std::optional<QString>> generateUniqueKey();
    // The stored details, "Unknown" for each that is missing; writes nothing.
    QCoro::Task<DeviceDetails> getDeviceDetails();
    // Computes and stores the key, stores the details and the IP address where missing.
    QCoro::Task<std::optional<QString>> createAndStoreUniqueKey();

    // The full map, "uniqueKey" included, for the API client to hand out; none when the key cannot
    // be computed.
    static QCoro::Task<std::optional<DeviceDetails>> deviceDetailsMap();

    // The first IPv4 address that is neither loopback nor link-local, in the system's order of
    // interfaces and addresses; "Unknown" when there is none.
    static QString getIpAddress();

private:
    QCoro::Task<> storeDeviceDetails();
    QCoro::Task<> storeIpAddress();
    // The values of `keys`, in their order.
    QCoro::Task<QList<std::optional<QString>>> getAll(QStringList keys);
    QCoro::Task<std::optional<QString>> getData(QString key);
    QCoro::Task<> saveData(QString key, QString value);

    platform::DeviceInfo m_deviceInfo;
    platform::ProtectedStore& m_storage;
};
