#include "core/settings/device_information.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkInterface>

#include <vector>

#include "core/data/preference_keys.h"
#include "platform/crypto/crypto.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"

Q_LOGGING_CATEGORY(lcDevice, "velmora.device")

namespace {
const QString unknown = QStringLiteral("Unknown");
}

DeviceInformation::DeviceInformation()
    : m_deviceInfo(platform::DeviceInfo::current())
    , m_storage(platform::ProtectedStore::instance())
{ }

QCoro::Task<std::optional<QString>> DeviceInformation::generateUniqueKey()
{
    const auto record = platform::PreferenceStore::instance().getString(PreferenceKeys::loginResponse);
    if (!record)
        co_return QStringLiteral("null");
    const QJsonValue studentId = QJsonDocument::fromJson(record->toUtf8()).object().value(u"student_id");
    if (!studentId.isString()) {
        qCWarning(lcDevice) << "no unique key: the login record's student_id is not text";
        co_return std::nullopt;
    }
    if (m_deviceInfo.deviceId.isEmpty()) {
        qCWarning(lcDevice) << "no unique key: the system reports no device id";
        co_return std::nullopt;
    }
    const QString material = m_deviceInfo.deviceId + u'_' + studentId.toString();
    co_return QString::fromLatin1(platform::crypto::sha256(material.toUtf8()).toHex());
}

QCoro::Task<DeviceDetails> DeviceInformation::getDeviceDetails()
{
    const StoredDeviceDetails stored = co_await readStoredDetails();
    co_return detailsMap(stored);
}

QCoro::Task<StoredDeviceDetails> DeviceInformation::readStoredDetails()
{
    // The reads go out together: each is a round trip to the secret service.
    platform::ProtectedStore& storage = platform::ProtectedStore::instance();
    auto modelNo = storage.read(ProtectedStorageKeys::modelNo);
    auto brand = storage.read(ProtectedStorageKeys::brand);
    auto deviceType = storage.read(ProtectedStorageKeys::deviceType);
    auto ipAddress = storage.read(ProtectedStorageKeys::ipAddress);
    auto deviceUuid = storage.read(ProtectedStorageKeys::deviceUuid);
    StoredDeviceDetails stored;
    stored.modelNo = co_await std::move(modelNo);
    stored.brand = co_await std::move(brand);
    stored.deviceType = co_await std::move(deviceType);
    stored.ipAddress = co_await std::move(ipAddress);
    stored.deviceUuid = co_await std::move(deviceUuid);
    co_return stored;
}

DeviceDetails DeviceInformation::detailsMap(const StoredDeviceDetails& stored)
{
    return {
        { QStringLiteral("model_no"), stored.modelNo.value_or(unknown) },
        { QStringLiteral("brand"), stored.brand.value_or(unknown) },
        { QStringLiteral("device_type"), stored.deviceType.value_or(unknown) },
        { QStringLiteral("ip_address"), stored.ipAddress.value_or(unknown) },
        { QStringLiteral("device_UUID"), stored.deviceUuid.value_or(unknown) },
    };
}

QCoro::Task<std::optional<DeviceDetails>> DeviceInformation::deviceDetailsMap()
{
    return deviceDetailsMap(readStoredDetails());
}

QCoro::Task<std::optional<DeviceDetails>> DeviceInformation::deviceDetailsMap(
    QCoro::Task<StoredDeviceDetails> storedRead)
{
    DeviceInformation info;
    const auto key = co_await info.generateUniqueKey();
    if (!key)
        co_return std::nullopt;
    // Rewritten at every call and read by nobody; a write the secret service refuses is kept for
    // this run by the store itself. So the details do not wait for it: it goes out after the
    // reads, which the store answers in the order they were asked.
    info.m_storage.write(ProtectedStorageKeys::uniqueKey, *key);
    // Each stored detail is read once: what is missing is written, and the map is what is stored.
    StoredDeviceDetails stored = co_await std::move(storedRead);
    stored = info.storeMissingDetails(std::move(stored));
    DeviceDetails details = detailsMap(stored);
    details.insert(QStringLiteral("uniqueKey"), *key);
    co_return details;
}

StoredDeviceDetails DeviceInformation::storeMissingDetails(StoredDeviceDetails stored)
{
    // The writes are not waited for, as the key's: what is returned is what they store, the store
    // answers later reads after them, and a write the secret service refuses is kept for this run
    // by the store itself.
    // The four details are written again when any of the first three is missing.
    if (!stored.modelNo || !stored.brand || !stored.deviceType) {
        if (m_deviceInfo.deviceId.isEmpty()) { // nothing true to store; the details read as "Unknown"
            qCWarning(lcDevice) << "device details not stored: the system reports no device id";
        } else {
            stored.modelNo = m_deviceInfo.deviceId;
            stored.brand = m_deviceInfo.computerName + QStringLiteral("-windows-") + m_deviceInfo.buildNumber;
            stored.deviceType = QStringLiteral("Windows");
            stored.deviceUuid = m_deviceInfo.deviceId;
            m_storage.write(ProtectedStorageKeys::modelNo, *stored.modelNo);
            m_storage.write(ProtectedStorageKeys::brand, *stored.brand);
            m_storage.write(ProtectedStorageKeys::deviceType, *stored.deviceType);
            m_storage.write(ProtectedStorageKeys::deviceUuid, *stored.deviceUuid);
        }
    }
    // Stored once, never refreshed.
    if (!stored.ipAddress) {
        stored.ipAddress = getIpAddress();
        m_storage.write(ProtectedStorageKeys::ipAddress, *stored.ipAddress);
    }
    return stored;
}

QString DeviceInformation::getIpAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() && !address.isLinkLocal())
                return address.toString();
        }
    }
    return unknown;
}
