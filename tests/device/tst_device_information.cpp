/*
 * Checks the device key and the details that DeviceInformation derives, and what it leaves in the
 * protected store. The tests steer it through the login record in PreferenceStore and through
 * values put into ProtectedStore, then compare both the returned map and the stored entries. init
 * empties the stored entries before each test, but the login record stays, so tests that depend on
 * it set it themselves. The log check belongs at the end, because it searches what the earlier
 * tests have logged.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSysInfo>
#include <QTest>

#include <QCoroTask>

#include "core/data/preference_keys.h"
#include "core/settings/device_information.h"
#include "log_capture.h"
#include "machine_identity.h"
#include "platform/crypto/crypto.h"
#include "platform/device/device_info.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/protected_store.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;
using platform::ProtectedStore;

namespace {
// init clears these six entries. An entry left out would carry its value into the next test, where
// a stored detail wins over a fresh one.
const QStringList storedKeys { ProtectedStorageKeys::uniqueKey, ProtectedStorageKeys::modelNo,
    ProtectedStorageKeys::brand, ProtectedStorageKeys::deviceType, ProtectedStorageKeys::ipAddress,
    ProtectedStorageKeys::deviceUuid };

using MachineIdentity::machineId;

// The expected key comes from the test's own helper, not from DeviceInformation, so the two
// results are reached separately.
QString expectedKey(const QString& studentId)
{
    return MachineIdentity::deviceKey(studentId);
}

// Reads the store directly, past DeviceInformation; nullopt means that the entry does not exist.
std::optional<QString> stored(const QString& key)
{
    return QCoro::waitFor(ProtectedStore::instance().read(key));
}

// nullopt removes the record, which is the state with nobody signed in. That is a different case
// from a record without a usable student id.
void setLoginRecord(const std::optional<QString>& json)
{
    if (json)
        QVERIFY(PreferenceStore::instance().setString(PreferenceKeys::loginResponse, *json));
    else
        QVERIFY(PreferenceStore::instance().remove(PreferenceKeys::loginResponse));
}
}

class TstDeviceInformation final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void withoutLoginRecordTheKeyIsNull();
    void keyIsSha256OfDeviceIdAndStudentId();
    void keyFailsWithoutATextStudentId_data();
    void keyFailsWithoutATextStudentId();
    void detailsMapHasExactlyItsKeys();
    void storedDetailsKeepTheirFirstValues();
    void missingDetailsReadAsUnknown();
    void ipAddressIsANonLoopbackIpv4OrUnknown();
    void versionDigits_data();
    void versionDigits();
    void keysNeverReachTheLog();
};

void TstDeviceInformation::initTestCase()
{
    // Installed before anything else, so that output from the setup is captured too.
    LogCapture::install();
    // Removes the whole folder around the preference file, so no login record from an earlier run
    // is left.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // The id is the expected value of several details, and an empty one would make those
    // comparisons meaningless.
    QVERIFY(!machineId().isEmpty());
}

void TstDeviceInformation::init()
{
    for (const QString& key : storedKeys)
        QCoro::waitFor(ProtectedStore::instance().remove(key));
    // The results of the removals above are not looked at, so a store that cannot be reached is
    // reported here, with its reason.
    QVERIFY2(ProtectedStore::instance().isAvailable(), "this test needs the secret service of dbus-run-session");
}

// Without a login record the key is the text "null", and it is stored like a real one. A record
// that lacks a text id fails instead, as keyFailsWithoutATextStudentId shows.
void TstDeviceInformation::withoutLoginRecordTheKeyIsNull()
{
    setLoginRecord(std::nullopt);
    const auto details = QCoro::waitFor(DeviceInformation::deviceDetailsMap());
    QVERIFY(details);
    QCOMPARE(details->value(u"uniqueKey"_s), u"null"_s);
    QCOMPARE(stored(ProtectedStorageKeys::uniqueKey), u"null"_s);
}

void TstDeviceInformation::keyIsSha256OfDeviceIdAndStudentId()
{
    setLoginRecord(uR"({"student_id": "42", "name": "A"})"_s);
    DeviceInformation info;
    const auto key = QCoro::waitFor(info.generateUniqueKey());
    QCOMPARE(key, expectedKey(u"42"_s));
    // SHA-256 gives 32 bytes, written as two hex digits each: 64 characters, in lower case.
    QCOMPARE(key->size(), 64);
    QCOMPARE(*key, key->toLower());
    QCOMPARE(stored(ProtectedStorageKeys::uniqueKey), std::nullopt); // generating writes nothing

    // The key follows the student signed in, and every call stores the current one.
    QCOMPARE(QCoro::waitFor(DeviceInformation::deviceDetailsMap())->value(u"uniqueKey"_s), expectedKey(u"42"_s));
    // The second student is set without clearing the store, so the key stored for "42" has to be
    // overwritten.
    setLoginRecord(uR"({"student_id": "KVR-2022-0007"})"_s);
    QCOMPARE(
        QCoro::waitFor(DeviceInformation::deviceDetailsMap())->value(u"uniqueKey"_s), expectedKey(u"KVR-2022-0007"_s));
    QCOMPARE(stored(ProtectedStorageKeys::uniqueKey), expectedKey(u"KVR-2022-0007"_s));
}

void TstDeviceInformation::keyFailsWithoutATextStudentId_data()
{
    QTest::addColumn<QString>("record");
    // The number 42 is refused although the text "42" is accepted: the id is not converted.
    QTest::newRow("number") << uR"({"student_id": 42})"_s;
    QTest::newRow("null") << uR"({"student_id": null})"_s;
    // student_code does not stand in for a missing student_id.
    QTest::newRow("absent") << uR"({"student_code": "42"})"_s;
    QTest::newRow("object") << uR"({"student_id": {"id": "42"}})"_s;
    QTest::newRow("not JSON") << u"{student_id"_s;
}

void TstDeviceInformation::keyFailsWithoutATextStudentId()
{
    QFETCH(QString, record);
    setLoginRecord(record);
    DeviceInformation info;
    QCOMPARE(QCoro::waitFor(info.generateUniqueKey()), std::nullopt);
    // A key that cannot be made costs the whole map, not just its uniqueKey entry.
    QCOMPARE(QCoro::waitFor(DeviceInformation::deviceDetailsMap()), std::nullopt);
    QCOMPARE(stored(ProtectedStorageKeys::uniqueKey), std::nullopt);
}

void TstDeviceInformation::detailsMapHasExactlyItsKeys()
{
    setLoginRecord(uR"({"student_id": "42"})"_s);
    const auto details = QCoro::waitFor(DeviceInformation::deviceDetailsMap());
    QVERIFY(details);
    // The keys are expected in sorted order, in which capitals come before small letters:
    // device_UUID precedes device_type.
    QCOMPARE(details->keys(),
        QStringList(
            { u"brand"_s, u"device_UUID"_s, u"device_type"_s, u"ip_address"_s, u"model_no"_s, u"uniqueKey"_s }));
    QCOMPARE(details->value(u"model_no"_s), machineId());
    QCOMPARE(details->value(u"device_UUID"_s), machineId());
    QCOMPARE(details->value(u"device_type"_s), u"Windows"_s);
    // Host "pc" with kernel version 10.0.19045 would give "pc-windows-10019045".
    QCOMPARE(details->value(u"brand"_s),
        QSysInfo::machineHostName() + u"-windows-"_s + platform::versionDigits(QSysInfo::kernelVersion()));
    QCOMPARE(details->value(u"ip_address"_s), DeviceInformation::getIpAddress());
    QCOMPARE(details->value(u"firebase_token"_s), QString()); // no other key
    // Stored under the protected-storage names, "deviceUUID" among them.
    QCOMPARE(stored(ProtectedStorageKeys::deviceUuid), machineId());
    QCOMPARE(stored(ProtectedStorageKeys::brand), details->value(u"brand"_s));
}

// Stored details win over fresh ones as long as model, brand and type are all present. The device
// UUID is left out of the setup on purpose, to show that its absence alone triggers no rewrite.
void TstDeviceInformation::storedDetailsKeepTheirFirstValues()
{
    setLoginRecord(uR"({"student_id": "42"})"_s);
    auto& storage = ProtectedStore::instance();
    QCoro::waitFor(storage.write(ProtectedStorageKeys::modelNo, u"first-model"_s));
    QCoro::waitFor(storage.write(ProtectedStorageKeys::brand, u"first-brand"_s));
    QCoro::waitFor(storage.write(ProtectedStorageKeys::deviceType, u"first-type"_s));
    QCoro::waitFor(storage.write(ProtectedStorageKeys::ipAddress, u"Unknown"_s)); // an offline first run

    auto details = QCoro::waitFor(DeviceInformation::deviceDetailsMap());
    QCOMPARE(details->value(u"model_no"_s), u"first-model"_s);
    QCOMPARE(details->value(u"brand"_s), u"first-brand"_s);
    QCOMPARE(details->value(u"device_type"_s), u"first-type"_s);
    QCOMPARE(details->value(u"device_UUID"_s), u"Unknown"_s); // not rewritten while the three are present
    QCOMPARE(details->value(u"ip_address"_s), u"Unknown"_s); // never refreshed

    // One of the three missing: all four details are written again.
    QCoro::waitFor(storage.remove(ProtectedStorageKeys::brand));
    details = QCoro::waitFor(DeviceInformation::deviceDetailsMap());
    QCOMPARE(details->value(u"model_no"_s), machineId());
    QCOMPARE(details->value(u"device_type"_s), u"Windows"_s);
    QCOMPARE(details->value(u"device_UUID"_s), machineId());
    // The address is not one of the four rewritten details, so its stored "Unknown" outlives the
    // rewrite.
    QCOMPARE(details->value(u"ip_address"_s), u"Unknown"_s);
}

void TstDeviceInformation::missingDetailsReadAsUnknown()
{
    DeviceInformation info;
    const DeviceDetails details = QCoro::waitFor(info.getDeviceDetails());
    // One fewer than the six entries of deviceDetailsMap. Absent entries come back as the text
    // "Unknown", so the map keeps its full size.
    QCOMPARE(details.size(), 5);
    for (const QString& value : details)
        QCOMPARE(value, u"Unknown"_s);
    for (const QString& key : storedKeys) // reading writes nothing
        QCOMPARE(stored(key), std::nullopt);
}

void TstDeviceInformation::ipAddressIsANonLoopbackIpv4OrUnknown()
{
    const QString ip = DeviceInformation::getIpAddress();
    // The result depends on the machine's network; without a usable address "Unknown" is a valid
    // answer and there is nothing more to check.
    if (ip == u"Unknown"_s)
        return;
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QVERIFY(!address.isLoopback());
    // Link-local means 169.254.x.x, which a host assigns to itself when no address is handed out.
    QVERIFY(!address.isLinkLocal());
}

void TstDeviceInformation::versionDigits_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("digits");
    // What follows the first hyphen is dropped: the result is 610, without the 18 or the 64.
    QTest::newRow("Debian") << u"6.1.0-18-amd64"_s << u"610"_s;
    // The parts are joined without padding: 6, 18 and 44 become 61844.
    QTest::newRow("two-digit parts") << u"6.18.44-fc-v1782"_s << u"61844"_s;
    QTest::newRow("Windows") << u"10.0.19045"_s << u"10019045"_s;
    // Text without a leading number gives an empty string; QCOMPARE treats a null and an empty
    // QString as equal.
    QTest::newRow("no version") << u"generic"_s << QString();
}

void TstDeviceInformation::versionDigits()
{
    QFETCH(QString, release);
    QFETCH(QString, digits);
    QCOMPARE(platform::versionDigits(release), digits);
}

// QtTest runs the functions in the order of their declaration, so this one must stay last. Run by
// itself, it sees little more than the setup's output.
void TstDeviceInformation::keysNeverReachTheLog()
{
    // Covers the keys of both students used above and the raw machine id; an empty list means that
    // no captured line contains one of them.
    QCOMPARE(LogCapture::linesContaining({ expectedKey(u"42"_s), expectedKey(u"KVR-2022-0007"_s), machineId() }),
        QStringList());
}

QTEST_GUILESS_MAIN(TstDeviceInformation)
#include "tst_device_information.moc"
