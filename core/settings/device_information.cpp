#include "core/settings/device_information.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkInterface>

#include <algorithm>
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
    const QStringList keys { ProtectedStorageKeys::modelNo, ProtectedStorageKeys::brand,
        ProtectedStorageKeys::deviceType, ProtectedStorageKeys::ipAddress, ProtectedStorageKeys::deviceUuid };
    const QList<std::optional<QString>> values = co_await getAll(keys);
    const QStringList names { QStringLiteral("model_no"), QStringLiteral("brand"), QStringLiteral("device_type"),
        QStringLiteral("ip_address"), QStringLiteral("device_UUID") };
    DeviceDetails details;
    for (qsizetype i = 0; i < names.size(); ++i)
        details.insert(names[i], values[i].value_or(unknown));
    co_return details;
}

QCoro::Task<std::optional<QString>> DeviceInformation::createAndStoreUniqueKey()
{
    const auto key = co_await generateUniqueKey();
    if (!key)
        co_return std::nullopt;
    // Each of the three touches keys of its own: they go out together.
    auto keyStored = saveData(ProtectedStorageKeys::uniqueKey, *key);
    auto detailsStored = storeDeviceDetails();
    auto addressStored = storeIpAddress();
    co_await std::move(keyStored);
    co_await std::move(detailsStored);
    co_await std::move(addressStored);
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
    const QStringList keys { ProtectedStorageKeys::modelNo, ProtectedStorageKeys::brand,
        ProtectedStorageKeys::deviceType };
    const QList<std::optional<QString>> stored = co_await getAll(keys);
    if (std::all_of(stored.begin(), stored.end(), [](const std::optional<QString>& v) { return v.has_value(); }))
        co_return;
    if (m_deviceInfo.deviceId.isEmpty()) { // nothing true to store; the details read as "Unknown"
        qCWarning(lcDevice) << "device details not stored: the system reports no device id";
        co_return;
    }
    const QString brandText = m_deviceInfo.computerName + QStringLiteral("-windows-") + m_deviceInfo.buildNumber;
    auto modelNoStored = saveData(ProtectedStorageKeys::modelNo, m_deviceInfo.deviceId);
    auto brandStored = saveData(ProtectedStorageKeys::brand, brandText);
    auto deviceTypeStored = saveData(ProtectedStorageKeys::deviceType, QStringLiteral("Windows"));
    auto deviceUuidStored = saveData(ProtectedStorageKeys::deviceUuid, m_deviceInfo.deviceId);
    co_await std::move(modelNoStored);
    co_await std::move(brandStored);
    co_await std::move(deviceTypeStored);
    co_await std::move(deviceUuidStored);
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

QCoro::Task<QList<std::optional<QString>>> DeviceInformation::getAll(QStringList keys)
{
    // The reads go out together: each is a round trip to the secret service.
    std::vector<QCoro::Task<std::optional<QString>>> reads;
    reads.reserve(keys.size());
    for (const QString& key : keys)
        reads.push_back(getData(key));
    QList<std::optional<QString>> values;
    for (QCoro::Task<std::optional<QString>>& read : reads) {
        std::optional<QString> value = co_await std::move(read);
        values.append(std::move(value));
    }
    co_return values;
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
