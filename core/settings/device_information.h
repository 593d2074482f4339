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

// The five details as the protected storage holds them; none for each that is not stored.
struct StoredDeviceDetails {
    std::optional<QString> modelNo;
    std::optional<QString> brand;
    std::optional<QString> deviceType;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceUuid;
};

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
    // The five stored details, read together; writes nothing. Needs no login record, so a caller
    // that will want the full map soon may start it ahead and hand it to deviceDetailsMap().
    static QCoro::Task<StoredDeviceDetails> readStoredDetails();

    // The full map, "uniqueKey" included, for the API client to hand out; none when the key cannot
    // be computed. Computes and stores the key, stores the details and the IP address where they
    // are missing; the map holds what is stored then.
    static QCoro::Task<std::optional<DeviceDetails>> deviceDetailsMap();
    // The same, over the stored details read since `storedRead` was started.
    static QCoro::Task<std::optional<DeviceDetails>> deviceDetailsMap(QCoro::Task<StoredDeviceDetails> storedRead);

    // The first IPv4 address that is neither loopback nor link-local, in the system's order of
    // interfaces and addresses; "Unknown" when there is none.
    static QString getIpAddress();

private:
    // Puts the details that the stored ones lack into `stored` and sends them to the storage, not
    // waiting for the writes.
    StoredDeviceDetails storeMissingDetails(StoredDeviceDetails stored);
    static DeviceDetails detailsMap(const StoredDeviceDetails& stored);

    platform::DeviceInfo m_deviceInfo;
    platform::ProtectedStore& m_storage;
};
