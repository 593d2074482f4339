/*
 * Drives the workshop and quiz providers against a local stub server and checks both the requests
 * that reach it and the state the providers are left in. A typical test seeds the preference
 * store, scripts the stub's answer, runs a provider coroutine to its end with QCoro::waitFor, and
 * then compares requests, messages and data. The preference store, the stub, the captured log and
 * two environment variables are shared by the whole run, so init() puts back a signed-in student
 * and clears the rest before each test row. Tests that involve logging out take their providers
 * from the app's registry; the others build their own.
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

#include <optional>

#include "app/providers/app_provider.h"
#include "app/providers/quiz_submission_provider.h"
#include "app/providers/session_request.h"
#include "core/data/stored_student_id.h"
#include "app/providers/workshop_content_provider.h"
#include "backend_stub.h"
#include "core/api/api_events.h"
#include "core/data/preference_keys.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

// The workshop list and one test's questions are both requested with what_data=index_career, so a
// script or handler under kApis and kCareer answers either of them. A test that has to tell them
// apart looks at the query.
const auto kApis = u"vle_apis.php"_s;
const auto kCareer = u"index_career"_s;
const auto kQuiz = u"update_quiz_post"_s;
const auto kApiFolder = u"/velmora/pages/apis/"_s;
// Expected whenever a submission fails without a usable reason from the server: no student, an
// unreadable reply, a refusal without a message, or an HTTP status other than 200, even if the
// body holds a message.
const auto kNotSubmitted = u"Your answers could not be submitted. Please try again."_s;

using Prefs = QList<QPair<QString, QString>>;

// Removes all four sign-in keys before writing, so the given list is the whole sign-in state and
// nothing is left from an earlier row. An empty list therefore means signed out.
void setPrefs(const Prefs& prefs)
{
    PreferenceStore& store = PreferenceStore::instance();
    store.remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken, PreferenceKeys::studentId,
        PreferenceKeys::studentCode });
    for (const auto& [key, value] : prefs)
        store.setString(key, value);
}

// Builds a login record. The id goes in as raw JSON, so the caller picks its type: "\"10452\""
// gives a text and 10452 a number. An empty argument leaves its field out altogether.
QString record(const QString& idJson, const QString& code = u"KVR-2024-2526"_s)
{
    // The fragment carries its own trailing comma, which keeps the JSON valid with either, both or
    // neither of the optional fields, since "name" always follows.
    const QString id = idJson.isEmpty() ? QString() : uR"("student_id": %1, )"_s.arg(idJson);
    const QString c = code.isEmpty() ? QString() : uR"("student_code": "%1", )"_s.arg(code);
    return uR"({%1%2"name": "Amara Okafor", "token": "tok-9"})"_s.arg(id, c);
}

// Stores the record and the token but no student_id preference, so the first lookup has to find
// the id inside the record.
void signIn(const QString& idJson = u"\"10452\""_s)
{
    setPrefs({ { PreferenceKeys::loginResponse, record(idJson) }, { PreferenceKeys::authToken, u"tok-9"_s } });
}

// The status here is the HTTP one. The "status" inside the body belongs to the text, and the tests
// vary the two separately, for instance HTTP 500 around a body that says 200.
StubAnswer reply(const QString& text, int status = 200)
{
    return StubAnswer::raw(text.toUtf8(), status);
}

QString listReply(const QString& workshops = uR"([{"ws_id": "41", "workshop_title": "Interview Skills"}])"_s)
{
    return uR"({"status": 200, "data": {"student_id": "10452", "workshops": %1}})"_s.arg(workshops);
}

QStringList titles(const WorkshopContentProvider& provider)
{
    QStringList out;
    for (const WorkshopItem& w : provider.workshops())
        out << w.title();
    return out;
}

// The names and values of a multipart body, in their order.
QStringList fields(const RecordedRequest& request)
{
    QStringList out;
    for (const RecordedPart& part : request.parts)
        out << part.name + u'=' + QString::fromUtf8(part.data);
    return out;
}

// Looks for the parameter name in the address and the form fields, and for the token's value in
// the body. The value must stay the same as the one signIn() stores, or the last check would pass
// without testing anything.
bool mentionsToken(const RecordedRequest& request)
{
    return request.target.contains(u"auth_token"_s) || request.fieldNames().contains(u"auth_token"_s)
        || request.body.contains("tok-9");
}

}

// Qt Test runs the private slots in the order declared and calls a slot once for each row that its
// _data partner adds, with init() before and cleanup() after each row.
class TstWorkshopsData final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void studentId_data();
    void studentId();
    void nextStudentsRequestsCarryTheirId();
    void listTarget_data();
    void listTarget();
    void listReplies_data();
    void listReplies();
    void refusedConnection();
    void workshopRecords_data();
    void workshopRecords();
    void questionsTarget_data();
    void questionsTarget();
    void questionsReplies_data();
    void questionsReplies();
    void oneRequestPerFetchUnderWay();
    void anotherTestDropsTheFirst();
    void replyFromBeforeLogoutChangesNothing();
    void submissionFields();
    void submissionReplies_data();
    void submissionReplies();
    void secondPressWhileSubmitting();
    void submissionWithoutStudent();

private:
    // One server for the whole run. Only its scripts and recorded requests are cleared between
    // tests, so its address stays valid after initTestCase() has published it.
    BackendStub m_stub;
};

void TstWorkshopsData::initTestCase()
{
    LogCapture::install();
    // Some tests prove that a late answer was dropped by finding its log line, so the app's own
    // categories must be let through at all levels.
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Removes the whole directory that holds the preference file, not only the file, so values
    // from an earlier run can't decide which student id is found.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // The stub has to be listening before its address is put into the environment below.
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Ten seconds is far above the longest scripted delay, 600 ms, so a slow answer in these tests
    // is never mistaken for a timeout.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
}

void TstWorkshopsData::init()
{
    signIn();
    m_stub.clearScripts();
    m_stub.clearRequests();
    LogCapture::clear();
}

void TstWorkshopsData::cleanup()
{
    setPrefs({});
}

// ---- The student's id -----------------------------------------------------------------------

void TstWorkshopsData::studentId_data()
{
    QTest::addColumn<Prefs>("prefs");
    QTest::addColumn<QString>("sent"); // empty: nothing is sent
    QTest::addColumn<QString>("stored"); // "student_id" afterwards
    // All three sources are filled with different ids, which shows the order of preference:
    // student_id comes before student_code and the login record.
    QTest::newRow("student_id preference") << Prefs { { PreferenceKeys::studentId, u"S-77"_s },
        { PreferenceKeys::studentCode, u"C-1"_s }, { PreferenceKeys::loginResponse, record(u"\"10452\""_s) } }
                                           << u"S-77"_s << u"S-77"_s;
    // The code is sent as the id and comes before the record, but it is not copied: student_id is
    // still absent afterwards.
    QTest::newRow("only student_code") << Prefs { { PreferenceKeys::studentCode, u"C-1"_s },
        { PreferenceKeys::loginResponse, record(u"\"10452\""_s) } }
                                       << u"C-1"_s << QString();
    // An id taken from the record is written back as the student_id preference, and a JSON number
    // becomes text on the way.
    QTest::newRow("record's number id, kept")
        << Prefs { { PreferenceKeys::loginResponse, record(u"10452"_s) } } << u"10452"_s << u"10452"_s;
    QTest::newRow("record with only student_code, kept as student_id")
        << Prefs { { PreferenceKeys::loginResponse, record(QString(), u"KVR-2024-2526"_s) } } << u"KVR-2024-2526"_s
        << u"KVR-2024-2526"_s;
    // An empty preference counts as absent. The lookup goes on to the record, and the id found
    // there replaces the empty value.
    QTest::newRow("empty student_id preference")
        << Prefs { { PreferenceKeys::studentId, QString() }, { PreferenceKeys::loginResponse, record(u"\"10452\""_s) } }
        << u"10452"_s << u"10452"_s;
    QTest::newRow("none") << Prefs {} << QString() << QString();
    QTest::newRow("record not JSON") << Prefs { { PreferenceKeys::loginResponse, u"{nope"_s } } << QString()
                                     << QString();
}

// Runs one fetch for each mix of stored values, then checks the id in the request, the id the
// provider remembers, the preference left behind, and that the other readers of the id agree.
void TstWorkshopsData::studentId()
{
    QFETCH(Prefs, prefs);
    QFETCH(QString, sent);
    QFETCH(QString, stored);
    setPrefs(prefs);
    m_stub.script(kApis, kCareer, reply(listReply()));
    WorkshopContentProvider provider;
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider.fetchWorkshopData());

    const QList<RecordedRequest> requests = m_stub.requestsTo(kApis, kCareer);
    if (sent.isEmpty()) {
        QVERIFY(requests.isEmpty());
        QCOMPARE(provider.errorMessage(), QString()); // nothing to say: no student, no request
        QVERIFY(!provider.cachedStudentId());
    } else {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue(u"id"_s), sent);
        QCOMPARE(provider.cachedStudentId(), std::optional(sent));
    }
    QVERIFY(!provider.isLoading());
    // This holds for the rows without a student too: loading is announced and ended although no
    // request goes out.
    QCOMPARE(changed.count(), 2); // loading, then done
    // An absent preference and an empty one both read as empty here, which is how the rows write
    // "not stored".
    QCOMPARE(PreferenceStore::instance().getString(PreferenceKeys::studentId).value_or(QString()), stored);
    // The answer review and the quiz read the same id (the review's request needs a token too).
    PreferenceStore::instance().setString(PreferenceKeys::authToken, u"tok-9"_s);
    const platform::SingleFlight reviews;
    // Without an id there is no request object, and that is compared as an empty text, matching
    // the empty "sent" of those rows.
    const std::optional<SessionRequest> review = SessionRequest::begin(reviews, StudentIdLookup::PreferencesFirst);
    QCOMPARE(review ? review->studentId() : QString(), sent);
    QCOMPARE(StoredStudentId::read(StudentIdLookup::PreferencesFirst).id.value_or(QString()), sent);
}

// The first fetch leaves 10452 behind as the student_id preference, which would win over the next
// student's login record. Logout must remove both that and the provider's remembered id, or the
// requests after the second sign-in would carry 10452 instead of 20981.
void TstWorkshopsData::nextStudentsRequestsCarryTheirId()
{
    m_stub.setHandler(kApis, kCareer, [](const RecordedRequest&) { return reply(listReply()); });
    m_stub.setHandler(kApis, kQuiz, [](const RecordedRequest&) { return reply(uR"({"status": 200})"_s); });
    // These have to be the registry's own providers, because logout is expected to reset them and
    // can't reach one built locally in the test.
    auto& provider = AppProvider::registry().of<WorkshopContentProvider>();
    auto& quiz = AppProvider::registry().of<QuizSubmissionProvider>();
    QCoro::waitFor(provider.fetchWorkshopData());
    QCOMPARE(PreferenceStore::instance().getString(PreferenceKeys::studentId), std::optional(u"10452"_s));

    QCoro::waitFor(AppProvider::logout());
    QVERIFY(!PreferenceStore::instance().contains(PreferenceKeys::studentId));
    QVERIFY(!provider.cachedStudentId());
    QVERIFY(provider.workshops().isEmpty());

    signIn(u"\"20981\""_s);
    // Drops the first student's request, so the count of two below covers only the second
    // student's list and questions.
    m_stub.clearRequests();
    QCoro::waitFor(provider.fetchWorkshopData());
    QCoro::waitFor(provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s));
    QuizAnswers answers;
    answers.set(u"q1"_s, u"A"_s);
    QVERIFY(QCoro::waitFor(quiz.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)));
    const QList<RecordedRequest> career = m_stub.requestsTo(kApis, kCareer);
    QCOMPARE(career.size(), 2);
    for (const RecordedRequest& r : career)
        QCOMPARE(r.query.queryItemValue(u"id"_s), u"20981"_s);
    QCOMPARE(m_stub.requestsTo(kApis, kQuiz).value(0).value(u"std_id"_s), u"20981"_s);
}

// ---- The workshop list ----------------------------------------------------------------------

void TstWorkshopsData::listTarget_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("target");
    // Letters, digits and hyphens need no escaping, so this id appears in the address just as it
    // is stored.
    QTest::newRow("letters and digits") << u"KVR-2024-2526"_s
                                        << u"vle_apis.php?option=get_student_full_data&id=KVR-2024-2526"
                                           "&what_data=index_career"_s;
    // An "&" would otherwise start a parameter of its own.
    QTest::newRow("ampersand and space") << u"10 452&what_data=x"_s
                                         << u"vle_apis.php?option=get_student_full_data&id=10%20452%26what_data%3Dx"
                                            "&what_data=index_career"_s;
}

// Puts the row's id in the student_id preference, the first place looked at, so it reaches the
// address unchanged by any other source. The address is compared in its raw form, then the id is
// decoded back.
void TstWorkshopsData::listTarget()
{
    QFETCH(QString, id);
    QFETCH(QString, target);
    setPrefs({ { PreferenceKeys::studentId, id }, { PreferenceKeys::authToken, u"tok-9"_s } });
    m_stub.script(kApis, kCareer, reply(listReply()));
    WorkshopContentProvider provider;
    QCoro::waitFor(provider.fetchWorkshopData());
    QCOMPARE(m_stub.requests().size(), 1);
    const RecordedRequest& r = m_stub.requests().first();
    QCOMPARE(r.method, u"POST"_s);
    QCOMPARE(r.target, kApiFolder + target);
    // Full decoding is asked for because the default form can leave an escaped delimiter such as
    // %26 as it stands, and the value would then differ from the id.
    QCOMPARE(r.query.queryItemValue(u"id"_s, QUrl::FullyDecoded), id);
    QVERIFY(r.parts.isEmpty()); // an empty form
    QVERIFY(!mentionsToken(r));
    QCOMPARE(titles(provider), QStringList { u"Interview Skills"_s });
}

// A list reply succeeds only with HTTP 200, a body status of 200 and data of the right shape. Rows
// that fail expect the "Earlier" list to survive.
void TstWorkshopsData::listReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("titles"); // the provider's list afterwards
    const QStringList before { u"Earlier"_s };
    const QStringList fresh { u"Interview Skills"_s };
    QTest::newRow("status 200") << reply(listReply()) << QString() << fresh;
    // The body's status may be a number or the text "200"; both mean success.
    QTest::newRow("status text 200") << reply(
        uR"({"status": "200", "data": {"workshops": [{"workshop_title": "Interview Skills"}]}})"_s)
                                     << QString() << fresh;
    // The content type says HTML, yet the body is still read as JSON.
    QTest::newRow("as JSON text") << StubAnswer::raw(listReply().toUtf8(), 200, "text/html") << QString() << fresh;
    // Missing data is a success with no workshops, so the earlier list is replaced by an empty
    // one. Questions are treated differently: there, a reply without data is a failure.
    QTest::newRow("no data") << reply(uR"({"status": 200})"_s) << QString() << QStringList();
    // Another 2xx status is a failure that names its number, while HTTP 500 in the next row gives
    // "null" in its place.
    QTest::newRow("HTTP 201") << reply(listReply(), 201) << u"Failed with status code: 201"_s << before;
    QTest::newRow("HTTP 500") << reply(listReply(), 500) << u"Failed with status code: null"_s << before;
    QTest::newRow("HTTP 200, empty body") << StubAnswer::raw({}, 200, {}) << u"Failed to fetch workshops."_s << before;
    QTest::newRow("body 500, no message")
        << reply(uR"({"status": 500})"_s) << u"Failed to fetch workshops."_s << before;
    QTest::newRow("body 500 with message")
        << reply(uR"({"status": 500, "message": "Closed for the term"})"_s) << u"Closed for the term"_s << before;
    // A message that is a number is shown as text, so 12 becomes "12".
    QTest::newRow("number message") << reply(uR"({"status": 404, "message": 12})"_s) << u"12"_s << before;
    // Status 200 isn't enough: data that is present but of the wrong type fails with the general
    // message, here and in the next two rows.
    QTest::newRow("data not an object") << reply(uR"({"status": 200, "data": [1]})"_s)
                                        << u"Failed to fetch workshops."_s << before;
    QTest::newRow("workshops not a list")
        << reply(uR"({"status": 200, "data": {"workshops": {}}})"_s) << u"Failed to fetch workshops."_s << before;
    QTest::newRow("a list, not an object") << reply(u"[1]"_s) << u"Failed to fetch workshops."_s << before;
}

// Loads a known list first, then fetches again with the row's answer, so that a list kept after a
// failure can be told from one that was never filled.
void TstWorkshopsData::listReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, error);
    QFETCH(QStringList, titles);
    WorkshopContentProvider provider;
    // The trailing 1 limits this script to one use, which leaves the second fetch to the row's own
    // answer.
    m_stub.script(kApis, kCareer, reply(listReply(uR"([{"workshop_title": "Earlier"}])"_s)), 1);
    QCoro::waitFor(provider.fetchWorkshopData());
    // The fetched column "titles" hides the helper of the same name inside this function, hence
    // the leading "::".
    QCOMPARE(::titles(provider), QStringList { u"Earlier"_s });

    m_stub.script(kApis, kCareer, answer);
    QCoro::waitFor(provider.fetchWorkshopData());
    QCOMPARE(provider.errorMessage(), error);
    // A failure keeps the list it had.
    QCOMPARE(::titles(provider), titles);
    QVERIFY(!provider.isLoading());
}

void TstWorkshopsData::refusedConnection()
{
    // The provider takes its base address when it is built, so the closed port only has to be set
    // around the constructor. The stub's address is put back before anything is checked, so a
    // failed check can't leave the wrong one for later tests.
    qputenv("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
    WorkshopContentProvider provider;
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    QCoro::waitFor(provider.fetchWorkshopData());
    // No HTTP status ever arrived, so the message has "null" where the number would be, the same
    // text as for HTTP 500.
    QCOMPARE(provider.errorMessage(), u"Failed with status code: null"_s);
    QCoro::waitFor(provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s));
    QCOMPARE(provider.questionsError(), u"Failed with status code: null"_s);
}

void TstWorkshopsData::workshopRecords_data()
{
    QTest::addColumn<QString>("workshop");
    QTest::addColumn<QString>("expected"); // id|title|date|city|campus|remaining|type:attendance:count,...
    // Numbers are accepted where text is expected: ws_id 41 becomes "41" and attendance 1 becomes
    // "1". The last figure of each test type is its number of titles, three for Pre and none for
    // Post.
    QTest::newRow("texts")
        << uR"({"ws_id": 41, "workshop_title": "Interview Skills", "date": "2025-03-14", "ws_city": "Lahore",
               "ws_campus": "Gulberg", "remaining_attempts": 3, "test_types": [
               {"type": "Pre", "attendance": "Present", "titles": [{"title": "A", "submission_status": "Yes"},
               {"title": "B"}, {"title": "C"}]}, {"type": "Post", "attendance": 1, "titles": []}]})"_s
        << u"41|Interview Skills|2025-03-14|Lahore|Gulberg|3|Pre:Present:3,Post:1:0"_s;
    QTest::newRow("remaining as text 3") << uR"({"remaining_attempts": "3"})"_s << u"|||||3|"_s;
    // Only a whole number, or text that holds one, counts. The word "three", an absent field and
    // the fraction 2.5 in the rows below all give 0.
    QTest::newRow("remaining as text three") << uR"({"remaining_attempts": "three"})"_s << u"|||||0|"_s;
    QTest::newRow("remaining absent") << uR"({})"_s << u"|||||0|"_s;
    QTest::newRow("remaining a fraction") << uR"({"remaining_attempts": 2.5})"_s << u"|||||0|"_s;
    // A field of the wrong type reads as empty and doesn't fail the reply: the text gives no test
    // types and the null id gives an empty text.
    QTest::newRow("test types not a list") << uR"({"test_types": "none", "ws_id": null})"_s << u"|||||0|"_s;
    // The 3 and the null are passed over, which leaves one test type with one title. Its missing
    // attendance is the gap between the two colons.
    QTest::newRow("elements not objects skipped")
        << uR"({"test_types": [3, {"type": "Quiz", "titles": [null, {"title": "T"}]}]})"_s << u"|||||0|Quiz::1"_s;
}

// Sends the row's workshop in a list together with a bare 7, so each row also proves that one bad
// element doesn't spoil the reply.
void TstWorkshopsData::workshopRecords()
{
    QFETCH(QString, workshop);
    QFETCH(QString, expected);
    m_stub.script(kApis, kCareer, reply(listReply(u'[' + workshop + u", 7]"_s)));
    WorkshopContentProvider provider;
    QCoro::waitFor(provider.fetchWorkshopData());
    QCOMPARE(provider.errorMessage(), QString());
    QCOMPARE(provider.workshops().size(), 1); // the 7 is skipped
    const WorkshopItem& w = provider.workshops().first();
    QStringList types;
    for (const TestTypeItem& t : w.testTypes())
        types << u"%1:%2:%3"_s.arg(t.type(), t.attendance()).arg(t.titles().size());
    // Seven parts are joined by bars. An empty record has five empty texts, a 0 and no types,
    // which gives "|||||0|".
    QCOMPARE(QStringList({ w.id(), w.title(), w.date(), w.city(), w.campus(), QString::number(w.remainingAttempts()),
                             types.join(u',') })
                 .join(u'|'),
        expected);
}

// ---- One test's questions -------------------------------------------------------------------

void TstWorkshopsData::questionsTarget_data()
{
    QTest::addColumn<QString>("workshopId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("query");
    // The id 10452 comes from the record that init() stores. A space must be sent as %20, and the
    // "&" as %26 so that it doesn't end the title.
    QTest::newRow("space and ampersand") << u"41"_s << u"a b&c"_s << u"Pre test"_s
                                         << u"id=10452&w_id=41&title=a%20b%26c&type=Pre%20test"_s;
    // These marks go out unescaped, the same ones that JavaScript's encodeURIComponent leaves
    // alone. Only the space changes.
    QTest::newRow("kept as they are") << u"41"_s << u"it's (ok)!*~._-"_s << u"Quiz"_s
                                      << u"id=10452&w_id=41&title=it's%20(ok)!*~._-&type=Quiz"_s;
    QTest::newRow("workshop id with ampersand")
        << u"4&1=2"_s << u"Quiz"_s << u"Post"_s << u"id=10452&w_id=4%261%3D2&title=Quiz&type=Post"_s;
    // Other letters are escaped byte by byte as UTF-8, so "é" becomes %C3%A9. In "%232" the escape
    // is %23 for the "#", followed by the plain 2.
    QTest::newRow("UTF-8, slash and hash")
        << u"41"_s << u"Café/1#2"_s << u"Ü?"_s << u"id=10452&w_id=41&title=Caf%C3%A9%2F1%232&type=%C3%9C%3F"_s;
}

// Compares the whole raw address, which fixes the order of the parameters as well as the escaping,
// then decodes the title and workshop id to show that nothing was lost.
void TstWorkshopsData::questionsTarget()
{
    QFETCH(QString, workshopId);
    QFETCH(QString, title);
    QFETCH(QString, type);
    QFETCH(QString, query);
    m_stub.script(kApis, kCareer, reply(uR"({"status": 200, "data": {"questions": []}})"_s));
    WorkshopContentProvider provider;
    QCoro::waitFor(provider.fetchWorkshopQuestions(title, type, workshopId));
    QCOMPARE(m_stub.requests().size(), 1);
    const RecordedRequest& r = m_stub.requests().first();
    QCOMPARE(r.method, u"POST"_s);
    QCOMPARE(r.target, kApiFolder + u"vle_apis.php?"_s + query + u"&option=get_wss_contents&what_data=index_career"_s);
    QCOMPARE(r.query.queryItemValue(u"title"_s, QUrl::FullyDecoded), title);
    QCOMPARE(r.query.queryItemValue(u"w_id"_s, QUrl::FullyDecoded), workshopId);
    QVERIFY(r.parts.isEmpty());
    QVERIFY(!mentionsToken(r));
}

void TstWorkshopsData::questionsReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("error");
    // An empty text here means that no questions data is expected at all.
    QTest::addColumn<QString>("expected"); // title|instruction|total|used|remaining|id:kind:input:options,...
    // The kind is matched without regard to case, so "MCQS" and "Mcqs" are both a choice; "drp" is
    // a drop-down and an empty kind is plain text. Options 2 and true become text, options that
    // aren't a list give none, and the element "skip" is left out.
    QTest::newRow("status text 200")
        << reply(uR"({"status": "200", "data": {"workshop_title": "Interview Skills", "instruction": "Be brief",
                 "total_attempts": 3, "used_attempts": "1", "remaining_attempts": "2", "questions": [
                 {"question_id": 7, "question_title": "Pick", "ques_type": "MCQS", "ques_opt": ["a", 2, true]},
                 {"question_id": "8", "ques_type": "drp", "ques_opt": "x"},
                 {"question_id": "9", "ques_type": ""}, {"question_id": "10", "ques_type": "Mcqs"}, "skip"]}})"_s)
        << QString()
        << u"Interview Skills|Be brief|3|1|2|7:MCQS:choice:a/2/true,8:drp:drop-down:,9::text:,10:Mcqs:choice:"_s;
    // Unreadable counts become 0 and the reply still succeeds, because the data object is there.
    QTest::newRow("counts not numbers") << reply(
        uR"({"status": 200, "data": {"total_attempts": "many", "remaining_attempts": null}})"_s)
                                        << QString() << u"||0|0|0|"_s;
    // A body status of 200 without data is a failure here, and the server's message, if it has
    // one, is what the student reads.
    QTest::newRow("200 without data, message")
        << reply(uR"({"status": 200, "message": "No test yet"})"_s) << u"No test yet"_s << QString();
    QTest::newRow("200 without data") << reply(uR"({"status": 200})"_s) << u"Failed to load questions."_s << QString();
    QTest::newRow("200 with null data") << reply(uR"({"status": 200, "data": null})"_s)
                                        << u"Failed to load questions."_s << QString();
    QTest::newRow("data a list") << reply(uR"({"status": 200, "data": []})"_s) << u"Failed to load questions."_s
                                 << QString();
    // The data object is present but must not be used, since the body's status refuses the
    // request.
    QTest::newRow("refused with message")
        << reply(uR"({"status": 403, "message": "Closed", "data": {}})"_s) << u"Closed"_s << QString();
    // The HTTP status is decided first: a body that would be valid on its own doesn't rescue it.
    QTest::newRow("HTTP 500") << reply(uR"({"status": 200, "data": {}})"_s, 500) << u"Failed with status code: null"_s
                              << QString();
    QTest::newRow("HTTP 204") << StubAnswer::raw({}, 204, {}) << u"Failed with status code: 204"_s << QString();
}

void TstWorkshopsData::questionsReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, error);
    QFETCH(QString, expected);
    m_stub.script(kApis, kCareer, answer);
    WorkshopContentProvider provider;
    QCoro::waitFor(provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s));
    QVERIFY(!provider.isQuestionsLoading());
    QCOMPARE(provider.questionsError(), error);
    // Even a reply with nothing useful in it gives "||0|0|0|", so an empty expected text can stand
    // for "no data" without being confused with a success.
    QCOMPARE(provider.questionsData().has_value(), !expected.isEmpty());
    if (!provider.questionsData())
        return;
    const WorkshopQuestionsData& data = *provider.questionsData();
    QStringList questions;
    for (const QuestionItem& q : data.questions()) {
        const QString input = q.input() == QuestionItem::Input::Choice
            ? u"choice"_s
            : (q.input() == QuestionItem::Input::DropDown ? u"drop-down"_s : u"text"_s);
        questions << u"%1:%2:%3:%4"_s.arg(q.id(), q.quesType(), input, q.options().join(u'/'));
    }
    QCOMPARE(QStringList({ data.workshopTitle(), data.instruction(), QString::number(data.totalAttempts()),
                             QString::number(data.usedAttempts()), QString::number(data.remainingAttempts()),
                             questions.join(u',') })
                 .join(u'|'),
        expected);
}

// ---- Requests under way ---------------------------------------------------------------------

void TstWorkshopsData::oneRequestPerFetchUnderWay()
{
    // The first answer can be used once and is slow. If the second call sent a request of its own,
    // it would get the "Second" list, and both the count and the title below would show it.
    m_stub.script(kApis, kCareer, delayed(reply(listReply()), 300), 1);
    m_stub.script(kApis, kCareer, reply(listReply(uR"([{"workshop_title": "Second"}])"_s)));
    WorkshopContentProvider provider;
    // A QCoro task starts running when it is called, not when it is awaited, so the first request
    // is already under way when the second call is made.
    QCoro::Task<> first = provider.fetchWorkshopData();
    QCoro::Task<> second = provider.fetchWorkshopData();
    QCoro::waitFor(std::move(second));
    QCoro::waitFor(std::move(first));
    QCOMPARE(m_stub.requestsTo(kApis, kCareer).size(), 1);
    QCOMPARE(titles(provider), QStringList { u"Interview Skills"_s });

    // The sheet's request and the page's for the same test: one request, one outcome.
    m_stub.clearRequests();
    // The unused "Second" script is still waiting under the same keys and could otherwise answer
    // the questions request.
    m_stub.clearScripts();
    m_stub.script(kApis, kCareer,
        delayed(reply(uR"({"status": 200, "data": {"workshop_title": "Once", "questions": []}})"_s), 300), 1);
    QCoro::Task<> sheet = provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s);
    QCoro::Task<> page = provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s);
    // Only the later call is awaited before the data is read. It must therefore end with the
    // shared outcome, and not return early with nothing loaded.
    QCoro::waitFor(std::move(page));
    QVERIFY(!provider.isQuestionsLoading());
    QCOMPARE(provider.questionsData()->workshopTitle(), u"Once"_s);
    QCoro::waitFor(std::move(sheet));
    QCOMPARE(m_stub.requestsTo(kApis, kCareer).size(), 1);
}

// Asks for two tests in a row and has the stub answer them in reverse, "First" after 600 ms and
// "Second" after 100 ms. The questions shown must belong to the test asked for last.
void TstWorkshopsData::anotherTestDropsTheFirst()
{
    m_stub.setHandler(kApis, kCareer, [](const RecordedRequest& r) {
        const QString title = r.query.queryItemValue(u"title"_s);
        // The first test's answer comes last.
        return delayed(reply(uR"({"status": 200, "data": {"workshop_title": "%1", "questions": []}})"_s.arg(title)),
            title == u"First" ? 600 : 100);
    });
    WorkshopContentProvider provider;
    QCoro::Task<> first = provider.fetchWorkshopQuestions(u"First"_s, u"Post"_s, u"41"_s);
    QCoro::Task<> second = provider.fetchWorkshopQuestions(u"Second"_s, u"Post"_s, u"41"_s);
    QCoro::waitFor(std::move(second));
    QCOMPARE(provider.questionsData()->workshopTitle(), u"Second"_s);
    QCoro::waitFor(std::move(first));
    QCOMPARE(m_stub.requestsTo(kApis, kCareer).size(), 2);
    // The first task may be finished before its slow answer gets here, so the log line is waited
    // for.
    QTRY_COMPARE(LogCapture::linesContaining({ u"questions dropped"_s }).size(), 1);
    // Checked again after the drop, because only now could the late answer have overwritten the
    // second test's questions.
    QCOMPARE(provider.questionsData()->workshopTitle(), u"Second"_s);
    QVERIFY(!provider.isQuestionsLoading());
}

// Logs out while a list, a questions request and a submission are all unanswered. Their replies
// must not bring the former student's data back or notify the pages.
void TstWorkshopsData::replyFromBeforeLogoutChangesNothing()
{
    // Both requests come to this handler. Only the one for questions carries w_id, and that
    // decides the reply.
    m_stub.setHandler(kApis, kCareer, [](const RecordedRequest& r) {
        return delayed(reply(r.query.hasQueryItem(u"w_id"_s)
                               ? uR"({"status": 200, "data": {"workshop_title": "Old", "questions": []}})"_s
                               : listReply()),
            300);
    });
    m_stub.setHandler(
        kApis, kQuiz, [](const RecordedRequest&) { return delayed(reply(uR"({"status": 200})"_s), 300); });
    auto& provider = AppProvider::registry().of<WorkshopContentProvider>();
    auto& quiz = AppProvider::registry().of<QuizSubmissionProvider>();
    QCoro::Task<> list = provider.fetchWorkshopData();
    QCoro::Task<> questions = provider.fetchWorkshopQuestions(u"Quiz"_s, u"Post"_s, u"41"_s);
    QuizAnswers answers;
    answers.set(u"q1"_s, u"A"_s);
    QCoro::Task<bool> submitted = quiz.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s);
    // Logout must fall after all three requests have reached the stub and before the answers are
    // sent 300 ms later, or there would be no late replies to drop.
    QTRY_COMPARE(m_stub.requests().size(), 3);
    QVERIFY(provider.isLoading() && provider.isQuestionsLoading() && quiz.isSubmitting());

    QCoro::waitFor(AppProvider::logout());
    // The spies are attached after logout, so the changes that logout itself announces aren't
    // counted.
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    QSignalSpy quizChanged(&quiz, &platform::ChangeNotifier::changed);
    QCoro::waitFor(std::move(list));
    QCoro::waitFor(std::move(questions));
    // The server accepted the answers, but the caller is told false, since the session that sent
    // them is gone.
    QVERIFY(!QCoro::waitFor(std::move(submitted)));
    // The answers came, and were dropped.
    QTRY_COMPARE(LogCapture::linesContaining({ u"workshop list dropped"_s }).size(), 1);
    QTRY_COMPARE(LogCapture::linesContaining({ u"questions dropped"_s }).size(), 1);
    QCOMPARE(LogCapture::linesContaining({ u"answer to a submission dropped"_s }).size(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(quizChanged.count(), 0);
    QVERIFY(provider.workshops().isEmpty());
    QVERIFY(!provider.questionsData());
    QVERIFY(!provider.isLoading() && !provider.isQuestionsLoading() && !quiz.isSubmitting());
}

// ---- Submitting answers ---------------------------------------------------------------------

void TstWorkshopsData::submissionFields()
{
    // Checks the form field by field, in order. Question ids all come before the answers and the
    // two are paired by position: q2 with "Green " and q1 with " first ". Spaces at the ends are
    // kept, and the "&" needs no escaping in a multipart body.
    m_stub.script(kApis, kQuiz, reply(uR"({"status": 200, "message": "ok"})"_s));
    QuizAnswers answers;
    answers.set(u"q2"_s, u"Blue"_s);
    answers.set(u"q1"_s, u" first "_s);
    answers.set(u"q2"_s, u"Green "_s); // a changed answer keeps its place
    QuizSubmissionProvider provider;
    QVERIFY(QCoro::waitFor(provider.submitQuizAnswers(u"Warm-up & Quiz"_s, u"Pre test"_s, answers, u"41"_s)));
    const QList<RecordedRequest> requests = m_stub.requestsTo(kApis, kQuiz);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().target, kApiFolder + u"vle_apis.php"_s);
    QCOMPARE(fields(requests.first()),
        QStringList({ u"std_id=10452"_s, u"w_id=41"_s, u"type=Pre test"_s, u"title=Warm-up & Quiz"_s,
            u"what_data=update_quiz_post"_s, u"q_id[]=q2"_s, u"q_id[]=q1"_s, u"ans_id[]=Green "_s,
            u"ans_id[]= first "_s }));
    QVERIFY(!mentionsToken(requests.first()));
    QCOMPARE(provider.failureMessage(), QString());
    // The quiz keeps no id of its own.
    QVERIFY(!PreferenceStore::instance().contains(PreferenceKeys::studentId));
}

void TstWorkshopsData::submissionReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("failure");
    QTest::newRow("status 200") << reply(uR"({"status": 200, "message": "Saved"})"_s) << true << QString();
    QTest::newRow("status text 200") << reply(uR"({"status": "200"})"_s) << true << QString();
    QTest::newRow("as JSON text") << StubAnswer::raw(R"({"status": 200})", 200, "text/plain") << true << QString();
    // Only a body status of 200 accepts the answers. 201 is a refusal, and the server's message is
    // shown when there is one.
    QTest::newRow("status 201 with message")
        << reply(uR"({"status": 201, "message": "Attempt limit reached"})"_s) << false << u"Attempt limit reached"_s;
    QTest::newRow("status 201 without message") << reply(uR"({"status": 201})"_s) << false << kNotSubmitted;
    QTest::newRow("HTTP 201") << reply(uR"({"status": 200})"_s, 201) << false << kNotSubmitted;
    // The message "x" is ignored, because a body that comes with a failing HTTP status isn't used.
    QTest::newRow("HTTP 500") << reply(uR"({"status": 200, "message": "x"})"_s, 500) << false << kNotSubmitted;
    QTest::newRow("not JSON") << StubAnswer::raw("<html>", 200, "text/html") << false << kNotSubmitted;
}

void TstWorkshopsData::submissionReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, failure);
    m_stub.script(kApis, kQuiz, answer);
    QuizSubmissionProvider provider;
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    QuizAnswers answers;
    answers.set(u"q1"_s, u"A"_s);
    QCOMPARE(QCoro::waitFor(provider.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)), accepted);
    QCOMPARE(provider.failureMessage(), failure);
    QVERIFY(!provider.isSubmitting());
    // Two changes are expected for an accepted and for a refused submission alike: one when it
    // starts and one when it ends.
    QCOMPARE(changed.count(), 2);
}

void TstWorkshopsData::secondPressWhileSubmitting()
{
    // Slow enough for the second press to come while the first submission is still unanswered.
    m_stub.script(kApis, kQuiz, delayed(reply(uR"({"status": 200})"_s), 300), 1);
    QuizSubmissionProvider provider;
    QuizAnswers answers;
    answers.set(u"q1"_s, u"A"_s);
    QCoro::Task<bool> first = provider.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s);
    QTRY_COMPARE(m_stub.requestsTo(kApis, kQuiz).size(), 1);
    // Not taken, and not the first one's acceptance either: the page would go on twice.
    QVERIFY(!QCoro::waitFor(provider.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)));
    // Turning the second press away must not end the first one's submitting state.
    QVERIFY(provider.isSubmitting());
    QVERIFY(QCoro::waitFor(std::move(first)));
    QVERIFY(!provider.isSubmitting());
    QCOMPARE(m_stub.requestsTo(kApis, kQuiz).size(), 1);
}

// Covers failures where no answer comes from the server: first with no student, so that nothing is
// sent, then with a connection that is refused.
void TstWorkshopsData::submissionWithoutStudent()
{
    setPrefs({});
    QuizSubmissionProvider provider;
    QuizAnswers answers;
    answers.set(u"q1"_s, u"A"_s);
    QVERIFY(!QCoro::waitFor(provider.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)));
    QVERIFY(m_stub.requests().isEmpty());
    QCOMPARE(provider.failureMessage(), kNotSubmitted);

    // A lost connection: where the app frame's popup tells of it, nothing more is said; where
    // nothing showed, the page must.
    signIn();
    qputenv("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
    // Built while the closed port is set, so it keeps that address after the environment is put
    // back on the next line.
    QuizSubmissionProvider offline;
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    QVERIFY(!QCoro::waitFor(offline.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)));
    QCOMPARE(offline.failureMessage(), kNotSubmitted);
    // The connection lives as long as this object. ApiEvents is shared by the whole process, so
    // without a local context the handler would go on accepting reports in later tests.
    QObject popup;
    QObject::connect(&ApiEvents::instance(), &ApiEvents::reported, &popup, [](ApiReport* report) {
        report->accept();
        report->close();
    });
    QVERIFY(!QCoro::waitFor(offline.submitQuizAnswers(u"Quiz"_s, u"Post"_s, answers, u"41"_s)));
    // The same provider held the general message a moment ago, so this also shows that a new
    // attempt clears the old one.
    QCOMPARE(offline.failureMessage(), QString());
}

// Supplies main() with a core application only: the coroutines, timers and network need an event
// loop but no display.
QTEST_GUILESS_MAIN(TstWorkshopsData)
#include "tst_workshops_data.moc"
