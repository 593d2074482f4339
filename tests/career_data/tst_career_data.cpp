/*
 * Runs the workshop, career event, career job and job application providers against a stub HTTP
 * backend on this computer and checks both what they send and what they show afterwards. A typical
 * test signs in by writing the login record and token to the preference store, scripts an answer
 * in the stub, waits for the provider's coroutine, and then compares the provider's state with the
 * expected row. Several tests fetch twice: first the fixture's answer, then a scripted one, so
 * that they can tell replaced data from kept data. The preference store, the environment
 * variables, the log capture and the stub are shared by all tests, so their state is reset around
 * each one. The last test uses the application-wide provider registry and overlaps two students'
 * requests across a logout.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>
#include <QTimeZone>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "app/providers/app_provider.h"
#include "app/providers/career_events_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/job_application_provider.h"
#include "app/providers/workshop_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "core/models/career_events.h"
#include "core/models/career_jobs.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

// All calls go to this one route. The constants below it, down to kApply, are values of the
// what_data parameter, which is how the stub and the assertions tell the calls apart.
const auto kApis = u"vle_apis.php"_s;
const auto kScores = u"combined_student_data_get"_s;
const auto kEvents = u"eevents_get"_s;
const auto kJobs = u"fetch_jobs_get"_s;
const auto kApply = u"apply_job_post"_s;
// The text is distinctive on purpose of the check in apply(), which searches the captured log for
// it and expects no line to contain it.
const auto kToken = u"tok-career-5c81e2"_s;
// This and the next text are compared with errorMessage() character by character, so a changed
// wording in the providers has to be changed here too.
const auto kInternalError = u"Internal server error. Please contact support if the problem persists."_s;
const auto kUnexpectedApply = u"An unexpected error occurred while applying"_s;

// A login record whose student_id is `studentId` written as JSON; none when empty.
QString recordWith(const QString& studentId)
{
    // The whole pair, with its trailing comma, is built here, so that leaving it out still gives
    // valid JSON. The id is inserted as raw JSON: "\"10452\"" becomes a text, 10452 a number and
    // null a null.
    const QString id = studentId.isEmpty() ? QString() : uR"("student_id": %1, )"_s.arg(studentId);
    // Both values go into a single arg() call, which replaces the markers in one pass, so a
    // percent sign inside the id could not be taken for a marker.
    return uR"({%1"student_code": "KVR-2024-2526", "name": "Amara Okafor", "token": "%2"})"_s.arg(id, kToken);
}

// A missing value removes the key, while an engaged but empty text is stored as an empty text. The
// "no token" and "empty token" rows depend on that difference.
void setPreference(const QString& key, const std::optional<QString>& value)
{
    if (value)
        PreferenceStore::instance().setString(key, *value);
    else
        PreferenceStore::instance().remove(key);
}

// Writes the two entries separately: the record also holds a token field, which stays kToken
// whatever is passed as the second argument.
void signIn(const QString& record = recordWith(u"\"10452\""_s), const QString& token = kToken)
{
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);
}

void signOut()
{
    // The student id and code are removed as well, although signIn() does not write them, so that
    // nothing stored under those keys carries over into the next test.
    PreferenceStore::instance().remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken,
        PreferenceKeys::studentId, PreferenceKeys::studentCode });
}

QJsonObject json(const QString& text)
{
    // A typing mistake in a test's JSON aborts the whole run through qFatal() instead of looking
    // like a parser result. Valid JSON that is not an object passes and comes out as an empty
    // object.
    QJsonParseError error;
    QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test: %s", qPrintable(error.errorString()));
    return object;
}

StubAnswer reply(const QString& text, int status = 200)
{
    // The text is sent as it stands, so a row can pair an HTTP status with a body that disagrees
    // with it, such as HTTP 500 around "status": 200.
    return StubAnswer::raw(text.toUtf8(), status);
}

// The names of a query's or a form's entries, in their order.
QStringList queryNames(const RecordedRequest& request)
{
    // Kept as a list and not a set, so that a comparison also notices a changed order or a
    // repeated name.
    QStringList names;
    for (const auto& item : request.query.queryItems())
        names << item.first;
    return names;
}

QStringList titlesOf(const QList<Workshop>& list)
{
    QStringList titles;
    for (const Workshop& w : list)
        titles << w.title();
    return titles;
}

QStringList titlesOf(const QList<CareerEventItem>& list)
{
    QStringList titles;
    for (const CareerEventItem& item : list)
        titles << item.title();
    return titles;
}

QList<qint64> idsOf(const QList<CareerJobItem>& list)
{
    QList<qint64> ids;
    for (const CareerJobItem& job : list)
        ids << job.id();
    return ids;
}

// Every field of a job, in the record's order.
QString describe(const CareerJobItem& job)
{
    // The position of each value here is the index that jobItems_data() uses in its "index=value"
    // changes, so inserting or moving a field shifts the expectations there. For example, the
    // salary is index 3 and the applied count index 9.
    return QStringList { QString::number(job.id()), job.title(), job.companyName(), job.salary(), job.jobType(),
        job.applyBy(), job.jobDescription(), job.jobResponsibilities(), job.status(), QString::number(job.applied()),
        job.industryName(), job.location() }
        .join(u'|');
}

// What a provider showed at each of its notifications.
class NotificationLog {
public:
    // The description function runs inside each changed signal, so an entry holds the state at
    // that moment and not the state at the time of the check. Whatever the function captures by
    // reference must outlive the log.
    NotificationLog(platform::ChangeNotifier& provider, std::function<QString()> describe)
    {
        QObject::connect(&provider, &platform::ChangeNotifier::changed, &m_context,
            [this, describe = std::move(describe)] { m_entries << describe(); });
    }
    const QStringList& entries() const { return m_entries; }

private:
    // The lambda captures this, which is sound only while the log stays where it is; a QObject
    // member also makes the class impossible to copy or move.
    QObject m_context; // ends the connection with the log
    QStringList m_entries;
};

}

// Qt Test runs a slot once for each row of the slot with the same name plus _data, with init()
// before and cleanup() after every row. Rows therefore don't see each other's sign-in or recorded
// requests.
class TstCareerData final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void signedOutSendsNothing_data();
    void signedOutSendsNothing();
    void studentIdForms_data();
    void studentIdForms();

    void overallProgress_data();
    void overallProgress();
    void scoresReplies_data();
    void scoresReplies();

    void eventItems_data();
    void eventItems();
    void eventDays_data();
    void eventDays();
    void eventsReplies_data();
    void eventsReplies();
    void eventsByDay();

    void jobItems_data();
    void jobItems();
    void jobReplies_data();
    void jobReplies();

    void apply_data();
    void apply();

    void nextStudentGetsOnlyTheirData();

private:
    // One server serves the whole run. Its address goes into the environment once, in
    // initTestCase(), so it has to live as long as the test object.
    BackendStub m_stub;
};

void TstCareerData::initTestCase()
{
    // The capture has to be in place, and the velmora categories switched on, before any provider
    // logs, since apply() and the last test make assertions about log lines.
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Removes the whole directory that holds the preference file, not just the file, so the run
    // starts without stored preferences.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // Days must come out the same wherever the computer is: the run is far from UTC, in a zone
    // whose clock skips the first hour of a day.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/Santiago"));
    // A failure in this function makes Qt Test skip the test functions. Listening comes before
    // apiBase() is read, because the port is known only once the stub listens.
    QVERIFY(m_stub.listenLocal() != 0);
    // The first fetch in the reply tests is answered from these fixtures. Those tests expect three
    // workshops, three events and the jobs 17 and 18, so changing the fixtures means changing the
    // kept lists as well.
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Ten seconds is far above the longest delay used here, 1000 ms in the last test, so delayed
    // answers arrive as answers and not as timeouts.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
}

void TstCareerData::init()
{
    // Requests are cleared so that the checks for exactly one request, or for none, count only the
    // current row. The log is cleared for the same reason.
    signOut();
    m_stub.clearScripts();
    m_stub.clearRequests();
    LogCapture::clear();
}

void TstCareerData::cleanup()
{
    signOut();
}

// ---- Sign-in data --------------------------------------------------------------------------

void TstCareerData::signedOutSendsNothing_data()
{
    // Each row lacks one usable half of the sign-in. An empty token is treated like a missing one,
    // and a record that cannot be parsed like a missing record.
    QTest::addColumn<std::optional<QString>>("record");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::newRow("no token") << std::optional<QString>(recordWith(u"\"10452\""_s)) << std::optional<QString>();
    QTest::newRow("empty token") << std::optional<QString>(recordWith(u"\"10452\""_s)) << std::optional<QString>(u""_s);
    QTest::newRow("no record") << std::optional<QString>() << std::optional<QString>(kToken);
    QTest::newRow("record not JSON") << std::optional<QString>(u"{nope"_s) << std::optional<QString>(kToken);
}

void TstCareerData::signedOutSendsNothing()
{
    // The stored values are set directly instead of through signIn(), because signIn() cannot
    // leave one of them out.
    QFETCH(std::optional<QString>, record);
    QFETCH(std::optional<QString>, token);
    setPreference(PreferenceKeys::loginResponse, record);
    setPreference(PreferenceKeys::authToken, token);

    WorkshopProvider workshops;
    QCoro::waitFor(workshops.fetchWorkshopData());
    QCOMPARE(workshops.errorMessage(), u"Authentication details not found"_s);
    QVERIFY(!workshops.isLoading());

    // For events and jobs only the end of loading is checked, not a message; the check at the end
    // that the stub saw nothing covers their requests.
    CareerEventsProvider events;
    QCoro::waitFor(events.fetchCareerEvents());
    QVERIFY(!events.isLoading());
    CareerJobsProvider jobs;
    QCoro::waitFor(jobs.fetchCareerJobs());
    QVERIFY(!jobs.isLoading());

    JobApplicationProvider applications;
    QCOMPARE(QCoro::waitFor(applications.applyForJob(17)).has_value(), false);
    QCOMPARE(applications.errorMessage(), u"Authentication details not found"_s);
    QVERIFY(!applications.isApplying());
    // An attempt that never left the computer must not mark the job as applied either.
    QVERIFY(applications.appliedJobIds().isEmpty());

    // Covers all four calls at once: each was awaited above, so a request would have been recorded
    // by now.
    QVERIFY(m_stub.requests().isEmpty());
}

void TstCareerData::studentIdForms_data()
{
    // The login record's student_id as JSON (empty: none), then what each request sends as
    // std_id (none: the request is not sent).
    QTest::addColumn<QString>("studentId");
    // An engaged empty text and none mean different things in these columns: S("") expects a
    // request with an empty std_id, none expects no request at all.
    QTest::addColumn<std::optional<QString>>("scores");
    QTest::addColumn<std::optional<QString>>("events");
    QTest::addColumn<std::optional<QString>>("jobs");
    QTest::addColumn<std::optional<QString>>("apply");
    using S = std::optional<QString>;
    const S none;
    QTest::newRow("text") << u"\"10452\""_s << S(u"10452"_s) << S(u"10452"_s) << S(u"10452"_s) << S(u"10452"_s);
    // A numeric id is sent as text by scores and events, but jobs and applications accept only a
    // text and send nothing.
    QTest::newRow("number") << u"10452"_s << S(u"10452"_s) << S(u"10452"_s) << none << none;
    // Without an id, scores and applications still go out with an empty std_id, while events and
    // jobs stay silent. The null row shows that a null is treated as absent.
    QTest::newRow("absent") << QString() << S(u""_s) << none << none << S(u""_s);
    QTest::newRow("null") << u"null"_s << S(u""_s) << none << none << S(u""_s);
    // An empty text differs from an absent id for jobs alone: the request is sent, with an empty
    // std_id. Events still send nothing.
    QTest::newRow("empty text") << u"\"\""_s << S(u""_s) << none << S(u""_s) << S(u""_s);
}

void TstCareerData::studentIdForms()
{
    QFETCH(QString, studentId);
    QFETCH(std::optional<QString>, scores);
    QFETCH(std::optional<QString>, events);
    QFETCH(std::optional<QString>, jobs);
    QFETCH(std::optional<QString>, apply);
    // The four calls run one after another with the same stored record, so the differences between
    // the columns come from the providers and not from the sign-in.
    signIn(recordWith(studentId));

    WorkshopProvider workshopProvider;
    QCoro::waitFor(workshopProvider.fetchWorkshopData());
    CareerEventsProvider eventsProvider;
    QCoro::waitFor(eventsProvider.fetchCareerEvents());
    QVERIFY(!eventsProvider.isLoading());
    CareerJobsProvider jobsProvider;
    QCoro::waitFor(jobsProvider.fetchCareerJobs());
    QVERIFY(!jobsProvider.isLoading());
    JobApplicationProvider applications;
    const std::optional<JobApplicationResponse> applied = QCoro::waitFor(applications.applyForJob(17));
    QVERIFY(!applications.isApplying());

    // The order is part of the expectation, not only the names: queryNames() keeps the order in
    // which the request was written.
    const QStringList getOrder { u"std_id"_s, u"auth_token"_s, u"what_data"_s };
    const QList<std::pair<QString, std::optional<QString>>> gets { { kScores, scores }, { kEvents, events },
        { kJobs, jobs } };
    for (const auto& [whatData, sent] : gets) {
        const QList<RecordedRequest> requests = m_stub.requestsTo(kApis, whatData);
        // QCOMPARE leaves the test function on a mismatch, so requests[0] below is reached only
        // when there is exactly one request. The continue protects the case where none is
        // expected.
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (!sent)
            continue;
        QCOMPARE(requests[0].method, u"GET"_s);
        QCOMPARE(queryNames(requests[0]), getOrder);
        QCOMPARE(requests[0].value(u"std_id"_s), *sent);
        QCOMPARE(requests[0].value(u"auth_token"_s), kToken);
    }

    const QList<RecordedRequest> posts = m_stub.requestsTo(kApis, kApply);
    QCOMPARE(posts.size(), apply ? 1 : 0);
    if (apply) {
        QCOMPARE(posts[0].method, u"POST"_s);
        // In the form, job_id stands between the token and what_data; the GET queries have no such
        // entry.
        QCOMPARE(posts[0].fieldNames(), (QStringList { u"std_id"_s, u"auth_token"_s, u"job_id"_s, u"what_data"_s }));
        QCOMPARE(posts[0].value(u"std_id"_s), *apply);
        QCOMPARE(posts[0].value(u"auth_token"_s), kToken);
        QCOMPARE(posts[0].value(u"job_id"_s), u"17"_s);
        QVERIFY(applied);
    } else {
        // When the id cannot be used, the attempt ends with the general application error and not
        // with the missing-sign-in message that signedOutSendsNothing() expects.
        QVERIFY(!applied);
        QCOMPARE(applications.errorMessage(), kUnexpectedApply);
    }
}

// ---- Workshop scores -----------------------------------------------------------------------

void TstCareerData::overallProgress_data()
{
    // The progress is a share between 0 and 1. The helper ws() splices its argument in front of
    // "test_types", so each totals text has to bring its own trailing comma.
    QTest::addColumn<QString>("scores");
    QTest::addColumn<double>("progress");
    const auto ws
        = [](const QString& totals) { return uR"({"workshop_title": "W", %1 "test_types": []})"_s.arg(totals); };
    const auto overall = [](int total, int obtained) {
        return uR"("totals": {"overall": {"total": %1, "obtained": %2}},)"_s.arg(total).arg(obtained);
    };
    // 3 of 4 and 1 of 4 make 4 of 8, which is 0.5. The workshop without totals must not count as a
    // zero result: averaging it in as one would give about 0.33.
    QTest::newRow("3 of 4, 1 of 4 and one without totals")
        << u"[%1, %2, %3]"_s.arg(ws(overall(4, 3)), ws(overall(4, 1)), ws(QString())) << 0.5;
    // With a total of 0 there is nothing to divide by, and the result is 0 even though the second
    // workshop has 2 obtained marks.
    QTest::newRow("all totals 0") << u"[%1, %2]"_s.arg(ws(overall(0, 0)), ws(overall(0, 2))) << 0.0;
    QTest::newRow("no workshops") << u"[]"_s << 0.0;
    // 9 of 4 would be 2.25, so the result is capped at 1.
    QTest::newRow("obtained above total") << u"[%1]"_s.arg(ws(overall(4, 9))) << 1.0;
    // A list in place of the totals object is skipped, leaving 3 of 4. One level deeper the rule
    // is stricter: scoresReplies_data() has a row where a number as "overall" rejects the whole
    // reply.
    QTest::newRow("totals not an object count for nothing")
        << u"[%1, %2]"_s.arg(ws(u"\"totals\": [4, 4],"_s), ws(overall(4, 3))) << 0.75;
    QTest::newRow("no overall in the totals") << u"[%1, %2]"_s.arg(ws(u"\"totals\": {},"_s), ws(overall(8, 2))) << 0.25;
    // The missing obtained value reads as 0, so the share is 0 of 5 and no error is reported.
    QTest::newRow("missing marks count as 0")
        << u"[%1]"_s.arg(ws(u"\"totals\": {\"overall\": {\"total\": 5}},"_s)) << 0.0;
}

void TstCareerData::overallProgress()
{
    QFETCH(QString, scores);
    QFETCH(double, progress);
    signIn();
    m_stub.script(kApis, kScores, reply(uR"({"status": 200, "data": {"workshop_scores": %1}})"_s.arg(scores)), 1);
    WorkshopProvider provider;
    QCoro::waitFor(provider.fetchWorkshopData());
    // Checked before the progress, so that a rejected reply cannot pass for a true result of 0 in
    // the rows that expect 0.
    QCOMPARE(provider.errorMessage(), QString());
    QCOMPARE(provider.overallProgress(), progress);
}

void TstCareerData::scoresReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("titles");
    // The titles of the fixture's workshops in their order. A row expecting this list says that
    // the failed reload left the earlier data in place.
    const QStringList kept { u"Interview Skills"_s, u"CV Writing"_s, u"Networking Basics"_s };
    const auto unexpected = u"An unexpected error occurred"_s;
    const auto failed = u"Failed to load workshop data"_s;

    QTest::newRow("status 200") << reply(
        uR"({"status": 200, "data": {"workshop_scores": [{"workshop_title": "New"}]}})"_s)
                                << QString() << QStringList { u"New"_s };
    // A numeric status 200 without data is a success with nothing in it: the earlier workshops are
    // replaced by an empty list and there is no error.
    QTest::newRow("status 200 without data")
        << reply(uR"({"status": 200, "message": "none yet"})"_s) << QString() << QStringList();
    // Only a numeric 200 counts as success. The text "200" makes the reply a failure, whose
    // message is shown if it has one and is replaced by the general text otherwise.
    QTest::newRow("status text 200 with a message")
        << reply(uR"({"status": "200", "message": "Try later", "data": {"workshop_scores": []}})"_s) << u"Try later"_s
        << kept;
    QTest::newRow("status text 200 without a message")
        << reply(uR"({"status": "200", "data": {"workshop_scores": []}})"_s) << failed << kept;
    // A message of nothing but spaces counts as no message.
    QTest::newRow("status 500 with a blank message")
        << reply(uR"({"status": 500, "message": "  "})"_s) << failed << kept;
    // A value of the wrong type is a different kind of failure from a refusal: it gives the
    // "unexpected" text, even where the status alone would already mean failure.
    QTest::newRow("message not a text") << reply(uR"({"status": 404, "message": 404})"_s) << unexpected << kept;
    // The HTTP status outweighs the body, which claims 200 here.
    QTest::newRow("HTTP 500") << reply(uR"({"status": 200})"_s, 500) << kInternalError << kept;
    QTest::newRow("empty answer") << StubAnswer::raw(QByteArray(), 204) << failed << kept;
    // The server's word "Unauthorized" is not shown; the general loading error takes its place.
    QTest::newRow("expired session in the body")
        << reply(uR"({"status": 401, "message": "Unauthorized"})"_s) << failed << kept;
    QTest::newRow("title a number") << reply(
        uR"({"status": 200, "data": {"workshop_scores": [{"workshop_title": 7}]}})"_s)
                                    << unexpected << kept;
    QTest::newRow("data a list") << reply(uR"({"status": 200, "data": []})"_s) << unexpected << kept;
    // One malformed value deep inside one workshop rejects the whole list. The rows below apply
    // the same rule to marks, test types and list entries.
    QTest::newRow("overall not an object")
        << reply(uR"({"status": 200, "data": {"workshop_scores": [{"totals": {"overall": 4}}]}})"_s) << unexpected
        << kept;
    // Marks must be JSON numbers; unlike the link flag of an event or the id of a job, a number
    // written as text is not converted.
    QTest::newRow("marks as text") << reply(
        uR"({"status": 200, "data": {"workshop_scores": [{"totals": {"overall": {"total": "4"}}}]}})"_s)
                                   << unexpected << kept;
    QTest::newRow("test types not a list")
        << reply(uR"({"status": 200, "data": {"workshop_scores": [{"test_types": {}}]}})"_s) << unexpected << kept;
    QTest::newRow("a score not an object")
        << reply(uR"({"status": 200, "data": {"workshop_scores": [3]}})"_s) << unexpected << kept;
    // The type of the message matters even when the status is 200 and nobody would be shown the
    // message.
    QTest::newRow("message of a good reply not a text")
        << reply(uR"({"status": 200, "message": [], "data": {"workshop_scores": []}})"_s) << unexpected << kept;
}

void TstCareerData::scoresReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, error);
    QFETCH(QStringList, titles);
    signIn();
    WorkshopProvider provider;
    QCoro::waitFor(provider.fetchWorkshopData()); // the fixture's three workshops
    // These checks make sure that the fixture was really loaded, since a later comparison with the
    // kept titles would mean little otherwise. They also cover a workshop without an overall
    // total.
    QCOMPARE(provider.workshopScores().size(), 3);
    QCOMPARE(provider.workshopScores()[1].testTypes().size(), 1);
    QCOMPARE(provider.workshopScores()[2].overallTotal().has_value(), false);

    // Scripted only after the first fetch, because that fetch has to be answered by the fixture.
    m_stub.script(kApis, kScores, answer, 1);
    QCoro::waitFor(provider.fetchWorkshopData());
    QCOMPARE(provider.errorMessage(), error);
    QCOMPARE(titlesOf(provider.workshopScores()), titles);
    QVERIFY(!provider.isLoading());
}

// ---- Career events -------------------------------------------------------------------------

void TstCareerData::eventItems_data()
{
    // The type is matched as a whole word without regard to case, so "WORKSHOP" is a workshop and
    // "workshops" is not. The link flag may be a number or a text, is trimmed (" 2 " gives 2), and
    // falls back to 0 for null or for words.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("workshop");
    QTest::addColumn<qint64>("linkFlag");
    QTest::newRow("nothing") << u"{}"_s << false << qint64(0);
    QTest::newRow("Workshop, flag as text")
        << uR"({"type": "Workshop", "google_link_flag": "1"})"_s << true << qint64(1);
    QTest::newRow("WORKSHOP, flag as number")
        << uR"({"type": "WORKSHOP", "google_link_flag": 1})"_s << true << qint64(1);
    QTest::newRow("another word") << uR"({"type": "workshops", "google_link_flag": "yes"})"_s << false << qint64(0);
    QTest::newRow("event") << uR"({"type": "event", "google_link_flag": " 2 "})"_s << false << qint64(2);
    QTest::newRow("type a number, flag null") << uR"({"type": 3, "google_link_flag": null})"_s << false << qint64(0);
}

void TstCareerData::eventItems()
{
    QFETCH(QString, entry);
    QFETCH(bool, workshop);
    QFETCH(qint64, linkFlag);
    const std::optional<CareerEventItem> item = CareerEventItem::fromJson(json(entry));
    QVERIFY(item);
    // The comparison yields a bool, so a row states only whether the entry is a workshop and not
    // which other type it has.
    QCOMPARE(item->type() == CareerItemType::workshop, workshop);
    QCOMPARE(item->googleLinkFlag(), linkFlag);
    // None of the rows has a title or a date: a missing title reads as an empty text, and a
    // missing date gives no day.
    QCOMPARE(item->title(), QString());
    QVERIFY(!item->parsedDate());
}

void TstCareerData::eventDays_data()
{
    // A text without an offset keeps the day it was written with; a text with Z or an offset is
    // placed on its UTC day. The computer's own zone must play no part in either case.
    QTest::addColumn<QString>("date");
    QTest::addColumn<std::optional<QDate>>("day");
    const auto on = [](int y, int m, int d) { return std::optional<QDate>(QDate(y, m, d)); };
    QTest::newRow("date") << u"2025-03-07"_s << on(2025, 3, 7);
    QTest::newRow("date and time") << u"2025-03-07T18:30:00"_s << on(2025, 3, 7);
    QTest::newRow("date, space and time") << u"2025-03-07 18:30:00"_s << on(2025, 3, 7);
    // Santiago is three hours behind UTC in March, so reading this as local time and converting it
    // to UTC would wrongly give 8 March.
    QTest::newRow("late in the evening") << u"2025-03-07 22:30:00"_s << on(2025, 3, 7);
    QTest::newRow("with milliseconds") << u"2025-03-07T23:59:59.999"_s << on(2025, 3, 7);
    // The opposite trap: converted to Santiago time this would be 23:00 on 6 March.
    QTest::newRow("Z, early in the UTC day") << u"2025-03-07T02:00:00Z"_s << on(2025, 3, 7);
    // 23:30 at five hours behind UTC is 04:30 UTC on the next day. In the next row, 01:00 at five
    // hours ahead is 20:00 UTC on the day before.
    QTest::newRow("offset behind UTC") << u"2025-03-07T23:30:00-05:00"_s << on(2025, 3, 8);
    QTest::newRow("offset ahead of UTC") << u"2025-03-07T01:00:00+05:00"_s << on(2025, 3, 6);
    // This local time does not exist in Santiago, because the clock jumps over it. The day must
    // still come out, so it may not depend on a valid local date-time.
    QTest::newRow("the hour the local clock skips") << u"2024-09-08T00:30:00"_s << on(2024, 9, 8);
    QTest::newRow("the day the local clock skips into") << u"2024-09-08"_s << on(2024, 9, 8);
    QTest::newRow("day first") << u"07/03/2025"_s << std::optional<QDate>();
    // An impossible date gives no day; it is not rolled over into March.
    QTest::newRow("no such day") << u"2025-02-30"_s << std::optional<QDate>();
    QTest::newRow("empty") << QString() << std::optional<QDate>();
    QTest::newRow("words") << u"next Friday"_s << std::optional<QDate>();
}

void TstCareerData::eventDays()
{
    QFETCH(QString, date);
    QFETCH(std::optional<QDate>, day);
    QJsonObject entry { { u"title"_s, u"E"_s } };
    // Only the "empty" row passes a null QString, and it leaves the key out altogether. That row
    // therefore tests an entry without a date, not one with an empty text.
    if (!date.isNull())
        entry.insert(u"date"_s, date);
    const std::optional<CareerEventItem> item = CareerEventItem::fromJson(entry);
    QVERIFY(item);
    // The original text stays available through date() even when no day can be read from it.
    QCOMPARE(item->date(), date.isNull() ? QString() : date);
    QCOMPARE(item->parsedDate(), day);
}

void TstCareerData::eventsReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    const QStringList kept { u"Career Fair 2025"_s, u"Mock Interviews"_s, u"Alumni Talk"_s };
    // The list is taken from "data" if that is a list, otherwise from "events" if that is one, and
    // is empty if neither is. The status may be missing.
    QTest::newRow("data a list") << reply(uR"({"data": [{"title": "A"}, {"title": "B"}]})"_s)
                                 << QStringList { u"A"_s, u"B"_s };
    QTest::newRow("data not a list, events a list")
        << reply(uR"({"status": 200, "data": {"title": "X"}, "events": [{"title": "E"}]})"_s) << QStringList { u"E"_s };
    QTest::newRow("data first") << reply(uR"({"data": [{"title": "D"}], "events": [{"title": "E"}]})"_s)
                                << QStringList { u"D"_s };
    QTest::newRow("no list") << reply(uR"({"status": 200, "message": "none"})"_s) << QStringList();
    // An empty answer clears the list here, although the same answer leaves the workshops in
    // WorkshopProvider untouched. The HTML body in the last row clears it too.
    QTest::newRow("empty answer") << StubAnswer::raw(QByteArray(), 204) << QStringList();
    // A status or message of the wrong type rejects the reply, so the well-formed entry "A" is not
    // shown and the earlier events stay.
    QTest::newRow("status as text") << reply(uR"({"status": "200", "data": [{"title": "A"}]})"_s) << kept;
    QTest::newRow("message a number") << reply(uR"({"message": 5, "data": [{"title": "A"}]})"_s) << kept;
    // The list is taken as a whole or not at all: the valid first entry is dropped together with
    // the faulty second one.
    QTest::newRow("a title a number") << reply(uR"({"data": [{"title": "A"}, {"title": 2}]})"_s) << kept;
    QTest::newRow("a meeting link a list") << reply(uR"({"data": [{"title": "A", "google_link": []}]})"_s) << kept;
    QTest::newRow("an entry not an object") << reply(uR"({"data": [{"title": "A"}, "B"]})"_s) << kept;
    QTest::newRow("HTTP 500") << reply(uR"({"data": []})"_s, 500) << kept;
    QTest::newRow("body not JSON") << StubAnswer::raw("<html>", 200, "text/html") << QStringList();
}

void TstCareerData::eventsReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, titles);
    signIn();
    CareerEventsProvider provider;
    QCoro::waitFor(provider.fetchCareerEvents()); // the fixture's three items
    const QList<CareerEventItem> first = provider.items();
    QCOMPARE(first.size(), 3);
    // The fixture's second entry is the one with a meeting link, so it shows that type, flag, link
    // and status survive the way through the provider.
    QCOMPARE(first[1].type(), CareerItemType::workshop);
    QCOMPARE(first[1].googleLinkFlag(), qint64(1));
    QCOMPARE(first[1].googleLink(), u"https://meet.example/abc-defg-hij"_s);
    QCOMPARE(first[1].statusFlag(), u"Open"_s);

    m_stub.script(kApis, kEvents, answer, 1);
    QCoro::waitFor(provider.fetchCareerEvents());
    QCOMPARE(titlesOf(provider.items()), titles);
    QVERIFY(!provider.isLoading());
}

void TstCareerData::eventsByDay()
{
    signIn();
    // D falls at 04:30 UTC on 8 March and so joins E, while F has no offset and stays on the 7th.
    // B has a day-first date and G has none, so neither belongs to a day.
    m_stub.script(kApis, kEvents,
        reply(uR"({"data": [)"
              uR"( {"title": "A", "date": "2025-03-07"}, {"title": "B", "date": "07/03/2025"},)"
              uR"( {"title": "C", "date": "2025-03-07 18:30:00"}, {"title": "D", "date": "2025-03-07T23:30:00-05:00"},)"
              uR"( {"title": "E", "date": "2025-03-08T02:00:00Z"}, {"title": "F", "date": "2025-03-07T22:30:00"},)"
              uR"( {"title": "G"}]})"_s),
        1);
    CareerEventsProvider provider;
    QCoro::waitFor(provider.fetchCareerEvents());
    // Entries without a readable day remain in items(); only eventsMap() leaves them out.
    QCOMPARE(provider.items().size(), 7);
    const QMap<QDate, QList<CareerEventItem>> days = provider.eventsMap();
    QCOMPARE(days.keys(), (QList<QDate> { QDate(2025, 3, 7), QDate(2025, 3, 8) }));
    // Within a day the entries keep the order of the reply and are not sorted by time: C at 18:30
    // comes before F at 22:30 because it was listed first.
    QCOMPARE(titlesOf(days.value(QDate(2025, 3, 7))), (QStringList { u"A"_s, u"C"_s, u"F"_s }));
    QCOMPARE(titlesOf(days.value(QDate(2025, 3, 8))), (QStringList { u"D"_s, u"E"_s }));
}

// ---- Jobs ----------------------------------------------------------------------------------

void TstCareerData::jobItems_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("job"); // describe()'s fields
    // Starts from the values of an empty record and replaces the fields named in the argument.
    // "0=42;3=45000" puts 42 in the id and 45000 in the salary. Each change is split at its first
    // equals sign, so a value may contain another one but no semicolon.
    const auto defaults = [](const QString& changed) {
        // id, title, company, salary, type, apply by, description, responsibilities, status,
        // applied, industry, location
        QStringList fields
            = u"0||N/A|Not Specified|Full-time||No detailed description provided.|N/A|Closed|0|General|Remote"_s.split(
                u'|');
        for (const QString& change : changed.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype eq = change.indexOf(u'=');
            fields[change.left(eq).toInt()] = change.mid(eq + 1);
        }
        return fields.join(u'|');
    };
    // A blank salary is treated as missing and shows "Not Specified", and an id given as text is
    // converted to the number 17.
    QTest::newRow("only an id as text, a blank salary") << uR"({"id": "17", "salary": "  "})"_s << defaults(u"0=17"_s);
    // The dash is recognised after trimming and stands for no description, so the default text
    // appears.
    QTest::newRow("a dash for a description") << uR"({"job_description": " - "})"_s << defaults(QString());
    QTest::newRow("applied as text") << uR"({"applied": "1"})"_s << defaults(u"9=1"_s);
    QTest::newRow("numbers where texts may be")
        << uR"({"id": 42, "salary": 45000, "job_description": 12, "applied": 1})"_s
        << defaults(u"0=42;3=45000;6=12;9=1"_s);
    // Trimming only decides whether the salary is blank; the value itself keeps its spaces.
    QTest::newRow("salary kept untrimmed") << uR"({"salary": " 40k "})"_s << defaults(u"3= 40k "_s);
    // The deadline may come under either key, and apply_by wins when both are present, as the next
    // row shows.
    QTest::newRow("the deadline's other name")
        << uR"({"application_deadline": "2025-05-15"})"_s << defaults(u"5=2025-05-15"_s);
    QTest::newRow("apply_by first") << uR"({"apply_by": "2025-04-30", "application_deadline": "2025-05-15"})"_s
                                    << defaults(u"5=2025-04-30"_s);
    // Texts that are not numbers become 0 instead of making the record fail.
    QTest::newRow("numbers that are none") << uR"({"id": "abc", "applied": "yes"})"_s << defaults(QString());
    // An empty description is kept as it is, while a missing one or a dash gets the default text.
    // The salary behaves differently, since there a blank value gets the default.
    QTest::newRow("an empty description stays empty") << uR"({"job_description": ""})"_s << defaults(u"6="_s);
    QTest::newRow("nulls read as absent")
        << uR"({"title": null, "company_name": null, "status": null})"_s << defaults(QString());
    // The key "job_responsiblities" is spelled this way in the data the parser reads, and its
    // value has to appear in the result. The position is accepted too, but describe() does not
    // show it.
    QTest::newRow("everything given")
        << uR"({"id": 5, "title": "Intern", "company_name": "Acme", "salary": "1", "job_type": "Part-time",)"
           uR"( "apply_by": "soon", "job_description": "Do", "job_responsiblities": "Much", "status": " Open ",)"
           uR"( "applied": 0, "industry_name": "Tools", "location": "Quetta", "position": "Junior"})"_s
        << u"5|Intern|Acme|1|Part-time|soon|Do|Much| Open |0|Tools|Quetta"_s;
}

void TstCareerData::jobItems()
{
    QFETCH(QString, entry);
    QFETCH(QString, job);
    QString problem;
    const std::optional<CareerJobItem> item = CareerJobItem::fromJson(json(entry), &problem);
    // The parser's own explanation is printed if it rejects the record.
    QVERIFY2(item, qPrintable(problem));
    QCOMPARE(describe(*item), job);
}

void TstCareerData::jobReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QList<qint64>>("ids");
    // The ids of the fixture's jobs; rows expecting them say that a rejected reply left the
    // earlier jobs in place.
    const QList<qint64> kept { 17, 18 };
    QTest::newRow("jobs a list") << reply(uR"({"status": 200, "jobs": [{"id": 3}, {"id": 4}]})"_s)
                                 << QList<qint64> { 3, 4 };
    // The list under "jobs" is preferred and "data" is used only when "jobs" is not a list. With
    // neither, the result is an empty list and not a failure.
    QTest::newRow("jobs not a list, data a list")
        << reply(uR"({"jobs": {"id": 1}, "data": [{"id": 9}]})"_s) << QList<qint64> { 9 };
    QTest::newRow("jobs first") << reply(uR"({"jobs": [{"id": 1}], "data": [{"id": 9}]})"_s) << QList<qint64> { 1 };
    QTest::newRow("no list") << reply(uR"({"status": 200})"_s) << QList<qint64>();
    // The reply's own status is not examined for jobs, whereas a text status makes an events reply
    // fail. The message is still checked for its type.
    QTest::newRow("status of any kind") << reply(uR"({"status": "weird", "jobs": [{"id": 2}]})"_s)
                                        << QList<qint64> { 2 };
    QTest::newRow("message a number") << reply(uR"({"message": 200, "jobs": [{"id": 2}]})"_s) << kept;
    // As with events, one faulty entry rejects the whole reply, including the valid job 2.
    QTest::newRow("a title a number") << reply(uR"({"jobs": [{"id": 2}, {"id": 3, "title": 5}]})"_s) << kept;
    QTest::newRow("a position a number") << reply(uR"({"jobs": [{"id": 2, "position": 1}]})"_s) << kept;
    QTest::newRow("a deadline a number") << reply(uR"({"jobs": [{"id": 2, "application_deadline": 1}]})"_s) << kept;
    // A job's status must be a text, although its salary or description may be a number.
    QTest::newRow("a status a number") << reply(uR"({"jobs": [{"id": 2, "status": 1}]})"_s) << kept;
    QTest::newRow("an entry not an object") << reply(uR"({"jobs": [{"id": 2}, 3]})"_s) << kept;
    QTest::newRow("HTTP 500") << reply(uR"({"jobs": []})"_s, 500) << kept;
}

void TstCareerData::jobReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QList<qint64>, ids);
    signIn();
    CareerJobsProvider provider;
    QCoro::waitFor(provider.fetchCareerJobs()); // the fixture's two jobs
    QCOMPARE(idsOf(provider.jobs()), (QList<qint64> { 17, 18 }));
    // The second fixture job checks the deadline, the applied count and the default description on
    // data that came through the provider and not straight from the parser.
    QCOMPARE(provider.jobs()[1].applyBy(), u"2025-05-15"_s);
    QCOMPARE(provider.jobs()[1].applied(), qint64(1));
    QCOMPARE(provider.jobs()[1].jobDescription(), u"No detailed description provided."_s);

    m_stub.script(kApis, kJobs, answer, 1);
    QCoro::waitFor(provider.fetchCareerJobs());
    QCOMPARE(idsOf(provider.jobs()), ids);
    QVERIFY(!provider.isLoading());
}

// ---- Applications --------------------------------------------------------------------------

void TstCareerData::apply_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("refusedPort");
    // An engaged empty text means that the application was accepted without a message, which is
    // not the same as none.
    QTest::addColumn<std::optional<QString>>("message"); // of the response; none: the application failed
    QTest::addColumn<QString>("error");
    using S = std::optional<QString>;
    // A placeholder for the refused-port row, which never reaches the stub; apply() does not
    // script it.
    const StubAnswer unused;
    QTest::newRow("200 with a message") << reply(uR"({"status": 200, "message": "Applied"})"_s) << false
                                        << S(u"Applied"_s) << QString();
    // An application counts as accepted unless the body carries a refusing status. A missing
    // status, a word, or 201 as text all pass.
    QTest::newRow("no status") << reply(uR"({"message": "Thanks"})"_s) << false << S(u"Thanks"_s) << QString();
    // A message that is a number is turned into text here, while the same thing makes the other
    // three providers reject the reply.
    QTest::newRow("status 201 as text") << reply(uR"({"status": "201", "message": 7})"_s) << false << S(u"7"_s)
                                        << QString();
    QTest::newRow("status a word") << reply(uR"({"status": "success"})"_s) << false << S(u""_s) << QString();
    QTest::newRow("HTTP 200, status 400")
        << reply(uR"({"status": 400, "message": "Resume required"})"_s) << false << S() << u"Resume required"_s;
    // The status is trimmed and converted before it is judged, so " 404 " refuses the application
    // like the number would.
    QTest::newRow("status 404 as text") << reply(uR"({"status": " 404 ", "message": "No resume"})"_s) << false << S()
                                        << u"No resume"_s;
    // A refusal without a message leaves the error text empty, so callers have to go by the
    // missing response and not by errorMessage().
    QTest::newRow("refused without a message") << reply(uR"({"status": 500})"_s) << false << S() << QString();
    // The body is read as JSON even if the content type says otherwise; the next row shows that a
    // refusal is recognised there as well.
    QTest::newRow("JSON in a text body") << StubAnswer::raw(R"({"status": 200, "message": "Done"})", 200, "text/html")
                                         << false << S(u"Done"_s) << QString();
    QTest::newRow("refusal in a text body") << StubAnswer::raw(R"({"status": 400, "message": "Resume required"})", 200,
        "text/html") << false << S() << u"Resume required"_s;
    QTest::newRow("a text body that is not JSON")
        << StubAnswer::raw("OK", 200, "text/plain") << false << S() << kUnexpectedApply;
    // Valid JSON that is not an object has neither status nor message, and therefore counts as
    // accepted with an empty message.
    QTest::newRow("a JSON list") << reply(u"[1, 2]"_s) << false << S(u""_s) << QString();
    // The HTTP status decides before the body, so the "Applied" inside is not believed.
    QTest::newRow("HTTP 500") << reply(uR"({"status": 200, "message": "Applied"})"_s, 500) << false << S()
                              << kInternalError;
    QTest::newRow("a refused port") << unused << true << S() << u"Please check your network settings and try again."_s;
}

void TstCareerData::apply()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, refusedPort);
    QFETCH(std::optional<QString>, message);
    QFETCH(QString, error);
    signIn();
    // Declared outside the if so that the changed address stays in force until the end of the
    // function, past the request itself.
    std::optional<ScopedEnv> closed;
    if (refusedPort)
        closed.emplace(
            "VELMORA_BASE_URL", (u"http://127.0.0.1:%1"_s.arg(closedLocalPort()) + BackendStub::apiFolder()).toUtf8());
    else
        m_stub.script(kApis, kApply, answer, 1);
    JobApplicationProvider provider;
    // Another job is marked beforehand, to show further down that neither an accepted nor a failed
    // application disturbs the marks already there.
    provider.markJobAsApplied(3);

    const std::optional<JobApplicationResponse> response = QCoro::waitFor(provider.applyForJob(17));
    // Reduces the response to an optional text, so one comparison covers both whether there was a
    // response and what it said.
    QCOMPARE(response ? std::optional<QString>(response->message()) : std::nullopt, message);
    QCOMPARE(provider.errorMessage(), error);
    QVERIFY(!provider.isApplying());
    // The job is marked exactly when a response came back; a refusal or a network failure must
    // leave it open for another try.
    QCOMPARE(provider.isJobApplied(17), message.has_value());
    QVERIFY(provider.isJobApplied(3));

    // With the refused port nothing arrives at the stub, so there is no request to look at.
    if (!refusedPort) {
        const QList<RecordedRequest> posts = m_stub.requestsTo(kApis, kApply);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].fieldNames(), (QStringList { u"std_id"_s, u"auth_token"_s, u"job_id"_s, u"what_data"_s }));
        QCOMPARE(posts[0].value(u"job_id"_s), u"17"_s);
    }
    // The attempt must be logged whatever its outcome, and the login token must not show up in any
    // captured line. init() cleared the capture, so the lines belong to this row.
    QVERIFY(!LogCapture::linesContaining({ u"application for job 17"_s }).isEmpty());
    QCOMPARE(LogCapture::linesContaining({ kToken }), QStringList());
}

// ---- The next student ----------------------------------------------------------------------

// Sign in, let the career views' providers start, log out while their answers are still on the
// way, and sign in as someone else: the late answers must change nothing, and each provider must
// ask once more, for the new student.
void TstCareerData::nextStudentGetsOnlyTheirData()
{
    // The ids differ so that each answer can be traced to the student it was made for: the
    // handlers below put the request's std_id into the title, job id or message.
    const auto first = u"10452"_s;
    const auto second = u"20981"_s;
    // The first student's answers come late, the second's later still.
    const auto delayFor = [first](const RecordedRequest& r) { return r.value(u"std_id"_s) == first ? 500 : 1000; };
    // With 500 ms against 1000 ms, the first student's answers arrive while the second student's
    // requests are still open, which is when a mix-up would show. The delay function is copied
    // into the handlers because m_stub outlives this function's locals.
    m_stub.setHandler(kApis, kScores, [delayFor](const RecordedRequest& r) {
        return delayed(
            reply(uR"({"status": 200, "data": {"workshop_scores": [{"workshop_title": "Scores of %1"}]}})"_s.arg(
                r.value(u"std_id"_s))),
            delayFor(r));
    });
    m_stub.setHandler(kApis, kEvents, [delayFor](const RecordedRequest& r) {
        return delayed(reply(uR"({"data": [{"title": "Events of %1"}]})"_s.arg(r.value(u"std_id"_s))), delayFor(r));
    });
    // The student id is inserted without quotes and so becomes the job's numeric id.
    m_stub.setHandler(kApis, kJobs, [delayFor](const RecordedRequest& r) {
        return delayed(reply(uR"({"jobs": [{"id": %1}]})"_s.arg(r.value(u"std_id"_s))), delayFor(r));
    });
    m_stub.setHandler(kApis, kApply, [delayFor](const RecordedRequest& r) {
        return delayed(
            reply(uR"({"status": 200, "message": "Applied as %1"})"_s.arg(r.value(u"std_id"_s))), delayFor(r));
    });

    signIn(recordWith(u"\"%1\""_s.arg(first)));
    // The references are taken once and used again after the logout, so the test relies on the
    // registry keeping the same provider objects for both students.
    platform::ProviderRegistry& registry = AppProvider::registry();
    auto& workshops = registry.of<WorkshopProvider>();
    auto& events = registry.of<CareerEventsProvider>();
    auto& jobs = registry.of<CareerJobsProvider>();
    auto& applications = registry.of<JobApplicationProvider>();
    // The loads are started without waiting, so that they are still under way at the logout. The
    // application's task is kept because its result is checked later.
    workshops.ensureLoaded();
    events.ensureLoaded();
    jobs.ensureLoaded();
    QCoro::Task<std::optional<JobApplicationResponse>> firstApplication = applications.applyForJob(5);
    const QStringList careerCalls { kScores, kEvents, kJobs, kApply };
    // The requests may arrive in any order, so the names are sorted before comparison. Repeated
    // calls are not merged, so a second request for the same data makes the lists differ.
    const auto callsFor = [&](const QString& student) {
        QStringList calls;
        for (const RecordedRequest& r : m_stub.requests())
            if (r.route == kApis && careerCalls.contains(r.whatData()) && r.value(u"std_id"_s) == student)
                calls << r.whatData();
        calls.sort();
        return calls;
    };
    QStringList everyCall = careerCalls;
    everyCall.sort();
    // Waits until all four requests have reached the stub. Logging out earlier could stop a
    // request from being sent at all, and there would be no late answer to test.
    QTRY_COMPARE(callsFor(first), everyCall);
    QVERIFY(workshops.isLoading() && events.isLoading() && jobs.isLoading() && applications.isApplying());

    QCoro::waitFor(AppProvider::logout());
    // Logging out ends the busy states at once, without waiting for the outstanding answers.
    QVERIFY(!workshops.isLoading() && !events.isLoading() && !jobs.isLoading() && !applications.isApplying());

    // The logs are created after the logout, so its own notifications are not in them. A bool
    // prints as 1 or 0, so "1  " means loading, with no titles and no error.
    NotificationLog workshopLog(workshops, [&] {
        return u"%1 %2 %3"_s.arg(workshops.isLoading())
            .arg(titlesOf(workshops.workshopScores()).join(u','), workshops.errorMessage());
    });
    NotificationLog eventLog(
        events, [&] { return u"%1 %2"_s.arg(events.isLoading()).arg(titlesOf(events.items()).join(u',')); });
    NotificationLog jobLog(jobs, [&] {
        return u"%1 %2"_s.arg(jobs.isLoading())
            .arg(jobs.jobs().isEmpty() ? QString() : QString::number(jobs.jobs()[0].id()));
    });
    NotificationLog applicationLog(applications, [] { return u"changed"_s; });

    // A different token accompanies the second id, as it would after a real sign-in.
    signIn(recordWith(u"\"%1\""_s.arg(second)), u"tok-second-44d0"_s);
    // As the views ask when they open, twice over.
    for (int i = 0; i < 2; ++i) {
        // Repeated calls during a running load must join it and not send another request; the
        // count of the second student's calls below checks this.
        workshops.ensureLoaded();
        events.ensureLoaded();
        jobs.ensureLoaded();
    }
    QCoro::waitFor(workshops.ensureLoaded());
    QCoro::waitFor(events.ensureLoaded());
    QCoro::waitFor(jobs.ensureLoaded());
    // The application of the first student ends without a response, although the stub answers it
    // with "Applied as 10452".
    QCOMPARE(QCoro::waitFor(std::move(firstApplication)).has_value(), false);
    // Retried for a while, because the last of the late answers may be handled only after the
    // waits above have returned.
    QTRY_COMPARE(LogCapture::linesContaining({ u"dropped: asked for before the last logout"_s }).size(), 3);

    // One call of each kind and no application. The expected names are already in alphabetical
    // order, which callsFor() relies on.
    QCOMPARE(callsFor(second), (QStringList { kScores, kEvents, kJobs }));
    // Exactly two notifications: loading started, then the second student's data. An accepted late
    // answer would add an entry or show the first student's id.
    QCOMPARE(workshopLog.entries(), (QStringList { u"1  "_s, u"0 Scores of %1 "_s.arg(second) }));
    QCOMPARE(eventLog.entries(), (QStringList { u"1 "_s, u"0 Events of %1"_s.arg(second) }));
    QCOMPARE(jobLog.entries(), (QStringList { u"1 "_s, u"0 %1"_s.arg(second) }));
    // The late reply to the first application must not even cause a notification, let alone an
    // error text or a mark on job 5.
    QCOMPARE(applicationLog.entries(), QStringList());
    QVERIFY(!applications.isApplying());
    QCOMPARE(applications.errorMessage(), QString());
    QVERIFY(applications.appliedJobIds().isEmpty());

    // Shows that the application provider still works after an interrupted attempt, and that the
    // new mark for job 7 stands alone.
    const std::optional<JobApplicationResponse> secondApplication = QCoro::waitFor(applications.applyForJob(7));
    QVERIFY(secondApplication);
    QCOMPARE(secondApplication->message(), u"Applied as %1"_s.arg(second));
    QCOMPARE(applications.appliedJobIds(), (QSet<qint64> { 7 }));

    // Leave the registry's providers signed out for whatever runs next.
    QCoro::waitFor(AppProvider::logout());
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included at its end.
QTEST_MAIN(TstCareerData)
#include "tst_career_data.moc"
