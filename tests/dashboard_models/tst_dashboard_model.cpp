/*
 * Checks how DashboardModel turns a dashboard reply into a record and how the record is written
 * back, working on JSON held in memory. The reply tests start from one complete reply, swap or
 * remove a single key and parse the result, so a failing row points at that key. Table tests come
 * in pairs: the slot ending in _data adds rows, then the slot it is named after runs once per row
 * and fetches the columns by name. The default locale, set before the other slots run, is the only
 * state they share.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>

#include "core/models/dashboard_model.h"

using namespace Qt::StringLiterals;

// moc reads no further than a raw string spanning lines, so the class comes first.
class TstDashboardModel final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void replyShapes_data();
    void replyShapes();
    void completeRecord();
    void roomNumberTextForm_data();
    void roomNumberTextForm();
    void popupItem_data();
    void popupItem();
    void attendanceTotals();
    void parseTime_data();
    void parseTime();
    void toJsonWritesBack();
};

namespace {

// A reply with every part of the record, including a popup list with an element that is no object.
const char* const completeReply = R"({
    "status": 200, "message": "Dashboard data fetched", "student_id": 10452,
    "event": [{ "title": "Expo", "id": 3, "coin": 5, "flag": 1, "image_url": "http://h/e.png",
                "register_link": null }],
    "notices": [{ "id": 1, "title": "Exams" }],
    "time_table": [{ "subject": "Algebra", "room_number": "B-4", "start_time": "09:00 AM",
                     "end_time": "10:30 AM" }],
    "fees": 0,
    "attendance": { "total_overall_present": { "records": 40, "percentage": "80%" }, "history": [] },
    "vle_video": [{ "codee": 11, "cate_name": "Orientation", "image_link": "http://h/v.png" },
                  { "codee": "12", "cate_name": "Skills" }],
    "preoriration": 1, "studentdata": "0", "studentdatalink": "http://h/form",
    "house": { "house_name": "Falcon", "house_points": 1280 },
    "popups": [{ "popup_type": "image", "pop_des": "http://h/p.png" }, 5,
               { "popup_type": "form", "pop_des": "http://h/f", "active_status": "0" }]
})";

// Parses the text anew on each call, so a test can change its copy. A typo in the literal would
// yield an empty object, which still parses as a record; completeRecord is where it would show, at
// the first value compared.
QJsonObject complete()
{
    return QJsonDocument::fromJson(completeReply).object();
}

// The value written as JSON text, e.g. "12" or R"("12")".
QJsonValue jsonValue(const QByteArray& text)
{
    // The text is wrapped in an array so that a bare value is a valid document: 12 is parsed as
    // [12] and element 0 is taken. Text that is not valid JSON yields an undefined value.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// `json` with `key` set to the value written as `text`, or removed when `text` is empty.
QJsonObject with(QJsonObject json, const QString& key, const QByteArray& text)
{
    // Empty text stands for a missing key, while the text null keeps the key with a null value.
    // Inserting an undefined value also removes the key, so a typo in a row's JSON would quietly
    // test the missing key instead.
    if (text.isEmpty())
        json.remove(key);
    else
        json.insert(key, jsonValue(text));
    // The object was taken by value, so the caller's own is unchanged.
    return json;
}

}

void TstDashboardModel::initTestCase()
{
    // The test runs under a Korean system locale; make sure that is what Qt sees, so that AM/PM
    // markers of the locale would not be the English ones.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Without Korean locale data the markers could stay English, and the time tests would then
    // pass without proving that the locale is ignored.
    QVERIFY(QLocale().amText() != u"AM");
}

void TstDashboardModel::replyShapes_data()
{
    // Columns have to be added before the first row, and each type must match the QFETCH of the
    // same name in replyShapes.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value"); // JSON text; empty removes the key
    // Written as a path from the top of the reply, with list positions counted from 0, e.g.
    // vle_video[1] for the second element.
    QTest::addColumn<QString>("failingField"); // empty: the reply parses
    QTest::addColumn<int>("popups");
    QTest::addColumn<bool>("house");
    QTest::addColumn<bool>("attendance");
    QTest::addColumn<int>("videos"); // -1: no video list
    QTest::addColumn<int>("events"); // -1: no event list

    // The defaults are what completeReply gives when nothing is spoiled: two popups, a house,
    // attendance, two videos and one event. A row therefore names only the counts that its changed
    // key affects.
    const auto parses = [](const char* name, const char* key, const char* value, int popups = 2, bool house = true,
                            bool attendance = true, int videos = 2, int events = 1) {
        QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QString() << popups << house
                            << attendance << videos << events;
    };
    // The last five values are fillers. Each column needs a value in each row, but replyShapes
    // returns before comparing them when a failing field is named.
    const auto fails = [](const char* name, const char* key, const char* value, const char* field) {
        QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QString::fromLatin1(field) << 0 << false
                            << false << 0 << 0;
    };

    // Replaces the status with the value it already has, which makes this row the baseline for the
    // others.
    parses("complete reply", "status", "200");
    // Null and missing are both accepted for the status, but a value of another type or with a
    // fraction rejects the whole record.
    parses("status null", "status", "null");
    parses("status missing", "status", "");
    fails("status as text", "status", R"("200")", "status");
    fails("status with a fraction", "status", "200.5", "status");
    fails("status as boolean", "status", "true", "status");
    fails("message as number", "message", "5", "message");
    parses("student_id as text", "student_id", R"("10452")");

    // Popups do not make the reply fail in these rows: a list of the wrong shape counts as no
    // popups, and elements that are not objects are dropped. A lone popup object is not taken as a
    // list of one.
    parses("popups missing", "popups", "", 0);
    parses("popups null", "popups", "null", 0);
    parses("popups an object", "popups", R"({ "popup_type": "image", "pop_des": "http://h/p.png" })", 0);
    parses("popups a text", "popups", R"("none")", 0);
    parses("popups of texts and numbers only", "popups", R"(["a", 1, null, []])", 0);
    // An object counts as a popup even when its members have unusable types, hence one popup here.
    parses("popup with odd values", "popups", R"([{ "id": [1], "title": { "a": 1 }, "active_status": [] }])", 1);

    // A house that is not an object is treated as absent, but an object with a wrongly typed name
    // rejects the reply. Attendance below follows the same split.
    parses("house as a list", "house", R"([{ "house_name": "Falcon" }])", 2, false);
    parses("house null", "house", "null", 2, false);
    fails("house name as number", "house", R"({ "house_name": 7 })", "house.house_name");
    parses("house points as text", "house", R"({ "house_points": "1280" })");

    parses("attendance as a list", "attendance", R"([{ "total_present": {} }])", 2, true, false);
    fails("attendance total as text", "attendance", R"({ "total_present": "80%" })", "attendance.total_present");
    fails("attendance history as object", "attendance", R"({ "history": {} })", "attendance.history");

    // An object here means no list, even one with a get_vlevideo key inside, so -1 is expected.
    // The empty array in the next row is a list that is held and has size 0.
    parses("vle_video as an object", "vle_video", R"({ "get_vlevideo": [{ "codee": 1 }] })", 2, true, true, -1);
    parses("vle_video empty", "vle_video", "[]", 2, true, true, 0);
    // Unlike popups, a video element that is not an object rejects the reply instead of being
    // skipped.
    fails("vle_video element not an object", "vle_video", R"([{ "codee": 1 }, 2])", "vle_video[1]");
    fails("vle_video name as number", "vle_video", R"([{ "cate_name": 3 }])", "vle_video[0].cate_name");

    parses("event as an object", "event", R"({ "title": "Expo" })", 2, true, true, 2, -1);
    fails("event element not an object", "event", R"(["Expo"])", "event[0]");
    // The flag has to be a number, whereas values such as id and coin are read into text.
    fails("event flag as text", "event", R"([{ "flag": "1" }])", "event[0].flag");
    fails("event title as number", "event", R"([{ "title": 1 }])", "event[0].title");

    // Only the room number may come as a number; the teacher must be text.
    parses("time_table room number as number", "time_table", R"([{ "room_number": 12 }])");
    fails("time_table teacher as number", "time_table", R"([{ "teacher": 7 }])", "time_table[0].teacher");
    fails("time_table element null", "time_table", "[null]", "time_table[0]");

    fails("studentdatalink as number", "studentdatalink", "5", "studentdatalink");
    // Notices are kept as the JSON value received, so a plain number is fine too.
    parses("notices of any kind", "notices", "42");
}

void TstDashboardModel::replyShapes()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, failingField);
    QFETCH(int, popups);
    QFETCH(bool, house);
    QFETCH(bool, attendance);
    QFETCH(int, videos);
    QFETCH(int, events);

    QString error;
    const auto model = DashboardModel::fromJson(with(complete(), key, value), &error);
    if (!failingField.isEmpty()) {
        QVERIFY(!model);
        // Including the colon pins the whole path: a message about event[0].flag would not pass
        // for a row that expects event[0].
        QVERIFY2(error.startsWith(failingField + u": "), qPrintable(error));
        return;
    }
    QVERIFY2(model, qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(model->popups().size(), popups);
    QCOMPARE(model->house().has_value(), house);
    QCOMPARE(model->attendance().has_value(), attendance);
    // The -1 keeps an absent list apart from an empty one, which a plain size could not do.
    QCOMPARE(model->vleVideo() ? model->vleVideo()->getVlevideo().size() : -1, videos);
    QCOMPARE(model->event() ? model->event()->size() : -1, events);
    // Whatever happened to the parts, the flags of the home page are still read.
    QCOMPARE(model->studentdata(), u"0"_s);
}

// Follows each part of the complete reply into its getter. Numbers that serve as labels come out
// as text: the student id 10452 is read as "10452" and fees of 0 as "0".
void TstDashboardModel::completeRecord()
{
    const auto model = DashboardModel::fromJson(complete());
    QVERIFY(model);
    QCOMPARE(model->status(), 200);
    QCOMPARE(model->message(), u"Dashboard data fetched"_s);
    QCOMPARE(model->studentId(), u"10452"_s);
    QCOMPARE(model->fees(), u"0"_s);
    QCOMPARE(model->preoriration(), u"1"_s);
    QCOMPARE(model->studentdatalink(), u"http://h/form"_s);
    QCOMPARE(model->notices(), jsonValue(R"([{ "id": 1, "title": "Exams" }])"));

    const NoticesEvents& event = model->event()->first();
    QCOMPARE(event.title(), u"Expo"_s);
    QCOMPARE(event.id(), u"3"_s);
    QCOMPARE(event.coin(), u"5"_s);
    QCOMPARE(event.flag(), 1);
    QCOMPARE(event.imageUrl(), u"http://h/e.png"_s);
    // The link is null in the reply and the description is missing; both read as no value.
    QVERIFY(!event.registerLink());
    QVERIFY(!event.description());

    const TimeTable& entry = model->timeTable()->first();
    QCOMPARE(entry.subject(), u"Algebra"_s);
    QCOMPARE(entry.roomNumber(), u"B-4"_s);
    QCOMPARE(entry.startDateTime(), QTime(9, 0));
    QCOMPARE(entry.endDateTime(), QTime(10, 30));

    QCOMPARE(model->attendance()->totalOverallPresent()->records(), u"40"_s);
    QCOMPARE(model->attendance()->totalOverallPresent()->percentage(), u"80%"_s);
    QCOMPARE(model->house()->houseName(), u"Falcon"_s);
    QCOMPARE(model->house()->housePoints(), u"1280"_s);
    QVERIFY(!model->house()->housePic());

    const QList<VleVideoItem>& videos = model->vleVideo()->getVlevideo();
    // One codee is sent as a number and the other as text, and both end up as text.
    QCOMPARE(videos[0].codee(), u"11"_s);
    QCOMPARE(videos[0].imageLink(), u"http://h/v.png"_s);
    QCOMPARE(videos[1].codee(), u"12"_s);
    // For a video, missing members read as empty text.
    QCOMPARE(videos[1].imageLink(), QString());
    QCOMPARE(videos[1].description(), QString());

    // Popups in reply order; the number between them is skipped.
    QCOMPARE(model->popups()[0].popupType(), u"image"_s);
    // This popup was sent without an active_status, which counts as active.
    QVERIFY(model->popups()[0].isActive());
    QCOMPARE(model->popups()[1].popupType(), u"form"_s);
    QVERIFY(!model->popups()[1].isActive());
}

void TstDashboardModel::roomNumberTextForm_data()
{
    QTest::addColumn<QByteArray>("value"); // JSON text; empty for a missing key
    QTest::addColumn<std::optional<QString>>("roomNumber");
    QTest::newRow("number") << QByteArray("12") << std::optional(u"12"_s);
    QTest::newRow("text") << QByteArray(R"("B-4")") << std::optional(u"B-4"_s);
    QTest::newRow("fraction") << QByteArray("12.5") << std::optional(u"12.5"_s);
    // This is 2 to the power 53 plus 1, which a double cannot hold. A conversion that went through
    // double would end in 992 instead of 993.
    QTest::newRow("large number") << QByteArray("9007199254740993") << std::optional(u"9007199254740993"_s);
    QTest::newRow("boolean") << QByteArray("true") << std::optional(u"true"_s);
    QTest::newRow("null") << QByteArray("null") << std::optional<QString>();
    QTest::newRow("missing") << QByteArray() << std::optional<QString>();
}

void TstDashboardModel::roomNumberTextForm()
{
    QFETCH(QByteArray, value);
    QFETCH(std::optional<QString>, roomNumber);
    // The entry holds at most this one key, so the test also relies on the other members being
    // optional.
    const auto entry = TimeTable::fromJson(with(QJsonObject(), u"room_number"_s, value));
    QVERIFY(entry);
    QCOMPARE(entry->roomNumber(), roomNumber);
}

void TstDashboardModel::popupItem_data()
{
    QTest::addColumn<QByteArray>("popup");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("content");

    const QByteArray image = R"("popup_type": "image", "pop_des": "http://h/p.png")";
    const auto row = [&](const char* name, const QByteArray& status, bool active) {
        // Adds the status as a further member, so 0 gives an object ending in "active_status": 0.
        // Empty text leaves the key out, which differs from sending null.
        const QByteArray extra = status.isEmpty() ? QByteArray() : QByteArray(", \"active_status\": " + status);
        QTest::newRow(name) << QByteArray("{ " + image + extra + " }") << active << u"image"_s << u"http://h/p.png"_s;
    };
    // The rows fix the rule: missing, null, the number 1 and the text 1 with or without blanks are
    // active. Other values are not, and that includes the boolean true and 1.5.
    row("status missing", "", true);
    row("status null", "null", true);
    row("status text 1", R"("1")", true);
    row("status number 1", "1", true);
    row("status text 1 with blanks", R"(" 1 ")", true);
    row("status number 0", "0", false);
    row("status text 0", R"("0")", false);
    row("status text true", R"("true")", false);
    row("status boolean true", "true", false);
    row("status number 2", "2", false);
    row("status 1.5", "1.5", false);
    // Both values lose their surrounding blanks, and only the type is also put in small letters.
    // Inside the raw string the \n is a JSON escape, so the parser turns it into a real line break
    // that has to be trimmed.
    QTest::newRow("type with blanks and capitals")
        << QByteArray(R"({ "popup_type": " Video ", "pop_des": "  http://h/v.mp4\n" })") << true << u"video"_s
        << u"http://h/v.mp4"_s;
    QTest::newRow("nothing sent") << QByteArray("{}") << true << QString() << QString();
}

void TstDashboardModel::popupItem()
{
    QFETCH(QByteArray, popup);
    QFETCH(bool, active);
    QFETCH(QString, type);
    QFETCH(QString, content);
    // The popup is wrapped in a list because a bare object under popups would be ignored.
    const auto model = DashboardModel::fromJson(QJsonObject { { u"popups"_s, jsonValue("[" + popup + "]") } });
    QVERIFY(model);
    // Has to come before first(), which must not be called on an empty list.
    QCOMPARE(model->popups().size(), 1);
    const PopupItem& item = model->popups().first();
    QCOMPARE(item.isActive(), active);
    QCOMPARE(item.popupType(), type);
    QCOMPARE(item.popDes(), content);
    QCOMPARE(item.title(), QString());
    QCOMPARE(item.formLink(), QString());
}

// Covers the three states of a total: filled, null or missing, and an empty object, which is held
// although it has no values.
void TstDashboardModel::attendanceTotals()
{
    const auto a = DashboardAttendance::fromJson(QJsonDocument::fromJson(R"({
        "total_overall_present": { "records": 40, "percentage": 84.7 },
        "total_overall_absent": null,
        "total_present": {}
    })")
                                                     .object());
    QVERIFY(a);
    QCOMPARE(a->totalOverallPresent()->records(), u"40"_s);
    QCOMPARE(a->totalOverallPresent()->percentage(), u"84.7"_s);
    QVERIFY(!a->totalOverallAbsent());
    QVERIFY(!a->totalOverallBunk());
    QVERIFY(a->totalPresent());
    QVERIFY(!a->totalPresent()->records());
    QVERIFY(a->history().isEmpty());

    // A null history reads as an empty list, whereas an object in its place is an error in
    // replyShapes.
    const auto nullHistory = DashboardAttendance::fromJson(QJsonObject { { u"history"_s, QJsonValue::Null } });
    QVERIFY(nullHistory);
    QVERIFY(nullHistory->history().isEmpty());

    // Only the totals held are written back, the history always.
    const QJsonObject written = a->toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical.
    QCOMPARE(written.keys(), (QStringList { u"history"_s, u"total_overall_present"_s, u"total_present"_s }));
    // A total that is held writes both of its keys, with null for what it lacks.
    QCOMPARE(written.value(u"total_present"_s).toObject(),
        (QJsonObject { { u"records"_s, QJsonValue::Null }, { u"percentage"_s, QJsonValue::Null } }));
}

void TstDashboardModel::parseTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QTime>>("time");
    QTest::newRow("12-hour morning") << u"09:05 AM"_s << std::optional(QTime(9, 5));
    QTest::newRow("12-hour evening, no leading zero") << u"9:05 PM"_s << std::optional(QTime(21, 5));
    QTest::newRow("12-hour, small marker") << u"9:05 pm"_s << std::optional(QTime(21, 5));
    // With a marker, 12 AM is hour 0 and 12 PM stays 12, while 9:05 PM becomes 21:05.
    QTest::newRow("midnight") << u"12:00 AM"_s << std::optional(QTime(0, 0));
    QTest::newRow("noon") << u"12:30 PM"_s << std::optional(QTime(12, 30));
    QTest::newRow("24-hour") << u"21:05"_s << std::optional(QTime(21, 5));
    QTest::newRow("24-hour, no leading zero") << u"9:05"_s << std::optional(QTime(9, 5));
    QTest::newRow("hour 25") << u"25:00"_s << std::optional<QTime>();
    // Hour 13 is refused together with a marker; it does not fall back to the 24-hour form.
    QTest::newRow("hour 13 with marker") << u"13:05 PM"_s << std::optional<QTime>();
    QTest::newRow("dot between hours and minutes") << u"09.05"_s << std::optional<QTime>();
    // This marker belongs to the default locale set in initTestCase, so refusing it shows that
    // parsing does not depend on that locale.
    QTest::newRow("Korean marker") << u"오후 9:05"_s << std::optional<QTime>();
    QTest::newRow("empty") << QString() << std::optional<QTime>();
}

void TstDashboardModel::parseTime()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QTime>, time);
    QCOMPARE(TimeTable::parseTime(text), time);
    const auto entry = TimeTable::fromJson(QJsonObject { { u"start_time"_s, text }, { u"end_time"_s, text } });
    // A time that cannot be read leaves only that time empty; the entry itself still parses.
    QVERIFY(entry);
    QCOMPARE(entry->startDateTime(), time);
    QCOMPARE(entry->endDateTime(), time);
}

void TstDashboardModel::toJsonWritesBack()
{
    // Everything but the popups reads back to the same record.
    QJsonObject reply = complete();
    // Popups would not survive the round trip: an active one is written with the boolean true, as
    // checked at the end, and popupItem shows that true reads as inactive.
    reply.remove(u"popups"_s);
    const auto model = DashboardModel::fromJson(reply);
    QVERIFY(model);
    const QJsonObject written = model->toJson();
    QCOMPARE(written.value(u"vle_video"_s).toArray().size(), 2);
    QCOMPARE(DashboardModel::fromJson(written), model);
    // The video list's own JSON wraps the array in an object, but the dashboard writes the plain
    // array, the only one of the two forms that its fromJson takes as a list.
    QCOMPARE(model->vleVideo()->toJson().keys(), QStringList { u"get_vlevideo"_s });

    // Parts it does not hold are left out; the other keys are written as null.
    const QJsonObject empty = DashboardModel::fromJson(QJsonObject())->toJson();
    QCOMPARE(empty.keys(),
        (QStringList { u"fees"_s, u"message"_s, u"notices"_s, u"popups"_s, u"preoriration"_s, u"status"_s,
            u"student_id"_s, u"studentdata"_s, u"studentdatalink"_s }));
    QVERIFY(empty.value(u"notices"_s).isNull());
    QCOMPARE(empty.value(u"popups"_s).toArray(), QJsonArray());

    // Declared as a value, not a reference, since the model is a temporary that is gone after this
    // statement.
    const auto popup
        = DashboardModel::fromJson(QJsonObject { { u"popups"_s, jsonValue(R"([{ "id": 4, "active_status": "1" }])") } })
              ->popups()
              .first();
    QCOMPARE(popup.toJson().value(u"active_status"_s), QJsonValue(true));
    QCOMPARE(popup.toJson().value(u"id"_s), QJsonValue(u"4"_s));
}

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstDashboardModel)
#include "tst_dashboard_model.moc"
