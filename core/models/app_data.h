#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class AppData;

// How a device lookup treats a listed record it cannot use.
enum class UnusableDeviceRecord {
    // A record that does not read fails the whole list, and so does a profile_image that is not
    // text on this computer's record; this computer's first record counts even without a status.
    Fails,
    // Records that do not read, or lack their device_id or their status, are passed over.
    Skipped,
};

struct DeviceRecordMatch;

// One registration of one computer for one student, as the backend's "app_data" lists it.
// An absent key or a JSON null gives none.
class AppData {
public:
    // None when one of the text fields holds a value that is not text. profile_image and
    // device_version keep whatever JSON value arrives.
    static std::optional<AppData> fromJson(const QJsonObject& json);
    // None when an element is not an object or does not read as a record.
    static std::optional<QList<AppData>> fromJsonList(const QJsonArray& list);
    // This computer's registration (the first listed with device_id `key`) in a device lookup's
    // "app_data" value, which the caller has found present (not null).
    static DeviceRecordMatch findDevice(const QJsonValue& appData, const QString& key, UnusableDeviceRecord unusable);
    // All 17 keys; a missing value is written as null.
    QJsonObject toJson() const;

    const std::optional<QString>& studentAppDataId() const { return m_studentAppDataId; }
    const std::optional<QString>& studentId() const { return m_studentId; }
    const std::optional<QString>& studentCode() const { return m_studentCode; }
    const std::optional<QString>& name() const { return m_name; }
    const std::optional<QJsonValue>& profileImage() const { return m_profileImage; }
    const std::optional<QString>& dataPoints() const { return m_dataPoints; }
    const std::optional<QString>& deviceId() const { return m_deviceId; }
    const std::optional<QString>& deviceName() const { return m_deviceName; }
    const std::optional<QString>& ipAddress() const { return m_ipAddress; }
    const std::optional<QString>& deviceMacAddress() const { return m_deviceMacAddress; }
    const std::optional<QString>& deviceType() const { return m_deviceType; }
    const std::optional<QString>& fbDeviceToken() const { return m_fbDeviceToken; }
    const std::optional<QString>& status() const { return m_status; }
    const std::optional<QString>& dateAdded() const { return m_dateAdded; }
    const std::optional<QString>& dateModified() const { return m_dateModified; }
    const std::optional<QJsonValue>& deviceVersion() const { return m_deviceVersion; }
    const std::optional<QString>& picStatus() const { return m_picStatus; }

private:
    friend struct AppDataFields;

    std::optional<QString> m_studentAppDataId;
    std::optional<QString> m_studentId;
    std::optional<QString> m_studentCode;
    std::optional<QString> m_name;
    std::optional<QJsonValue> m_profileImage;
    std::optional<QString> m_dataPoints;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_deviceName;
    std::optional<QString> m_ipAddress;
    std::optional<QString> m_deviceMacAddress;
    std::optional<QString> m_deviceType;
    std::optional<QString> m_fbDeviceToken;
    std::optional<QString> m_status;
    std::optional<QString> m_dateAdded;
    std::optional<QString> m_dateModified;
    std::optional<QJsonValue> m_deviceVersion;
    std::optional<QString> m_picStatus;
};

// What a device lookup found in "app_data".
struct DeviceRecordMatch {
    // This computer's record; none (and no failure): this computer is not registered.
    std::optional<AppData> record;
    // Set when the list does not read; then there is no record.
    QString failure;
};
