/*
 * Drives the dashboard provider against a local stub backend and checks what it sends, keeps, logs
 * and notifies. A test first writes the sign-in preferences and queues answers under a route and
 * what_data pair, then makes a provider and calls ensureLoaded, which reads the preferences and
 * starts the dashboard and user information loads. Answers come at once, after a delay, or held
 * until the test releases them, so a test decides what is still under way when it checks. The
 * preference store, the log capture and the stub are shared by the whole run and are emptied
 * before each test. Two shorter tests cover the home and chat providers.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/chat_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "core/models/userinfo.h"
#include "log_capture.h"
#include "machine_identity.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

// The stub finds a scripted answer by route and what_data together, so the user information and
// the device lookup can share one route and still be scripted and counted apart.
const auto kDashboard = u"std_dashboard_api.php"_s;
const auto kDashboardWhat = u"std_dash_board_api"_s;
const auto kApis = u"vle_apis.php"_s;
const auto kToken = u"tok-7f3a91c2e5"_s;
// The student_id is quoted here on purpose: dashboardReplies swaps the quoted text for a bare
// number to test the numeric form. The token repeats kToken, so the record and the token
// preference agree.
const auto kRecord
    = uR"({"student_id": "10452", "student_code": "KVR-2024-2526", "name": "Amara Okafor",)"
      uR"( "image": "https://img.example/amara.png", "ecard": "https://portal.example/ecard/10452", "token": "tok-7f3a91c2e5"})"_s;

// Turns a literal into an object and aborts the whole run on a syntax error, so a typing mistake
// in a test cannot pass for a reply the provider rejected. Valid JSON that is not an object gives
// an empty object.
QJsonObject json(const QString& text)
{
    QJsonParseError error;
    QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s", qPrintable(error.errorString()));
    return object;
}

using MachineIdentity::deviceKey;
using MachineIdentity::machineId;

// A missing value removes the key instead of storing something in its place, so a test can tell an
// absent preference from one that is present but blank.
void setPreference(const QString& key, const std::optional<QString>& value)
{
    if (value)
        PreferenceStore::instance().setString(key, *value);
    else
        PreferenceStore::instance().remove(key);
}

// Writes just the record and the token. The provider works out the student id from the record by
// itself, so a test that wants a stored code or a welcome video sets those separately.
void signIn(const QString& record = kRecord, const QString& token = kToken)
{
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);
}

// Covers the keys the tests write and also studentId, which the provider itself stores when it
// takes the id from the record. Left behind, that id could leak into the next test.
void signOut()
{
    PreferenceStore::instance().remove(
        { PreferenceKeys::loginResponse, PreferenceKeys::authToken, PreferenceKeys::studentCode,
            PreferenceKeys::studentId, PreferenceKeys::welcomeVideo, PreferenceKeys::welcomeVideoLink });
}

// Keeps the order of the items, so the request tests compare the order of the query parameters as
// well as their presence.
QStringList names(const QList<QPair<QString, QString>>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.first;
    return out;
}

// The values are chosen to show conversions: preoriration 1 and house_points 120 are numbers that
// the provider gives back as text, house is a single object that becomes a list of one, and "
// Image " comes back as "image". The percent sign in "80%" has no digit after it, so arg()
// replaces just the house name.
QJsonObject dashboardReply(const QString& house = u"Falcon"_s)
{
    return json(
        uR"({)"
        uR"( "status": 200, "message": "ok", "student_id": 10452,)"
        uR"( "event": [ { "title": "Tech Expo", "flag": 1 } ],)"
        uR"( "time_table": [ { "subject": "Algorithms", "start_time": "09:00 AM", "end_time": "10:00 AM" } ],)"
        uR"( "attendance": { "total_present": { "records": 12, "percentage": "80%" } },)"
        uR"( "vle_video": [ { "codee": 1, "cate_name": "Orientation" }, { "codee": 2, "cate_name": "Study skills" } ],)"
        uR"( "preoriration": 1, "studentdata": "0", "studentdatalink": "https://portal.example/update",)"
        uR"( "house": { "house_name": "%1", "house_points": 120 },)"
        uR"( "popups": [ { "id": 5, "popup_type": " Image ", "pop_des": "https://img.example/p.png" } ])"
        uR"( })"_s.arg(house));
}

// Carries all 19 keys that Userinfo writes, so the object can be compared whole with toJson() and
// a field lost in reading or writing shows up.
const auto kUserinfo
    = uR"({"status": 200, "userinfo": {)"
      uR"( "student_id": "10452", "student_code": "KVR-2024-2526", "section": "BSCS-3A", "name": "Amara Okafor",)"
      uR"( "email": "amara@velmora.example", "address": "14 Harbour Lane", "phone": "0300", "phone_formatted": "+92 300",)"
      uR"( "birthday": "2004-03-18", "gender": "Female", "image": "https://img.example/a.png", "validity": true,)"
      uR"( "academic_year": "2024-2025", "programme_name": "BS Computer Science", "school_name": "Velmora College",)"
      uR"( "school_short_name": "VC", "school_logo": "https://img.example/logo.png", "student_qrcode": "QR",)"
      uR"( "ecard": "https://portal.example/ecard"}})"_s;

// Callers of the provider's loads (free coroutines: a capturing lambda's frame would dangle).
QCoro::Task<> awaitLoad(QCoro::Task<> load, bool* done)
{
    // The task is a parameter, so it lives in this coroutine's own frame while it waits. The flag
    // is the caller's and must still exist when the load ends.
    co_await std::move(load);
    *done = true;
}

QCoro::Task<> awaitLookup(QCoro::Task<std::optional<QString>> lookup, std::optional<QString>* result, bool* done)
{
    *result = co_await std::move(lookup);
    *done = true;
}

// The device key is computed for student 10452 at run time, because a record counts as this
// computer's when its device_id equals that key. A fixed text would match on no machine.
StubAnswer approvedDevice()
{
    return StubAnswer::raw(
        uR"({"app_data": [{"device_id": "%1", "status": "approved",)"
        uR"( "profile_image": "https://d.example/a.jpg", "pic_status": "1"}]})"_s.arg(deviceKey(u"10452"_s))
            .toUtf8());
}

}

// Qt Test runs the private slots as tests, in the order declared, and pairs each with the slot of
// the same name ending in _data for its rows. The helpers stay outside the slots section so that
// they are not run as tests.
class TstDashboardProvider final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before everything else, whereas init and cleanup run around each test and around
    // each data row.
    void initTestCase();
    void init();
    void cleanup();

    void signedOutSendsNothing_data();
    void signedOutSendsNothing();
    void dashboardReplies();
    void userinfoReplies_data();
    void userinfoReplies();
    void userinfoReadsStrictly_data();
    void userinfoReadsStrictly();
    void savedData_data();
    void savedData();
    void deviceDetails_data();
    void deviceDetails();
    void isClassOngoing_data();
    void isClassOngoing();
    void parallelLoadsKeepLoadingUntilTheLastEnds();
    void ensureLoadedWaitsForTheLastLoadOrAReset();
    void aSecondCallJoinsTheLoadUnderWay_data();
    void aSecondCallJoinsTheLoadUnderWay();
    void providerGoneWhileItsCallersWait_data();
    void providerGoneWhileItsCallersWait();
    void homeLookupOfAProviderGoneAsksNothing();
    void resetStopsTheTimerAndTheNextDashboardRestartsIt();
    void logoutForgetsThePreviousStudent();
    void chatProviderHoldsNothing();
    void logsCarryNoSecrets();

private:
    // A provider whose start-up loads have all ended.
    std::unique_ptr<DashboardProvider> makeProvider();
    void scriptDefaults();
    // Sends a request that is answered `ms` from now and waits for it: the answers due before it
    // have arrived by then.
    void awaitAnswersDueWithin(int ms);
    // Sends `count` held answers to (route, what_data) (every held one with an empty route) once
    // their requests have come, all of those held there when `count` is negative.
    void release(const QString& route, const QString& whatData, int count = 1);

    // One server for the whole run. Its scripts and recorded requests carry over between tests
    // unless init clears them.
    BackendStub m_stub;
};

// Works as a fence: a check that something did not happen is worth little until the answers that
// could cause it have come in.
void TstDashboardProvider::awaitAnswersDueWithin(int ms)
{
    // The probe has a what_data of its own, so it uses up no answer meant for the provider and
    // does not change the request counts a test takes for the provider's own routes.
    m_stub.script(kApis, u"probe"_s, delayed(StubAnswer::json(QJsonObject { { u"status"_s, 200 } }), ms));
    ApiService probe;
    QCOMPARE(
        QCoro::waitFor(probe.fetchDataWithParams(kApis, { { u"what_data"_s, u"probe"_s } })).value(u"status"_s).toInt(),
        200);
    // One more turn of the event loop lets replies that have already arrived be handled before the
    // caller looks at the provider.
    QCoreApplication::processEvents();
}

void TstDashboardProvider::release(const QString& route, const QString& whatData, int count)
{
    // Requests leave from the event loop, so an answer may not be held yet when the test asks for
    // its release. A failed check here returns from this helper alone; the calling test runs on,
    // already marked as failed.
    QTRY_VERIFY_WITH_TIMEOUT(m_stub.heldCount(route, whatData) >= count, 5000);
    // Comparing the number released with the number asked for catches a test that believes more
    // loads are waiting than really are.
    QCOMPARE(m_stub.releaseHeld(route, whatData, count), count);
}

void TstDashboardProvider::initTestCase()
{
    LogCapture::install();
    // Removes the whole directory that holds the preference file, so that nothing stored by an
    // earlier run can sign a provider in. It has to come before the first test writes a
    // preference.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    QVERIFY(m_stub.listenLocal() != 0);
    // Every client reads its base address when it is made; one server serves the whole run.
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Ten seconds is longer than the 5000 ms the tests wait for a step, so a held answer does not
    // turn into a timeout error while a test is still arranging the order of replies.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
    QVERIFY(!machineId().isEmpty());
}

void TstDashboardProvider::init()
{
    // The timer test sets this to 30 ms. Unsetting it here rather than at the end of that test
    // also covers the case where the test fails halfway and returns early.
    qunsetenv("VELMORA_DASHBOARD_REPAINT_MS");
    signOut();
    // Unused answers and recorded requests go before each test, since the tests assert exact
    // request counts and an answer left in the queue would be served to the wrong load. The log is
    // cleared for the same reason, as lines are counted too.
    m_stub.clearScripts();
    m_stub.clearRequests();
    LogCapture::clear();
}

void TstDashboardProvider::cleanup()
{
    // Qt Test calls cleanup after a failed test as well, so the sign-in does not outlive the test,
    // the last one included.
    signOut();
}

void TstDashboardProvider::scriptDefaults()
{
    // One answer each for the provider's start-up loads; a test queues what comes after.
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::json(dashboardReply()), 1);
    // The trailing 1 lets the answer serve a single request. A later load then gets what the test
    // queued for it and not a repeat of the start-up reply.
    m_stub.script(kApis, u"userinfo"_s, StubAnswer::json(json(kUserinfo)), 1);
}

// Expects the sign-in and the scripted answers to be in place already, because the first
// ensureLoaded is what sends the start-up requests.
std::unique_ptr<DashboardProvider> TstDashboardProvider::makeProvider()
{
    auto provider = std::make_unique<DashboardProvider>();
    // Spins the event loop until both loads have ended, so callers get a provider that is idle and
    // can count notifications and requests from a known state.
    QCoro::waitFor(provider->ensureLoaded());
    return provider;
}

// Each row takes away one half of what a request needs: the token, or a record from which a
// student id can be read.
void TstDashboardProvider::signedOutSendsNothing_data()
{
    QTest::addColumn<std::optional<QString>>("record");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::newRow("no token") << std::optional<QString>(kRecord) << std::optional<QString>();
    QTest::newRow("empty token") << std::optional<QString>(kRecord) << std::optional<QString>(u""_s);
    QTest::newRow("no record") << std::optional<QString>() << std::optional<QString>(kToken);
    QTest::newRow("record not JSON") << std::optional<QString>(u"{nope"_s) << std::optional<QString>(kToken);
}

void TstDashboardProvider::signedOutSendsNothing()
{
    QFETCH(std::optional<QString>, record);
    QFETCH(std::optional<QString>, token);
    // Answers are scripted even though no request is expected. If one were sent it would be served
    // and recorded, and the count at the end would expose it.
    scriptDefaults();
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);

    DashboardProvider provider;
    // The returned task is dropped on purpose. With nothing to send the loads finish inside the
    // call, which the next line checks without running the event loop.
    provider.ensureLoaded();
    QVERIFY(!provider.isLoading()); // each load ended at once
    // Created after the start-up loads, so it counts just the notifications of the explicit calls
    // that follow.
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider.getDashboardData());
    QVERIFY(changed.count() >= 1);
    QVERIFY(!provider.isLoading());
    QCoro::waitFor(provider.getProfileData());
    // No value means the question could not be asked. It differs from "new", the result for a
    // computer the backend has no record of.
    QCOMPARE(QCoro::waitFor(provider.checkDeviceDetails()), std::nullopt);
    QVERIFY(!provider.isLoading());
    QVERIFY(!provider.dashboardModel());
    QVERIFY(!provider.userinfo());
    QVERIFY(m_stub.requests().isEmpty());
}

void TstDashboardProvider::dashboardReplies()
{
    signIn(QString(kRecord).replace(u"\"10452\""_s, u"10452"_s)); // a numeric student_id is sent as text
    scriptDefaults();
    auto provider = makeProvider();

    // Start-up must send exactly one dashboard request, and the field order is compared along with
    // the values.
    const auto posts = m_stub.requestsTo(kDashboard, kDashboardWhat);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts[0].method, u"POST"_s);
    QCOMPARE(posts[0].fieldNames(), (QStringList { u"what_data"_s, u"auth_token"_s, u"student_id"_s }));
    QCOMPARE(posts[0].value(u"auth_token"_s), kToken);
    QCOMPARE(posts[0].value(u"student_id"_s), u"10452"_s);

    QVERIFY(provider->dashboardModel());
    // The reply holds the number 1, and the provider hands it out as text. house_points goes the
    // same way, from 120 to "120".
    QCOMPARE(provider->preoriration(), u"1"_s);
    QCOMPARE(provider->studentData(), u"0"_s);
    QCOMPARE(provider->studentDataLink(), u"https://portal.example/update"_s);
    QCOMPARE(provider->houses().size(), 1);
    QCOMPARE(provider->houses()[0].housePoints(), u"120"_s);
    QCOMPARE(provider->vleVideos().size(), 2);
    QCOMPARE(provider->popups().size(), 1);
    QCOMPARE(provider->popups()[0].popupType(), u"image"_s);
    // The counts follow from dashboardReply: one house object, two vle_video entries and one
    // popup. The whole line is compared, category prefix included.
    QCOMPARE(LogCapture::linesContaining({ u"Dashboard Parsed"_s }),
        QStringList { u"velmora.dashboard: ✅ Dashboard Parsed: Houses: 1, Videos: 2, Popups: 1"_s });

    // Without house, videos and the orientation flag: the first two stay, the flag goes.
    QJsonObject bare = dashboardReply();
    for (const auto& key : { u"house"_s, u"vle_video"_s, u"preoriration"_s })
        bare.remove(key);
    // Changing this value from "0" to "1" proves that the second reply was applied, so the houses
    // and videos that remain were kept from the first one and not left by a load that did nothing.
    bare.insert(u"studentdata"_s, u"1"_s);
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::json(bare), 1);
    QCoro::waitFor(provider->getDashboardData());
    QCOMPARE(provider->preoriration(), std::nullopt);
    QCOMPARE(provider->studentData(), u"1"_s);
    QCOMPARE(provider->houses().size(), 1);
    QCOMPARE(provider->vleVideos().size(), 2);
    // A copy by value, not a reference into the provider, so the later comparisons would notice a
    // change to the model.
    const DashboardModel kept = *provider->dashboardModel();

    // A reply that breaks the record, and answers that are no record at all, change nothing.
    LogCapture::clear();
    // Another house name makes a partly applied record visible: if reading failed only after the
    // house was taken, the name would be Hawk and no longer Falcon.
    QJsonObject broken = dashboardReply(u"Hawk"_s);
    // The status becomes a text where the record needs a number, which makes the whole reply
    // unreadable although everything else in it is good.
    broken.insert(u"status"_s, u"200"_s);
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::json(broken), 1);
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::raw("down", 500, "text/plain"), 1);
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::raw("not json", 200, "text/html"), 1);
    // One pass for each queued answer, in the order they were scripted. After each of them loading
    // must be down again, as a failure that left it up would block the page.
    for (int i = 0; i < 3; ++i) {
        QCoro::waitFor(provider->getDashboardData());
        QCOMPARE(*provider->dashboardModel(), kept);
        QVERIFY(!provider->isLoading());
    }
    QCOMPARE(provider->houses()[0].houseName(), u"Falcon"_s);
    const QStringList errors = LogCapture::linesContaining({ u"❌ Provider Error: "_s });
    QCOMPARE(errors.size(), 2); // the broken record and the page; the server error is no reply
    // The broken record was queued first, so its error is the first line, and it has to name the
    // field that did not read.
    QVERIFY2(errors[0].contains(u"status"_s), qPrintable(errors[0]));
}

// Each row loads good details first and then a second answer. Either the new name appears, or the
// first name stays because a failed load leaves the earlier details alone.
void TstDashboardProvider::userinfoReplies_data()
{
    QTest::addColumn<StubAnswer>("second"); // answer to a second load after a good one
    QTest::addColumn<QString>("nameAfter"); // empty: the first load's user information was replaced
    const QJsonObject good = json(kUserinfo);
    QJsonObject other = good;
    QJsonObject otherInfo = good.value(u"userinfo"_s).toObject();
    otherInfo.insert(u"name"_s, u"A. Okafor"_s);
    other.insert(u"userinfo"_s, otherInfo);
    other.insert(u"status"_s, 500); // the body's status does not stop the details
    QTest::newRow("new details") << StubAnswer::json(other) << u"A. Okafor"_s;
    QTest::newRow("session expired in the body")
        << StubAnswer::json(QJsonObject { { u"status"_s, 401 }, { u"message"_s, u"expired"_s } }) << u"Amara Okafor"_s;
    QTest::newRow("no userinfo") << StubAnswer::json(QJsonObject { { u"status"_s, 200 } }) << u"Amara Okafor"_s;
    QJsonObject wrongType = good;
    // Qt's JSON objects copy on write, so this edit does not reach the object already placed in
    // the first row. The changed name is still in otherInfo, so seeing "Amara Okafor" afterwards
    // proves that one bad field rejects the whole record.
    otherInfo.insert(u"phone"_s, 3001234567.0);
    wrongType.insert(u"userinfo"_s, otherInfo);
    QTest::newRow("a number for a text") << StubAnswer::json(wrongType) << u"Amara Okafor"_s;
    QTest::newRow("server error") << StubAnswer::raw("down", 500, "text/plain") << u"Amara Okafor"_s;
    QTest::newRow("dropped") << StubAnswer::dropped() << u"Amara Okafor"_s;
}

void TstDashboardProvider::userinfoReplies()
{
    QFETCH(StubAnswer, second);
    QFETCH(QString, nameAfter);
    signIn();
    scriptDefaults();
    auto provider = makeProvider();
    const auto gets = m_stub.requestsTo(kApis, u"userinfo"_s);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets[0].method, u"GET"_s);
    // The order matters to this check: the token comes before the student id here, while the
    // device lookup sends them the other way round.
    QCOMPARE(names(gets[0].query.queryItems()), (QStringList { u"what_data"_s, u"auth_token"_s, u"student_id"_s }));
    QCOMPARE(gets[0].query.queryItemValue(u"student_id"_s), u"10452"_s);
    QVERIFY(provider->userinfo());
    // A full round trip: what was read and written back must equal the userinfo object inside the
    // reply.
    QCOMPARE(provider->userinfo()->toJson(), json(kUserinfo).value(u"userinfo"_s).toObject());

    // Queued only after the start-up load has used its own answer, so the second load is sure to
    // receive this one.
    m_stub.script(kApis, u"userinfo"_s, second, 1);
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider->getProfileData());
    QVERIFY(changed.count() >= 2); // loading raised, then lowered
    QVERIFY(!provider->isLoading());
    QVERIFY(provider->userinfo());
    QCOMPARE(provider->userinfo()->name(), nameAfter);
}

// The other fields tested refuse a value of the wrong type, while school_short_name takes a number
// or an object. Null and absent both read without an error.
void TstDashboardProvider::userinfoReadsStrictly_data()
{
    QTest::addColumn<QString>("value"); // JSON of the userinfo object
    QTest::addColumn<QString>("error"); // empty: reads
    QTest::newRow("empty") << u"{}"_s << QString();
    QTest::newRow("nulls") << uR"({"name": null, "validity": null, "school_short_name": null})"_s << QString();
    QTest::newRow("short name a number") << uR"({"school_short_name": 7})"_s << QString();
    QTest::newRow("short name an object") << uR"({"school_short_name": {"en": "VC"}})"_s << QString();
    QTest::newRow("student_id a number") << uR"({"student_id": 10452})"_s << u"student_id"_s;
    QTest::newRow("validity a text") << uR"({"validity": "true"})"_s << u"validity"_s;
    QTest::newRow("validity a number") << uR"({"validity": 1})"_s << u"validity"_s;
    QTest::newRow("ecard a list") << uR"({"ecard": []})"_s << u"ecard"_s;
}

void TstDashboardProvider::userinfoReadsStrictly()
{
    QFETCH(QString, value);
    QFETCH(QString, error);
    const QJsonObject object = json(value);
    QString problem;
    const auto info = Userinfo::fromJson(object, &problem);
    // Both sides are turned into yes or no: a row with an expected error must give no record, and
    // a row without one must give a record.
    QCOMPARE(!info, !error.isEmpty());
    if (!info) {
        // The message starts with the field name and a colon, so for {"validity": 1} it begins
        // "validity:". Checking the start keeps another field's error from passing.
        QVERIFY2(problem.startsWith(error + u':'), qPrintable(problem));
        return;
    }
    const QJsonObject written = info->toJson();
    // The count does not depend on the input. For {"school_short_name": 7} the output has that 7
    // and 18 nulls, and for an empty object it has 19 nulls.
    QCOMPARE(written.size(), 19);
    for (auto it = written.begin(); it != written.end(); ++it) {
        const QJsonValue sent = object.value(it.key());
        QCOMPARE(it.value(), sent.isUndefined() ? QJsonValue(QJsonValue::Null) : sent);
    }
}

void TstDashboardProvider::savedData_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<std::optional<QString>>("codePreference");
    QTest::addColumn<std::optional<QString>>("studentId");
    // The id the provider reports and the id found in the preference store are checked apart,
    // because the provider stores an id it took from the record but not one that came from the
    // code preference.
    QTest::addColumn<std::optional<QString>>("storedStudentId");
    QTest::addColumn<QString>("profileName"); // empty: the placeholder stays
    QTest::addColumn<bool>("decodeFailure");
    using S = std::optional<QString>;
    // The record holds 10452, yet the provider reports the stored code KVR-2024-2526 and writes no
    // student id.
    QTest::newRow("code preference wins")
        << kRecord << S(u"KVR-2024-2526"_s) << S(u"KVR-2024-2526"_s) << S() << u"Amara Okafor"_s << false;
    // With no code stored, the number 42 in the record becomes the text "42", both in the provider
    // and in the preference store.
    QTest::newRow("numeric id from the record")
        << uR"({"student_id": 42, "name": "B"})"_s << S() << S(u"42"_s) << S(u"42"_s) << u"B"_s << false;
    QTest::newRow("empty code preference")
        << uR"({"student_id": "7"})"_s << S(u""_s) << S(u"7"_s) << S(u"7"_s) << u""_s << false;
    QTest::newRow("no id anywhere") << uR"({"name": "C"})"_s << S() << S() << S() << u"C"_s << false;
    // The id and the profile are read separately: the name 5 spoils the profile and logs one
    // failure, but the id "9" is still taken and stored.
    QTest::newRow("name not a text keeps the placeholder, id taken")
        << uR"({"student_id": "9", "name": 5})"_s << S() << S(u"9"_s) << S(u"9"_s) << QString() << true;
    QTest::newRow("record not JSON") << u"{broken"_s << S() << S() << S() << QString() << true;
}

void TstDashboardProvider::savedData()
{
    QFETCH(QString, record);
    QFETCH(std::optional<QString>, codePreference);
    QFETCH(std::optional<QString>, studentId);
    QFETCH(std::optional<QString>, storedStudentId);
    QFETCH(QString, profileName);
    QFETCH(bool, decodeFailure);
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::studentCode, codePreference);
    setPreference(PreferenceKeys::welcomeVideo, u"true"_s);
    setPreference(PreferenceKeys::welcomeVideoLink, u"https://video.example/w.mp4"_s);

    DashboardProvider provider;
    provider.ensureLoaded(); // no token: only the stored values are read
    QCOMPARE(provider.studentId(), studentId);
    QCOMPARE(PreferenceStore::instance().getString(PreferenceKeys::studentId), storedStudentId);
    QCOMPARE(provider.profile().name(), profileName.isNull() ? Profile::placeholder().name() : profileName);
    if (profileName.isNull())
        QCOMPARE(provider.profile(), Profile::placeholder());
    QCOMPARE(provider.welcomeVideo(), u"true"_s);
    QVERIFY(provider.hasWelcomeVideoLink());
    // The exact count matters in both directions: a good record logs no failure, and a bad one
    // logs it once, not again for each value read from it.
    QCOMPARE(LogCapture::linesContaining({ u"[DashboardProvider] Failed to decode login_response: "_s }).size(),
        decodeFailure ? 1 : 0);

    setPreference(PreferenceKeys::welcomeVideoLink, u""_s);
    // The provider works from what it read at start-up. A changed preference reaches it through
    // this call, which must also leave loading down although no request is involved.
    QCoro::waitFor(provider.getUserSavedData());
    QVERIFY(!provider.hasWelcomeVideoLink());
    QVERIFY(!provider.isLoading());
}

// Three outcomes are kept apart: the status of this computer's record, "new" when the reply has no
// such record, and no value when the reply failed or could not be read.
void TstDashboardProvider::deviceDetails_data()
{
    QTest::addColumn<StubAnswer>("answer"); // "{key}" in a body stands for this computer's key
    QTest::addColumn<std::optional<QString>>("result");
    QTest::addColumn<std::optional<QString>>("image");
    QTest::addColumn<std::optional<QString>>("picStatus");
    using S = std::optional<QString>;
    // The app_data part is pasted in as raw text, so a row can send a list, null or an object
    // without building a different reply for each.
    auto reply = [](const QString& appData) {
        return StubAnswer::raw(QString(u"{\"status\": 200, \"app_data\": "_s + appData + u'}').toUtf8());
    };
    const QString mine
        = uR"({"device_id": "{key}", "status": "approved", "profile_image": "https://d.example/me.jpg", "pic_status": "1"})"_s;
    const QString other
        = uR"({"device_id": "0f00", "status": "denied", "profile_image": "https://d.example/x.jpg", "pic_status": "0"})"_s;
    // A record without a device_id still reads. It matches no computer, so its status "blocked"
    // must not be taken for this one.
    const QString noId = uR"({"status": "blocked", "profile_image": "https://d.example/y.jpg"})"_s;

    QTest::newRow("empty list") << reply(u"[]"_s) << S(u"new"_s) << S() << S();
    QTest::newRow("null") << reply(u"null"_s) << S(u"new"_s) << S() << S();
    QTest::newRow("no app_data") << StubAnswer::raw(R"({"status": 200})") << S(u"new"_s) << S() << S();
    QTest::newRow("empty reply") << StubAnswer::raw("{}") << S(u"new"_s) << S() << S();
    QTest::newRow("no match") << reply(u'[' + other + u',' + noId + u']') << S(u"new"_s) << S() << S();
    QTest::newRow("match") << reply(u'[' + other + u',' + mine + u']') << S(u"approved"_s)
                           << S(u"https://d.example/me.jpg"_s) << S(u"1"_s);
    // The second record is the same one with another status and picture, so the result tells which
    // was used. QString(mine) makes a copy first, because replace() edits in place and mine is
    // const.
    QTest::newRow("two records for this device: the first") << reply(
        u'[' + mine + u',' + QString(mine).replace(u"approved"_s, u"blocked"_s).replace(u"me.jpg"_s, u"2.jpg"_s) + u']')
                                                            << S(u"approved"_s) << S(u"https://d.example/me.jpg"_s)
                                                            << S(u"1"_s);
    // The record is found but its status is null, so the result is no value and not "new", which
    // is reserved for a computer without a record.
    QTest::newRow("match without picture or status")
        << reply(uR"([{"device_id": "{key}", "status": null}])"_s) << S() << S() << S();
    QTest::newRow("an object") << reply(u"{\"a\": 1}"_s) << S() << S() << S();
    // The good record comes first and still gives nothing: one record that does not read, here for
    // a numeric student_id, rejects the whole list.
    QTest::newRow("a record that does not read")
        << reply(u'[' + mine + u',' + uR"({"student_id": 10452})"_s + u']') << S() << S() << S();
    QTest::newRow("picture not a text") << reply(
        uR"([{"device_id": "{key}", "status": "approved", "profile_image": 7}])"_s)
                                        << S() << S() << S();
    // The 401 sits in the body of a reply that arrived normally and has no app_data, so it ends up
    // like the empty list. The HTTP 500 in the next row gives no value instead.
    QTest::newRow("expired session") << StubAnswer::raw(R"({"status": 401})") << S(u"new"_s) << S() << S();
    QTest::newRow("server error") << StubAnswer::raw("down", 500, "text/plain") << S() << S() << S();
}

void TstDashboardProvider::deviceDetails()
{
    QFETCH(StubAnswer, answer);
    QFETCH(std::optional<QString>, result);
    QFETCH(std::optional<QString>, image);
    QFETCH(std::optional<QString>, picStatus);
    signIn();
    scriptDefaults();
    // QFETCH made a local copy of the row, so the placeholder can be filled in here. This has to
    // happen before the answer is handed to the stub.
    answer.body.replace("{key}", deviceKey(u"10452"_s).toUtf8());
    m_stub.script(kApis, u"getuserdata"_s, answer);
    auto provider = makeProvider();

    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    QCOMPARE(QCoro::waitFor(provider->checkDeviceDetails()), result);
    QCOMPARE(provider->deviceProfileImage(), image);
    QCOMPARE(provider->devicePicStatus(), picStatus);
    QVERIFY(!provider->isLoading());
    QVERIFY(changed.count() >= 2);

    const auto gets = m_stub.requestsTo(kApis, u"getuserdata"_s);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(names(gets[0].query.queryItems()), (QStringList { u"what_data"_s, u"student_id"_s, u"auth_token"_s }));
    QCOMPARE(gets[0].query.queryItemValue(u"student_id"_s), u"10452"_s);
    // This computer's record was found (and read) exactly where it gave a picture or a status.
    const bool found = image || result.value_or(u"new"_s) != u"new"_s
        || QByteArray(QTest::currentDataTag()).startsWith("match without");
    // A missing result is treated as "new" in the test for found, so "server error" expects 0
    // lines and "match" expects 1. The row whose record has neither picture nor status looks just
    // like a failure from outside, which is why it is picked out by its name.
    QCOMPARE(LogCapture::linesContaining({ u"📸 Device found - pic_status: "_s }).size(), found ? 1 : 0);
}

// Both ends are exclusive. For a class from 09:00 to 10:00, the instant 09:00:00.000 is outside,
// 09:00:00.001 is inside, and 10:00:00.000 is outside again.
void TstDashboardProvider::isClassOngoing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("ongoing");
    QTest::newRow("before") << u"09:00 AM"_s << u"10:00 AM"_s << QTime(8, 59, 59, 999) << false;
    QTest::newRow("the start's first instant") << u"09:00 AM"_s << u"10:00 AM"_s << QTime(9, 0) << false;
    QTest::newRow("just after the start") << u"09:00 AM"_s << u"10:00 AM"_s << QTime(9, 0, 0, 1) << true;
    QTest::newRow("just before the end") << u"09:00 AM"_s << u"10:00 AM"_s << QTime(9, 59, 59, 999) << true;
    QTest::newRow("the end") << u"09:00 AM"_s << u"10:00 AM"_s << QTime(10, 0) << false;
    QTest::newRow("24-hour times") << u"13:30"_s << u"14:05"_s << QTime(14, 4) << true;
    QTest::newRow("afternoon marker") << u"01:30 PM"_s << u"02:05 PM"_s << QTime(13, 45) << true;
    // A time that does not read, or is absent, counts as no class under way and raises no error.
    QTest::newRow("start does not read") << u"09.00"_s << u"10:00 AM"_s << QTime(9, 30) << false;
    QTest::newRow("no end") << u"09:00 AM"_s << QString() << QTime(9, 30) << false;
}

void TstDashboardProvider::isClassOngoing()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QTime, now);
    QFETCH(bool, ongoing);
    QJsonObject object { { u"start_time"_s, start } };
    // A null end leaves the key out of the entry altogether, which is a different case from
    // sending a text that cannot be read.
    if (!end.isNull())
        object.insert(u"end_time"_s, end);
    const auto entry = TimeTable::fromJson(object);
    QVERIFY(entry);
    QCOMPARE(DashboardProvider::isClassOngoing(*entry, now), ongoing);

    // The same entry against the clock, with a class set around the current minute.
    const QTime clock = QTime::currentTime();
    // QTime wraps at midnight: at 00:30 an hour earlier is 23:30, which would put the start after
    // the end. From 01:00 to 22:59 both ends fall on the same day.
    if (clock.hour() > 0 && clock.hour() < 23) {
        // Formatting drops the seconds, which the hour on either side absorbs: at 14:20:45 the
        // class runs from 13:20 to 15:20.
        const auto around = TimeTable::fromJson({ { u"start_time"_s, clock.addSecs(-3600).toString(u"HH:mm"_s) },
            { u"end_time"_s, clock.addSecs(3600).toString(u"HH:mm"_s) } });
        DashboardProvider provider;
        QVERIFY(provider.isClassOngoing(*around));
    }
}

// Three loads share one loading state. The answers are held and released one by one, and loading
// must stay up until the last of them, whichever load that is.
void TstDashboardProvider::parallelLoadsKeepLoadingUntilTheLastEnds()
{
    signIn();
    m_stub.script(kDashboard, kDashboardWhat, held(StubAnswer::json(dashboardReply())));
    m_stub.script(kApis, u"userinfo"_s, held(StubAnswer::json(json(kUserinfo))));
    m_stub.script(kApis, u"getuserdata"_s, held(StubAnswer::raw(R"({"app_data": []})")));

    DashboardProvider provider;
    provider.ensureLoaded(); // the dashboard and the user information load at once
    provider.checkDeviceDetails();
    QVERIFY(provider.isLoading());
    // All three requests must be out before the first release. Otherwise loading could still be up
    // merely because a request had not been sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requests().size(), 3, 5000);
    release(kDashboard, kDashboardWhat);
    QTRY_VERIFY_WITH_TIMEOUT(provider.dashboardModel(), 5000);
    QVERIFY(provider.isLoading());
    release(kApis, u"getuserdata"_s);
    // An empty device list sets no value the test could wait for, so the log line is used as the
    // sign that this lookup has ended.
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::linesContaining({ u"🚫 app_data is null or empty"_s }).size() == 1, 5000);
    QVERIFY(provider.isLoading());
    QVERIFY(!provider.userinfo());
    release(kApis, u"userinfo"_s);
    QTRY_VERIFY_WITH_TIMEOUT(provider.userinfo(), 5000);
    QVERIFY(!provider.isLoading());
}

void TstDashboardProvider::ensureLoadedWaitsForTheLastLoadOrAReset()
{
    // The lambda captures nothing, so its coroutine depends only on its two reference parameters,
    // and those are locals that outlast the waits in this test.
    const auto waitFor = [](DashboardProvider& provider, bool& ended) -> QCoro::Task<> {
        co_await provider.ensureLoaded();
        ended = true;
    };
    signIn();
    m_stub.script(kDashboard, kDashboardWhat, held(StubAnswer::json(dashboardReply())));
    m_stub.script(kApis, u"userinfo"_s, held(StubAnswer::json(json(kUserinfo))), 1);

    DashboardProvider provider;
    bool ended = false;
    // The task is not kept. QCoro starts a coroutine at the call and lets it run on after its task
    // object is gone, so the flag is still set later.
    waitFor(provider, ended); // the first use: the dashboard and the user information load at once
    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requests().size(), 2, 5000);
    release(kDashboard, kDashboardWhat);
    QTRY_VERIFY_WITH_TIMEOUT(provider.dashboardModel(), 5000);
    QVERIFY(!ended); // the user information is still on its way
    release(kApis, u"userinfo"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
    QVERIFY(provider.userinfo());

    bool idle = false;
    waitFor(provider, idle);
    QVERIFY(idle); // nothing under way: at once, and nothing sent again
    QCOMPARE(m_stub.requestsTo(kDashboard, kDashboardWhat).size(), 1);
    QCOMPARE(m_stub.requestsTo(kApis, u"userinfo"_s).size(), 1);

    // A logout's reset ends the wait, from the event loop rather than inside the reset.
    m_stub.script(kApis, u"userinfo"_s, held(StubAnswer::json(json(kUserinfo))), 1);
    provider.getProfileData();
    QVERIFY(provider.isLoading());
    bool afterReset = false;
    waitFor(provider, afterReset);
    provider.reset();
    QVERIFY(!afterReset);
    QTRY_VERIFY_WITH_TIMEOUT(afterReset, 1000);

    // The previous student's answer still arrives, and fills nothing in.
    release(kApis, u"userinfo"_s);
    // The released reply needs time to travel. Without this wait the next checks would pass simply
    // because nothing had arrived yet.
    awaitAnswersDueWithin(200);
    QVERIFY(!provider.userinfo());
    QVERIFY(!provider.isLoading());
}

void TstDashboardProvider::aSecondCallJoinsTheLoadUnderWay_data()
{
    QTest::addColumn<QString>("whatData");
    QTest::newRow("dashboard record") << kDashboardWhat;
    QTest::newRow("user information") << u"userinfo"_s;
    QTest::newRow("device lookup") << u"getuserdata"_s;
}

void TstDashboardProvider::aSecondCallJoinsTheLoadUnderWay()
{
    QFETCH(QString, whatData);
    signIn();
    // The delay keeps the first call's load under way while the second call is made. No use count
    // is given, so the same answer also serves the third call.
    m_stub.script(kDashboard, kDashboardWhat, delayed(StubAnswer::json(dashboardReply()), 200));
    m_stub.script(kApis, u"userinfo"_s, delayed(StubAnswer::json(json(kUserinfo)), 200));
    m_stub.script(kApis, u"getuserdata"_s, delayed(approvedDevice(), 200));
    const QString route = whatData == kDashboardWhat ? kDashboard : kApis;

    DashboardProvider provider;
    // It captures by reference, which is fine because it is not a coroutine itself: it starts one
    // of the free helpers and returns. The status pointer is used by the device lookup alone.
    const auto call = [&](bool* done, std::optional<QString>* status) {
        if (whatData == kDashboardWhat)
            awaitLoad(provider.getDashboardData(), done);
        else if (whatData == u"userinfo")
            awaitLoad(provider.getProfileData(), done);
        else
            awaitLookup(provider.checkDeviceDetails(), status, done);
    };
    bool first = false, second = false;
    std::optional<QString> firstStatus, secondStatus;
    call(&first, &firstStatus);
    call(&second, &secondStatus);
    QVERIFY(provider.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(first && second, 5000);
    QVERIFY(!provider.isLoading());
    // Two callers finished but one request was sent, so the second call waited on the first one's
    // load and, for the device lookup, got the same result.
    QCOMPARE(m_stub.requestsTo(route, whatData).size(), 1);
    QCOMPARE(firstStatus, secondStatus);
    if (whatData == u"getuserdata")
        QCOMPARE(firstStatus, u"approved"_s);
    // Calling one load directly fills in that part alone; it does not set off the others as
    // ensureLoaded does.
    QCOMPARE(bool(provider.dashboardModel()), whatData == kDashboardWhat);
    QCOMPARE(bool(provider.userinfo()), whatData == u"userinfo");

    // Once it has ended, the next call asks again.
    bool third = false;
    call(&third, &firstStatus);
    QTRY_VERIFY_WITH_TIMEOUT(third, 5000);
    QCOMPARE(m_stub.requestsTo(route, whatData).size(), 2);
}

void TstDashboardProvider::providerGoneWhileItsCallersWait_data()
{
    QTest::addColumn<bool>("failing"); // the answers on their way fail
    QTest::newRow("answers") << false;
    QTest::newRow("failures") << true;
}

void TstDashboardProvider::providerGoneWhileItsCallersWait()
{
    QFETCH(bool, failing);
    signIn();
    const StubAnswer error = StubAnswer::raw("down", 500, "text/plain");
    // Held until the provider is gone, however long the three requests take to go out.
    m_stub.script(kDashboard, kDashboardWhat, held(failing ? error : StubAnswer::json(dashboardReply())));
    m_stub.script(kApis, u"userinfo"_s, held(failing ? error : StubAnswer::json(json(kUserinfo))));
    m_stub.script(kApis, u"getuserdata"_s, held(failing ? error : approvedDevice()));

    auto provider = std::make_unique<DashboardProvider>();
    bool loaded = false, recordDone = false, lookupDone = false;
    // Starts with a value the lookup does not return, so that finding no value later proves the
    // waiting caller was resumed and given one.
    std::optional<QString> status = u"not yet"_s;
    awaitLoad(provider->ensureLoaded(), &loaded);
    awaitLoad(provider->getDashboardData(), &recordDone); // joins the first load
    awaitLookup(provider->checkDeviceDetails(), &status, &lookupDone);
    // Four calls, three requests: the separate dashboard call joined the load that ensureLoaded
    // had begun.
    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requests().size(), 3, 5000);

    // This is the smart pointer's reset, which destroys the provider, and not the provider's own
    // reset used for logout. No event loop turn lies between it and the next check, so no caller
    // may have been resumed from inside the destructor.
    provider.reset();
    // Every caller goes on, from the event loop, without an answer.
    QVERIFY(!loaded && !recordDone && !lookupDone);
    QTRY_VERIFY(loaded && recordDone && lookupDone);
    QCOMPARE(status, std::nullopt);

    // The answers still arrive; nothing may resume into the provider that is gone.
    release({}, {}, 3);
    awaitAnswersDueWithin(200);
}

// The home page's lookup first reads this computer's stored identity; a provider that goes while
// the keyring answers must neither ask the backend nor touch what it held.
void TstDashboardProvider::homeLookupOfAProviderGoneAsksNothing()
{
    signIn();
    scriptDefaults();
    auto provider = std::make_unique<HomeProvider>();
    bool done = false;
    std::optional<QString> status = u"not yet"_s;
    awaitLookup(provider->checkDeviceDetails(), &status, &done);
    QVERIFY(!done); // waiting for the keyring
    provider.reset();
    QTRY_VERIFY(done);
    QCOMPARE(status, std::nullopt);
    // Read after the caller has gone on, when the lookup has given up. The record was signed in
    // and valid, so the missing request is due to the provider being gone.
    QCOMPARE(m_stub.requestsTo(u"userdata"_s).size(), 0);
}

void TstDashboardProvider::resetStopsTheTimerAndTheNextDashboardRestartsIt()
{
    // Set before the provider is made, so that its timer runs at 30 ms and a few ticks fit into a
    // short test.
    qputenv("VELMORA_DASHBOARD_REPAINT_MS", "30");
    signIn();
    scriptDefaults();
    auto provider = makeProvider();
    QVERIFY(provider->isTimerRunning());
    QSignalSpy ticks(provider.get(), &platform::ChangeNotifier::changed);
    QTRY_VERIFY(ticks.count() >= 3); // nothing else is loading: the repaint notifies

    provider->reset();
    QVERIFY(!provider->isTimerRunning());
    ticks.clear();
    // 150 ms is five periods of 30 ms, so a timer still running would have shown itself.
    QTest::qWait(150);
    QCOMPARE(ticks.count(), 0);

    // A failed load does not restart it; the next student's dashboard does.
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::raw("down", 500, "text/plain"), 1);
    QCoro::waitFor(provider->getDashboardData());
    QVERIFY(!provider->isTimerRunning());
    m_stub.script(kDashboard, kDashboardWhat, StubAnswer::json(dashboardReply()), 1);
    QCoro::waitFor(provider->getDashboardData());
    QVERIFY(provider->isTimerRunning());
    ticks.clear();
    QTRY_VERIFY(ticks.count() >= 3);

    // Starting it again keeps one timer.
    provider->startTimer();
    provider->startTimer();
    ticks.clear();
    QTest::qWait(100);
    // One timer at 30 ms ticks about three times in 100 ms, and a fourth is allowed for timing.
    // Timers added by the repeated starts would give six or more.
    QVERIFY2(ticks.count() <= 4, qPrintable(QString::number(ticks.count())));
    // Disposal must stop the timer as well, not just a logout reset.
    provider->dispose();
    QVERIFY(!provider->isTimerRunning());
}

void TstDashboardProvider::logoutForgetsThePreviousStudent()
{
    // The registry's own provider, reset by the real logout reset.
    signIn();
    scriptDefaults();
    const StubAnswer registered = StubAnswer::raw(
        uR"({"app_data": [{"device_id": "%1", "status": "approved",)"
        uR"( "profile_image": "https://d.example/a.jpg", "pic_status": "1"}]})"_s.arg(deviceKey(u"10452"_s))
            .toUtf8());
    m_stub.script(kApis, u"getuserdata"_s, registered, 1);
    setPreference(PreferenceKeys::welcomeVideo, u"true"_s);
    setPreference(PreferenceKeys::welcomeVideoLink, u"https://video.example/w.mp4"_s);
    // The reference is used on both sides of the logout, so the test relies on the registry
    // resetting this object in place and not replacing it.
    DashboardProvider& provider = AppProvider::registry().of<DashboardProvider>();
    QCoro::waitFor(provider.ensureLoaded());
    QCOMPARE(QCoro::waitFor(provider.checkDeviceDetails()), u"approved"_s);
    provider.setIndex(DashboardTab::Inquiry);
    // The index is moved away from 0 first, since otherwise the check for 0 after the logout would
    // prove nothing. The same goes for the fields verified as filled below.
    QCOMPARE(provider.selectedIndex(), 3);
    QCOMPARE(provider.studentId(), u"10452"_s);
    QCOMPARE(provider.profile().name(), u"Amara Okafor"_s);
    QVERIFY(provider.dashboardModel() && provider.userinfo() && provider.deviceProfileImage());
    // What the home page builds its cards from before the next load.
    QVERIFY(provider.preoriration() && provider.studentData() && provider.studentDataLink());
    QVERIFY(provider.welcomeVideo() && provider.welcomeVideoLink() && provider.hasWelcomeVideoLink());
    QCOMPARE(provider.vleVideos().size(), 2);
    QCOMPARE(provider.houses().size(), 1);

    // Replies still on their way when the student signs out.
    m_stub.script(kDashboard, kDashboardWhat, held(StubAnswer::json(dashboardReply(u"Stale"_s))), 1);
    m_stub.script(kApis, u"userinfo"_s, held(StubAnswer::json(json(kUserinfo))), 1);
    m_stub.script(kApis, u"getuserdata"_s, held(registered), 1);
    provider.getDashboardData();
    provider.getProfileData();
    provider.checkDeviceDetails();
    // The first request was the lookup already answered, the second is the one now held. The
    // logout must come while that second lookup is really under way.
    QTRY_COMPARE(m_stub.requestsTo(kApis, u"getuserdata"_s).size(), 2);
    QVERIFY(provider.isLoading());

    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    AppProvider::clearAllProviders();
    // The logout clears the state without telling listeners. The spy is created just before it, so
    // notifications from the loads above are not counted.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!provider.isLoading());
    QCOMPARE(provider.selectedIndex(), 0);
    QVERIFY(!provider.dashboardModel());
    QVERIFY(!provider.userinfo());
    QVERIFY(!provider.isTimerRunning());
    QCOMPARE(provider.studentId(), std::nullopt);
    QCOMPARE(provider.profile(), Profile::placeholder());
    QCOMPARE(provider.deviceProfileImage(), std::nullopt);
    QCOMPARE(provider.devicePicStatus(), std::nullopt);
    QCOMPARE(provider.preoriration(), std::nullopt);
    QCOMPARE(provider.studentData(), std::nullopt);
    QCOMPARE(provider.studentDataLink(), std::nullopt);
    QCOMPARE(provider.welcomeVideo(), std::nullopt);
    QCOMPARE(provider.welcomeVideoLink(), std::nullopt);
    QVERIFY(!provider.hasWelcomeVideoLink());
    QVERIFY(provider.vleVideos().isEmpty());
    QVERIFY(provider.houses().isEmpty());

    // The next student signs in while the old replies arrive: they are dropped, and the old loads
    // ending do not end the new student's load.
    signIn(uR"({"student_id": "20001", "name": "Bo Lindqvist", "student_code": "KVR-2025-0001"})"_s, u"tok-b"_s);
    m_stub.script(kDashboard, kDashboardWhat, held(StubAnswer::json(dashboardReply(u"Heron"_s))), 1);
    m_stub.script(kApis, u"getuserdata"_s, StubAnswer::raw(R"({"app_data": []})"));
    provider.getDashboardData();
    QCoro::waitFor(provider.getUserSavedData());
    // The stale replies arrive; the new one is still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requestsTo(kDashboard, kDashboardWhat).size(), 3, 5000);
    // Two dashboard answers are held by now, the stale one and the new one, and the wait above
    // makes sure of both. This release is for the older; were it the new one, the model checked
    // below would already be filled.
    release(kDashboard, kDashboardWhat, 1);
    release(kApis, u"userinfo"_s);
    release(kApis, u"getuserdata"_s);
    awaitAnswersDueWithin(200);
    QVERIFY(!provider.dashboardModel());
    QVERIFY(!provider.userinfo());
    QCOMPARE(provider.deviceProfileImage(), std::nullopt);
    // Three old loads have ended by here. If they still counted, they would have lowered the
    // loading state while the new student's dashboard is on its way.
    QVERIFY(provider.isLoading());
    release(kDashboard, kDashboardWhat);
    QTRY_VERIFY_WITH_TIMEOUT(provider.dashboardModel(), 5000);
    QCOMPARE(provider.houses()[0].houseName(), u"Heron"_s);
    QVERIFY(!provider.isLoading());
    QVERIFY(provider.isTimerRunning());
    QCOMPARE(provider.studentId(), u"20001"_s);
    QCOMPARE(provider.profile().name(), u"Bo Lindqvist"_s);
    // The previous student's "approved" must not be remembered: the lookup asks again, and the
    // empty list gives "new".
    QCOMPARE(QCoro::waitFor(provider.checkDeviceDetails()), u"new"_s);
    QCOMPARE(provider.deviceProfileImage(), std::nullopt);
    QCOMPARE(m_stub.requestsTo(kDashboard, kDashboardWhat).last().value(u"student_id"_s), u"20001"_s);
}

// Both lists are empty before and after a reset, and making the provider contacts no backend.
void TstDashboardProvider::chatProviderHoldsNothing()
{
    ChatProvider chat;
    QVERIFY(chat.groupMessages().isEmpty());
    QVERIFY(chat.messages().isEmpty());
    chat.reset();
    QVERIFY(chat.messages().isEmpty());
    QVERIFY(m_stub.requests().isEmpty());
}

void TstDashboardProvider::logsCarryNoSecrets()
{
    signIn();
    scriptDefaults();
    m_stub.script(kApis, u"getuserdata"_s,
        StubAnswer::raw(uR"({"app_data": [{"device_id": "%1", "status": "approved", "pic_status": "1"}]})"_s
                            .arg(deviceKey(u"10452"_s))
                            .toUtf8()));
    // Turns on the application's categories down to debug level, so the check also covers lines
    // that are normally silent. The rule holds for the whole process, and this is the last test
    // slot.
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    auto provider = makeProvider();
    QCOMPARE(QCoro::waitFor(provider->checkDeviceDetails()), u"approved"_s);
    // Shows that log lines do reach the capture. Without it, the empty result expected next could
    // also come from logging being off.
    QVERIFY(!LogCapture::linesContaining({ u"Dashboard Parsed"_s }).isEmpty());
    QCOMPARE(LogCapture::linesContaining({ kToken, deviceKey(u"10452"_s) }), QStringList());
}

// Supplies main() with the application object and event loop that the waits need. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TstDashboardProvider)
#include "tst_dashboard_provider.moc"
