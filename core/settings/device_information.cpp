#include "core/settings/device_information.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkInterface>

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
    const auto modelNo = co_await getData(ProtectedStorageKeys::modelNo);
    const auto brand = co_await getData(ProtectedStorageKeys::brand);
    const auto deviceType = co_await getData(ProtectedStorageKeys::deviceType);
    const auto ipAddress = co_await getData(ProtectedStorageKeys::ipAddress);
    const auto deviceUuid = co_await getData(ProtectedStorageKeys::deviceUuid);
    co_return DeviceDetails {
        { QStringLiteral("model_no"), modelNo.value_or(unknown) },
        { QStringLiteral("brand"), brand.value_or(unknown) },
        { QStringLiteral("device_type"), deviceType.value_or(unknown) },
        { QStringLiteral("ip_address"), ipAddress.value_or(unknown) },
        { QStringLiteral("device_UUID"), deviceUuid.value_or(unknown) },
    };
}

QCoro::Task<std::optional<QString>> DeviceInformation::createAndStoreUniqueKey()
{
    const auto key = co_await generateUniqueKey();
    if (!key)
        co_return std::nullopt;
    co_await saveData(ProtectedStorageKeys::uniqueKey, *key);
    co_await storeDeviceDetails();
    co_await storeIpAddress();
    co_return key;
}

QCoro::Task<std::optional<DeviceDetails>> DeviceInformation::deviceDetailsMap()
{
    DeviceInformation info;
    const auto key = co_await info.createAndStoreUniqueKey();
    if (!key)
        co_return std::nullopt;
    DeviceDetails details = co_await info.getDeviceDetails();
    details.insert(QStringLiteral("uniqueKey"), *key);
    co_return details;
}

QCoro::Task<> DeviceInformation::storeDeviceDetails()
{
    const auto modelNo = co_await getData(ProtectedStorageKeys::modelNo);
    const auto brand = co_await getData(ProtectedStorageKeys::brand);
    const auto deviceType = co_await getData(ProtectedStorageKeys::deviceType);
    if (modelNo && brand && deviceType)
        co_return;
    if (m_deviceInfo.deviceId.isEmpty()) { // nothing true to store; the details read as "Unknown"
        qCWarning(lcDevice) << "device details not stored: the system reports no device id";
        co_return;
    }
    co_await saveData(ProtectedStorageKeys::modelNo, m_deviceInfo.deviceId);
    const QString brandText = m_deviceInfo.computerName + QStringLiteral("-windows-") + m_deviceInfo.buildNumber;
    co_await saveData(ProtectedStorageKeys::brand, brandText);
    co_await saveData(ProtectedStorageKeys::deviceType, QStringLiteral("Windows"));
    co_await saveData(ProtectedStorageKeys::deviceUuid, m_deviceInfo.deviceId);
}

QCoro::Task<> DeviceInformation::storeIpAddress()
{
    const auto stored = co_await getData(ProtectedStorageKeys::ipAddress);
    if (stored)
        co_return;
    co_await saveData(ProtectedStorageKeys::ipAddress, getIpAddress());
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

QCoro::Task<std::optional<QString>> DeviceInformation::getData(QString key)
{
    const auto value = co_await m_storage.read(key);
    co_return value;
}

QCoro::Task<> DeviceInformation::saveData(QString key, QString value)
{
    co_await m_storage.write(key, value);
}
