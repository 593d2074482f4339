/*
 * Checks how AppData reads and writes its JSON record: which value types a key accepts, whether an
 * accepted record writes back unchanged, whether each getter reads its own key, and when a list is
 * refused. The cases are built from two groups of keys, those that take text and those that take
 * other JSON values too. The functions with a _data partner run once per row, and the tests pass
 * no state to one another.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/models/app_data.h"

using namespace Qt::StringLiterals;

namespace {
// These take a text or null. A number in one of them makes the whole record unreadable, not just
// that field.
const QStringList textKeys { u"student_app_data_id"_s, u"student_id"_s, u"student_code"_s, u"name"_s, u"data_points"_s,
    u"device_id"_s, u"device_name"_s, u"ip_address"_s, u"device_mac_address"_s, u"device_type"_s, u"fb_device_token"_s,
    u"status"_s, u"date_added"_s, u"date_modified"_s, u"pic_status"_s };
// These are kept as raw JSON values, so numbers, objects and booleans are readable here and come
// back with their type.
const QStringList anyKeys { u"profile_image"_s, u"device_version"_s };

// Fills 17 keys, 15 of them with their own name plus "-text": "device_id" holds "device_id-text".
// A getter that reads the wrong key therefore returns a visibly wrong text.
QJsonObject fullRecord()
{
    QJsonObject json;
    for (const QString& key : textKeys)
        json.insert(key, QString(key + u"-text"_s));
    json.insert(u"profile_image"_s, u"https://img.example/p.jpg"_s);
    json.insert(u"device_version"_s, u"model-7"_s);
    return json;
}
}

class TstAppData final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromJson_data();
    void fromJson();
    void fieldsHoldTheirKeys();
    void toJsonWritesAllKeys();
    void fromJsonList_data();
    void fromJsonList();
};

// Gives 74 rows: 15 text keys with 4 values, 2 of those keys with 3 more, and 2 free keys with 4.
void TstAppData::fromJson_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("readable");
    for (const QString& key : textKeys) {
        QTest::addRow("%s text", qPrintable(key)) << key << QJsonValue(u"x"_s) << true;
        // A null QString still becomes a JSON string, an empty one, so this row differs from the
        // null row below.
        QTest::addRow("%s empty text", qPrintable(key)) << key << QJsonValue(QString()) << true;
        QTest::addRow("%s null", qPrintable(key)) << key << QJsonValue(QJsonValue::Null) << true;
        QTest::addRow("%s number", qPrintable(key)) << key << QJsonValue(42) << false;
    }
    // Two keys stand in for the text group here; the remaining wrong types are not repeated for
    // the other 13.
    for (const QString& key : { u"student_id"_s, u"status"_s }) {
        QTest::addRow("%s bool", qPrintable(key)) << key << QJsonValue(true) << false;
        QTest::addRow("%s object", qPrintable(key)) << key << QJsonValue(QJsonObject { { u"a"_s, 1 } }) << false;
        QTest::addRow("%s list", qPrintable(key)) << key << QJsonValue(QJsonArray { u"x"_s }) << false;
    }
    for (const QString& key : anyKeys) {
        QTest::addRow("%s number", qPrintable(key)) << key << QJsonValue(7) << true;
        QTest::addRow("%s object", qPrintable(key)) << key << QJsonValue(QJsonObject { { u"a"_s, 1 } }) << true;
        QTest::addRow("%s bool", qPrintable(key)) << key << QJsonValue(false) << true;
        QTest::addRow("%s null", qPrintable(key)) << key << QJsonValue(QJsonValue::Null) << true;
    }
}

void TstAppData::fromJson()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    QJsonObject json = fullRecord();
    // insert replaces the value already there, so the other 16 keys stay readable and the outcome
    // hangs on this one.
    json.insert(key, value);
    const auto record = AppData::fromJson(json);
    QCOMPARE(record.has_value(), readable);
    if (!record)
        return;
    // The value arrives unchanged; a null gives none, and writes back as null.
    const QJsonObject back = record->toJson();
    QCOMPARE(back.value(key), value);
    // Comparing whole objects also catches a key that was dropped, added or altered beside the one
    // under test.
    QCOMPARE(back, json);
}

void TstAppData::fieldsHoldTheirKeys()
{
    const auto record = AppData::fromJson(fullRecord());
    QVERIFY(record);
    QCOMPARE(record->studentAppDataId(), u"student_app_data_id-text"_s);
    QCOMPARE(record->studentId(), u"student_id-text"_s);
    QCOMPARE(record->studentCode(), u"student_code-text"_s);
    QCOMPARE(record->name(), u"name-text"_s);
    QCOMPARE(record->profileImage(), QJsonValue(u"https://img.example/p.jpg"_s));
    QCOMPARE(record->dataPoints(), u"data_points-text"_s);
    QCOMPARE(record->deviceId(), u"device_id-text"_s);
    QCOMPARE(record->deviceName(), u"device_name-text"_s);
    QCOMPARE(record->ipAddress(), u"ip_address-text"_s);
    QCOMPARE(record->deviceMacAddress(), u"device_mac_address-text"_s);
    QCOMPARE(record->deviceType(), u"device_type-text"_s);
    QCOMPARE(record->fbDeviceToken(), u"fb_device_token-text"_s);
    QCOMPARE(record->status(), u"status-text"_s);
    QCOMPARE(record->dateAdded(), u"date_added-text"_s);
    QCOMPARE(record->dateModified(), u"date_modified-text"_s);
    QCOMPARE(record->deviceVersion(), QJsonValue(u"model-7"_s));
    QCOMPARE(record->picStatus(), u"pic_status-text"_s);

    // Absent keys give none; keys the record does not know are ignored.
    const auto sparse = AppData::fromJson({ { u"device_id"_s, u"k"_s }, { u"extra"_s, 5 } });
    // One known key is enough for a readable record: missing keys are no error, unlike keys with a
    // wrong type.
    QVERIFY(sparse);
    QCOMPARE(sparse->deviceId(), u"k"_s);
    QCOMPARE(sparse->status(), std::nullopt);
    // A missing free-valued key gives nullopt as well, not a QJsonValue that holds null.
    QCOMPARE(sparse->profileImage(), std::nullopt);
}

// An empty object is readable too, and its record still writes the full set of keys.
void TstAppData::toJsonWritesAllKeys()
{
    const QJsonObject json = AppData::fromJson({})->toJson();
    // QJsonObject::keys() returns the names sorted, so the joined list needs sorting before the
    // two can be compared.
    QStringList expected = textKeys + anyKeys;
    expected.sort();
    QCOMPARE(json.keys(), expected);
    // A missing key would give an undefined value, for which isNull() is false, so this asks for a
    // null actually written.
    for (const QString& key : expected)
        QVERIFY2(json.value(key).isNull(), qPrintable(key));
}

void TstAppData::fromJsonList_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("count"); // -1: unreadable
    QTest::newRow("empty") << QByteArray("[]") << 0;
    QTest::newRow("two records") << QByteArray(R"([{"device_id": "a"}, {"device_id": "b", "status": "approved"}])")
                                 << 2;
    // One unreadable element spoils the list: the first record is fine, yet the result is none and
    // not a list of one.
    QTest::newRow("a record with a number") << QByteArray(R"([{"device_id": "a"}, {"student_id": 9}])") << -1;
    QTest::newRow("an element that is text") << QByteArray(R"([{"device_id": "a"}, "b"])") << -1;
}

void TstAppData::fromJsonList()
{
    QFETCH(QByteArray, json);
    QFETCH(int, count);
    const auto records = AppData::fromJsonList(QJsonDocument::fromJson(json).array());
    // A count of -1 expects no list, while 0 expects a list that is present but empty.
    QCOMPARE(records.has_value(), count >= 0);
    if (records)
        QCOMPARE(records->size(), count);
    // Applies to the two-record row, and shows that the second element kept its place and its own
    // values.
    if (count == 2)
        QCOMPARE(records->at(1).status(), u"approved"_s);
}

// A core application is enough, so this test needs no display.
QTEST_GUILESS_MAIN(TstAppData)
#include "tst_app_data.moc"
