/*
 * Drives a resume provider against a local stub of the backend and checks two sides of it: the
 * requests the stub recorded and the state the provider holds afterwards. One stub serves the
 * whole run; before each test its scripts and recorded requests are cleared and the standard
 * answers put back. A test signs in and scripts its special answers first, then makes the
 * provider, because loading begins at that point and uses whatever is in place. The table-driven
 * tests take rows from a matching data function, where an empty or null expected value often
 * stands for "nothing changed" or "nothing sent".
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "resume_support.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using namespace ResumeSupport;

namespace {

// Used together with kApis to script answers and to look up recorded requests, so the traffic for
// the record and for the option lists is counted separately.
const auto kProfileCase = u"get_profile_case"_s;
const auto kFormOptions = u"get_form_options"_s;

// A record with nothing loaded, as JSON; `resumes` adds the empty list a successful load brings.
QJsonObject defaults(bool resumes)
{
    // The neighbouring raw literals join into one string before the suffix on the last piece
    // applies, so the JSON is complete only when the pieces are read together.
    QJsonObject record
        = json(uR"({"name": "", "email": "", "linkedinUrl": "", "bio": "", "profilePic": "", "countryCode": "",)"
               uR"( "cityCode": "", "contactNumber": "", "extension": "", "address": "",)"
               uR"( "education": [], "experience": [], "skills": [], "extraCurricular": []})"_s);
    // A missing key and an empty list compare as different, which lets a test tell a record that
    // was loaded from one that was reset.
    if (resumes)
        record.insert(u"resumes"_s, QJsonArray());
    return record;
}

// The defaults of a loaded record with `values` in place.
QJsonObject loaded(const QString& values)
{
    // Replacement works on top-level keys: {"cityCode": 42} changes that one value, while a list
    // given here takes the place of the whole default list.
    QJsonObject record = defaults(true);
    const QJsonObject changes = json(values);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The message is pasted in as JSON source, not quoted as text. A caller that wants a string passes
// the quotes too: "saved" with its quotes gives {"status": "success", "message": "saved"}.
StubAnswer success(const QString& message)
{
    return StubAnswer::raw((uR"({"status": "success", "message": )"_s + message + u'}').toUtf8());
}

// Names come back in the order they were sent, with repeats kept, so comparing with a list also
// catches an extra, missing or moved parameter.
QStringList queryNames(const RecordedRequest& request)
{
    QStringList names;
    for (const auto& item : request.query.queryItems(QUrl::FullyDecoded))
        names << item.first;
    return names;
}

QStringList titles(const QList<FormOptionItem>& items)
{
    QStringList out;
    for (const FormOptionItem& item : items)
        out << item.title();
    return out;
}

}

// Qt Test finds the private slots by name: one ending in _data fills the table for the slot
// without that ending, which then runs once per row. A new test must be declared among these slots
// to be run.
class TstResumeRecord final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recordReplies_data();
    void recordReplies();
    void recordRequest_data();
    void recordRequest();
    void optionReplies_data();
    void optionReplies();
    void optionRequests_data();
    void optionRequests();
    void optionsLoadEachWithItsFlag();
    void convertDriveUrl_data();
    void convertDriveUrl();
    void updateFieldAndReset();
    void twoLoadsSendOneRequest();
    void logoutDropsTheReplyOfALoadUnderWay();

private:
    // A provider whose start-up loads have all ended.
    std::unique_ptr<ResumeBuilderProvider> makeProvider();

    // Lives as long as the test object, so its address can be put in the environment once. Scripts
    // and recorded requests would carry over between tests and rows if init did not clear them.
    BackendStub m_stub;
};

void TstResumeRecord::initTestCase()
{
    LogCapture::install();
    // Removes the whole directory around the preference file, so that nothing stored by an earlier
    // run can influence this one.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    // Must succeed before the address is read below. A failure here makes Qt Test skip the test
    // functions, which could not reach a backend anyway.
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Far above the longest delay scripted here (500), so a late answer is still received as an
    // answer and not turned into a timeout.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
}

// Runs before each data row as well as each plain test. The standard backend goes in after the
// clearing, so that its answers are not wiped; tests then override single answers on top of it.
void TstResumeRecord::init()
{
    signOut();
    m_stub.clearScripts();
    m_stub.clearRequests();
    installResumeBackend(m_stub);
    LogCapture::clear();
}

// Also runs after a failed check, which returns early from the test, so the login does not leak
// into the next one.
void TstResumeRecord::cleanup()
{
    signOut();
}

// Sign-in, settings and scripted answers have to be in place before this call. When it returns,
// the start-up request for the record has already been made, so later counts start from one.
std::unique_ptr<ResumeBuilderProvider> TstResumeRecord::makeProvider()
{
    auto provider = std::make_unique<ResumeBuilderProvider>();
    waitUntilLoaded(*provider);
    return provider;
}

// The first rows are replies that are accepted and replace the record; the later ones are refused
// and expect an empty object.
void TstResumeRecord::recordReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QJsonObject>("expected"); // empty: the record stays as it was

    // The file is sent byte for byte, so this row covers reading a complete reply as it would
    // arrive.
    QFile full(fixturePath(u"vle_apis.php/get_profile_case.json"_s));
    QVERIFY(full.open(QIODevice::ReadOnly));
    // The comparison is strict about types: the id 31 is a number and "12" is text, contactNumber
    // is a number and extension an empty text. The order of keys does not matter.
    QTest::newRow("the whole record") << StubAnswer::raw(full.readAll())
                                      << loaded(
                                             uR"({"name": "Amara Okafor",)"
                                             uR"( "linkedinUrl": "https://profiles.example/in/amara-okafor",)"
                                             uR"( "bio": "Final-year computer science student.",)"
                                             uR"( "profilePic": "https://lh3.googleusercontent.com/d/1Qx_Pic-42",)"
                                             uR"( "countryCode": "+92", "cityCode": "300", "contactNumber": 1234567,)"
                                             uR"( "extension": "", "address": "14 Harbour Lane, Velmora",)"
                                             uR"( "email": "amara@velmora.example",)"
                                             uR"( "education": [{"id": 31, "school": "Velmora College",)"
                                             uR"(   "program": "BS Computer Science", "status": "Enrolled",)"
                                             uR"(   "educationStartDate": "2021-09-01",)"
                                             uR"(   "educationEndDate": "2025-06-30", "currently_enrolled": "1"}],)"
                                             uR"( "experience": [{"id": "12", "company": "Harbour Labs",)"
                                             uR"(   "department": "Internship", "designation": "Test intern",)"
                                             uR"(   "jobStartDate": "2023-06-01", "jobEndDate": "2023-08-31",)"
                                             uR"(   "currentlyPresent": "0", "summary": "Built test tools."}],)"
                                             uR"( "skills": [{"id": "17", "skillName": "Technical / Hard Skills",)"
                                             uR"(   "custom": "C++", "skillSub": "", "customSub": "",)"
                                             uR"(   "skillLevel": "Advanced"}],)"
                                             uR"( "extraCurricular": [{"id": "5", "activity": "Debating",)"
                                             uR"(   "organization_club": "Velmora Debate Society",)"
                                             uR"(   "description": "Captain"}],)"
                                             uR"( "resumes": [{"resumeType": "career",)"
                                             uR"(   "pdf": "https://portal.velmora.example/resumes/r1.pdf",)"
                                             uR"(   "updatedAt": "2025-01-10 09:30:00"}]})"_s);
    // Still counts as a successful load: the record is replaced by the defaults and gains its
    // empty resumes list.
    QTest::newRow("success without message") << StubAnswer::raw(R"({"status": "success"})") << defaults(true);
    QTest::newRow("nulls are empty texts and lists")
        << success(uR"({"profile": null, "contacts": {"countryCode": null, "cityCode": null},)"
                   uR"( "address": {"address": null}, "education": null, "resume": null})"_s)
        << defaults(true);
    // 3001234567 does not fit a signed 32-bit integer (largest value 2147483647), so the row would
    // fail if the number passed through one. The boolean bio is likewise not turned into text.
    QTest::newRow("numbers and flags stay what they are")
        << success(
               uR"({"profile": {"name": "Bo", "bio": true}, "contacts": {"contactNumber": 3001234567, "cityCode": 42}})"_s)
        << loaded(uR"({"name": "Bo", "bio": true, "contactNumber": 3001234567, "cityCode": 42})"_s);
    // The id Zz_9-a is taken from the link and put behind the image host, the same conversion that
    // convertDriveUrl tests directly.
    QTest::newRow("a share link as photo")
        << success(uR"({"profile": {"profilePic": "https://drive.google.com/open?id=Zz_9-a"}})"_s)
        << loaded(uR"({"profilePic": "https://lh3.googleusercontent.com/d/Zz_9-a"})"_s);
    QTest::newRow("another photo address") << success(uR"({"profile": {"profilePic": "https://img.example/a.png"}})"_s)
                                           << loaded(uR"({"profilePic": "https://img.example/a.png"})"_s);

    // Replies that do not read leave what the student has, including what was typed since.
    QTest::newRow("SUCCESS in capitals") << StubAnswer::raw(R"({"status": "SUCCESS", "message": {}})") << QJsonObject();
    // The record needs the text "success"; the number 200 is what the option lists expect instead.
    QTest::newRow("status 200") << StubAnswer::raw(R"({"status": 200, "message": {}})") << QJsonObject();
    QTest::newRow("empty reply") << StubAnswer::raw("{}") << QJsonObject();
    // One bad entry refuses the whole reply: the valid skill with id 1 is not taken over either.
    QTest::newRow("an entry that is not a map")
        << success(uR"({"skills": [{"id": "1"}, "Leadership"]})"_s) << QJsonObject();
    QTest::newRow("a list that is not a list") << success(uR"({"education": {"id": 1}})"_s) << QJsonObject();
    QTest::newRow("a photo that is not text") << success(uR"({"profile": {"profilePic": 7}})"_s) << QJsonObject();
    QTest::newRow("a profile that is not a map") << success(uR"({"profile": "Amara"})"_s) << QJsonObject();
    QTest::newRow("a message that is not a map") << success(uR"("saved")"_s) << QJsonObject();
    QTest::newRow("body status 401") << StubAnswer::raw(R"({"status": 401, "message": "Unauthorized"})")
                                     << QJsonObject();
    // The body alone would be accepted, so this row shows that the HTTP status counts as well.
    QTest::newRow("HTTP 500") << StubAnswer::raw(R"({"status": "success", "message": {}})", 500) << QJsonObject();
    QTest::newRow("not JSON") << StubAnswer::raw("<html>busy</html>", 200, "text/html") << QJsonObject();
    QTest::newRow("connection dropped") << StubAnswer::dropped() << QJsonObject();
}

// Loads once with the standard answer, edits the record, then reloads with the row's answer. The
// edit is what makes a kept record distinguishable from a replaced one.
void TstResumeRecord::recordReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QJsonObject, expected);
    signIn();
    auto provider = makeProvider();
    // No reply contains this key. It has to survive a refused reply and be gone after an accepted
    // one, since the expected records do not list it.
    provider->updateField(u"draft"_s, QJsonValue(u"typed after the first load"_s));
    const QJsonObject before = provider->resumeData()->toJson();
    // The key comes with a successful load, so this makes sure the row starts from a loaded record
    // and not from the bare defaults.
    QVERIFY(before.contains(u"resumes"_s));

    // The network layer sends a request once more when its connection closes without an answer.
    m_stub.script(kApis, kProfileCase, answer, answer.dropConnection ? 2 : 1);
    // Created after the edit above, so the signal of updateField is not part of the count.
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider->reloadResumeData());
    QVERIFY(!provider->isLoading());
    QCOMPARE(changed.count(), 2); // loading, then loaded or not
    QCOMPARE(provider->resumeData()->toJson(), expected.isEmpty() ? before : expected);
}

// An optional without a value means that nothing is stored for it, which differs from a stored
// empty text.
void TstResumeRecord::recordRequest_data()
{
    QTest::addColumn<std::optional<QString>>("record");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<QString>("stdId");
    QTest::addColumn<QString>("authToken");
    QTest::newRow("signed in") << std::optional(kRecord) << std::optional(kToken) << u"10452"_s << kToken;
    // The id is a JSON number here but goes out as the same text, 10452, as in the row before.
    QTest::newRow("numeric student id") << std::optional(uR"({"student_id": 10452})"_s) << std::optional(kToken)
                                        << u"10452"_s << kToken;
    // The record is still requested, with an empty std_id. The option lists behave differently:
    // without a student id they send nothing.
    QTest::newRow("record without student id")
        << std::optional(uR"({"name": "Amara"})"_s) << std::optional(kToken) << QString() << kToken;
    QTest::newRow("record not JSON") << std::optional(u"{nope"_s) << std::optional<QString>() << QString() << QString();
    QTest::newRow("signed out") << std::optional<QString>() << std::optional<QString>() << QString() << QString();
}

void TstResumeRecord::recordRequest()
{
    QFETCH(std::optional<QString>, record);
    QFETCH(std::optional<QString>, token);
    QFETCH(QString, stdId);
    QFETCH(QString, authToken);
    signIn(record, token);
    auto provider = makeProvider();
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, kProfileCase);
    // A wrong count ends the test here, before sent[0] is used on a list that might be empty.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, u"GET"_s);
    QCOMPARE(queryNames(sent[0]), (QStringList { u"std_id"_s, u"auth_token"_s, u"what_data"_s }));
    // A null and an empty QString compare equal, so this check alone would not notice a missing
    // parameter; the comparison of names above does.
    QCOMPARE(sent[0].value(u"std_id"_s), stdId);
    QCOMPARE(sent[0].value(u"auth_token"_s), authToken);
}

// A refused reply and a valid empty list both end as no titles, so the rows for refused replies
// carry an entry where they can: had the reply been accepted, "A" would show up.
void TstResumeRecord::optionReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("list") << StubAnswer::json(fixture(u"form_options/institute.json"_s))
                          << QStringList { u"Velmora College"_s, u"Harbour Board"_s };
    // A numeric title becomes the text 2019, and an entry without a title is kept with an empty
    // one, so two entries come out. The ids may be text or number.
    QTest::newRow("titles as text") << StubAnswer::raw(
        R"({"status": 200, "data": [{"id": "x", "title": 2019}, {"id": 7}]})")
                                    << QStringList { u"2019"_s, QString() };
    QTest::newRow("empty list") << StubAnswer::raw(R"({"status": 200, "data": []})") << QStringList();
    // The status must be the number 200; the same digits as text are refused.
    QTest::newRow("status as text") << StubAnswer::raw(R"({"status": "200", "data": [{"title": "A"}]})")
                                    << QStringList();
    QTest::newRow("data not a list") << StubAnswer::raw(R"({"status": 200, "data": {"title": "A"}})") << QStringList();
    // As with the record, one bad entry costs the whole list, including the valid "A".
    QTest::newRow("an entry not a map") << StubAnswer::raw(R"({"status": 200, "data": [{"title": "A"}, "B"]})")
                                        << QStringList();
    QTest::newRow("no status") << StubAnswer::raw(R"({"data": [{"title": "A"}]})") << QStringList();
    QTest::newRow("HTTP 500") << StubAnswer::raw(R"({"status": 200, "data": [{"title": "A"}]})", 500) << QStringList();
    QTest::newRow("connection dropped") << StubAnswer::dropped() << QStringList();
}

void TstResumeRecord::optionReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QStringList, titles);
    signIn();
    // The four loads run at once: only the institutes get this row's answer.
    m_stub.setHandler(kApis, kFormOptions, [answer](const RecordedRequest& r) {
        // Choosing by type keeps the result independent of the order in which the requests arrive.
        // The answer is captured by copy because the handler stays in the stub after this function
        // has returned.
        return r.value(u"type"_s) == u"institute"
            ? answer
            : StubAnswer::json(fixture(u"form_options/"_s + r.value(u"type"_s) + u".json"_s));
    });
    auto provider = makeProvider();
    // The leading :: is needed because the fetched column titles hides the helper function of the
    // same name.
    QCOMPARE(::titles(provider->getOptions(u"institute"_s)), titles);
    // A refused institute list must not affect the lists loaded beside it.
    QCOMPARE(::titles(provider->getOptions(u"experience"_s)),
        (QStringList { u"Internship"_s, u"Part-time"_s, u"Full-time"_s }));
    QCOMPARE(provider->getOptions(u"unknown"_s).size(), 0);
}

void TstResumeRecord::optionRequests_data()
{
    QTest::addColumn<std::optional<QString>>("record");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<QByteArray>("placeholder"); // the setting's value; empty: the built one
    // Null and empty differ here: the test asks isNull, so a row that expects silence must use
    // QString() and not an empty literal.
    QTest::addColumn<QString>("sentToken"); // null: nothing is sent
    QTest::newRow("signed in") << std::optional(kRecord) << std::optional(kToken) << QByteArray() << kToken;
    QTest::newRow("no token: the placeholder")
        << std::optional(kRecord) << std::optional<QString>() << QByteArray() << u"000"_s;
    // A stored but empty token is treated like a missing one, so the placeholder goes out instead
    // of an empty auth_token.
    QTest::newRow("empty token: the placeholder")
        << std::optional(kRecord) << std::optional(QString()) << QByteArray() << u"000"_s;
    QTest::newRow("the placeholder is a setting")
        << std::optional(kRecord) << std::optional<QString>() << QByteArray("731") << u"731"_s;
    // A valid token is not enough: the student id comes from the login record, and without it no
    // list is requested.
    QTest::newRow("no login record") << std::optional<QString>() << std::optional(kToken) << QByteArray() << QString();
    QTest::newRow("record not JSON") << std::optional(u"[1]"_s) << std::optional(kToken) << QByteArray() << QString();
    QTest::newRow("record without student id")
        << std::optional(uR"({"name": "Amara"})"_s) << std::optional(kToken) << QByteArray() << QString();
    QTest::newRow("student id empty: nobody")
        << std::optional(uR"({"student_id": ""})"_s) << std::optional(kToken) << QByteArray() << QString();
}

void TstResumeRecord::optionRequests()
{
    QFETCH(std::optional<QString>, record);
    QFETCH(std::optional<QString>, token);
    QFETCH(QByteArray, placeholder);
    QFETCH(QString, sentToken);
    // Declared at function level so that the setting stays in force through the provider's loads
    // and up to the end of the test, early return included.
    std::optional<ScopedEnv> setting;
    if (!placeholder.isEmpty())
        setting.emplace("VELMORA_RESUME_OPTIONS_AUTH_TOKEN", placeholder);
    signIn(record, token);
    auto provider = makeProvider();
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, kFormOptions);
    if (sentToken.isNull()) {
        QCOMPARE(sent.size(), 0);
        for (const QString& type : kOptionTypes) {
            // The types are present with empty lists even though nothing was requested, so a
            // caller that looks one up finds an entry.
            QVERIFY(provider->formOptions().contains(type));
            QCOMPARE(provider->getOptions(type).size(), 0);
        }
        return;
    }
    QCOMPARE(sent.size(), 4);
    QStringList types;
    for (const RecordedRequest& r : sent) {
        QCOMPARE(queryNames(r), (QStringList { u"std_id"_s, u"what_data"_s, u"auth_token"_s, u"type"_s }));
        QCOMPARE(r.value(u"std_id"_s), u"10452"_s);
        QCOMPARE(r.value(u"auth_token"_s), sentToken);
        types << r.value(u"type"_s);
    }
    // The requests run side by side and may arrive in varying order, so both lists are sorted
    // before they are compared. Four requests with four matching types also rules out one type
    // being asked for twice.
    types.sort();
    QStringList expected = kOptionTypes;
    expected.sort();
    QCOMPARE(types, expected);
    QCOMPARE(provider->getOptions(u"qualification"_s).size(), 2);
}

// Holds one list back while the others answer at once, to show that a finished list does not clear
// the flag of one still loading.
void TstResumeRecord::optionsLoadEachWithItsFlag()
{
    signIn();
    m_stub.setHandler(kApis, kFormOptions, [](const RecordedRequest& r) {
        const StubAnswer answer = StubAnswer::json(fixture(u"form_options/"_s + r.value(u"type"_s) + u".json"_s));
        return r.value(u"type"_s) == u"result_status" ? delayed(answer, 400) : answer;
    });
    // Not made with makeProvider, which would wait until the loads have ended and leave no flag to
    // observe.
    ResumeBuilderProvider provider;
    // The returned task is not needed: a QCoro coroutine starts running when called and goes on
    // after its task object is gone, so the flags can be read right away.
    provider.ensureLoaded();
    QVERIFY(provider.isOptionsLoading(u"result_status"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isOptionsLoading(u"institute"_s), 10000);
    // The institutes have arrived while this answer is still being held back, so its flag must
    // still be set and its list empty.
    QVERIFY(provider.isOptionsLoading(u"result_status"_s));
    QCOMPARE(provider.getOptions(u"result_status"_s).size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isOptionsLoading(u"result_status"_s), 10000);
    QCOMPARE(::titles(provider.getOptions(u"result_status"_s)), (QStringList { u"Enrolled"_s, u"Completed"_s }));
}

// The first columns are the address and the two host settings. Addresses that do not match are
// expected back unchanged, not emptied.
void TstResumeRecord::convertDriveUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("sharingHost"); // empty: the built settings
    QTest::addColumn<QByteArray>("imageHost");
    QTest::addColumn<QString>("expected");
    const QByteArray none;
    QTest::newRow("empty") << QString() << none << none << QString();
    // The id is the part after /file/d/ up to the next slash: 1AbC-x_9. The rest of the path and
    // the query are dropped.
    QTest::newRow("file link") << u"https://drive.google.com/file/d/1AbC-x_9/view?usp=sharing"_s << none << none
                               << u"https://lh3.googleusercontent.com/d/1AbC-x_9"_s;
    // Here the id ends at the &, so authuser does not become part of it.
    QTest::newRow("id parameter") << u"https://drive.google.com/open?id=1AbC-x_9&authuser=0"_s << none << none
                                  << u"https://lh3.googleusercontent.com/d/1AbC-x_9"_s;
    QTest::newRow("the host without either form") << u"https://drive.google.com/drive/folders/1AbC"_s << none << none
                                                  << u"https://drive.google.com/drive/folders/1AbC"_s;
    QTest::newRow("the form on another host")
        << u"https://img.example/file/d/1AbC/view"_s << none << none << u"https://img.example/file/d/1AbC/view"_s;
    QTest::newRow("no id after the form")
        << u"https://drive.google.com/file/d/"_s << none << none << u"https://drive.google.com/file/d/"_s;
    // The result uses https although the link came with http, and the image host is taken over
    // together with its port.
    QTest::newRow("hosts are settings") << u"http://files.test/file/d/77/view"_s << QByteArray("files.test")
                                        << QByteArray("127.0.0.1:9") << u"https://127.0.0.1:9/d/77"_s;
    // The setting replaces the built host rather than adding to it: once files.test is set, a link
    // to the built host is left alone.
    QTest::newRow("the built host with other settings")
        << u"https://drive.google.com/file/d/77/view"_s << QByteArray("files.test") << QByteArray("127.0.0.1:9")
        << u"https://drive.google.com/file/d/77/view"_s;
}

void TstResumeRecord::convertDriveUrl()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, sharingHost);
    QFETCH(QByteArray, imageHost);
    QFETCH(QString, expected);
    std::optional<ScopedEnv> sharing;
    std::optional<ScopedEnv> image;
    // The sharing host decides for both, so a row has to give either both hosts or neither.
    if (!sharingHost.isEmpty()) {
        sharing.emplace("VELMORA_FILE_SHARING_HOST", sharingHost);
        image.emplace("VELMORA_FILE_SHARING_IMAGE_HOST", imageHost);
    }
    QCOMPARE(ResumeBuilderProvider::convertDriveUrl(url), expected);
}

void TstResumeRecord::updateFieldAndReset()
{
    signIn();
    auto provider = makeProvider();
    // Started after the first load, so the counts below are two for the edits and one more for the
    // reset.
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    provider->updateField(u"bio"_s, QJsonValue(u"Edited"_s));
    provider->updateField(u"draftNote"_s, QJsonValue(u"New key"_s));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(provider->resumeData()->text(u"bio"_s), u"Edited"_s);
    // An unknown key is accepted and added behind the existing ones; the record keeps insertion
    // order, as an alphabetical one would not put draftNote last.
    QCOMPARE(provider->resumeData()->keys().last(), u"draftNote"_s);

    // Holding the old record keeps its memory in use, so the new one cannot get the same address
    // and the pointer comparison below is meaningful.
    const std::shared_ptr<ResumeRecord> before = provider->resumeData();
    provider->reset();
    QCOMPARE(changed.count(), 3);
    QVERIFY(!provider->isLoading());
    QCOMPARE(provider->resumeData()->toJson(), defaults(false));
    QVERIFY(!provider->resumeData()->contains(u"resumes"_s));
    QVERIFY(provider->resumeData() != before); // a holder of the old record does not edit the new one
    // A reset clears the student's record but leaves the option lists loaded.
    QCOMPARE(
        ::titles(provider->getOptions(u"institute"_s)), (QStringList { u"Velmora College"_s, u"Harbour Board"_s }));
    QCOMPARE(provider->formOptions().size(), 4);
    QCOMPARE(m_stub.requestsTo(kApis, kProfileCase).size(), 1); // reset asks for nothing
}

void TstResumeRecord::twoLoadsSendOneRequest()
{
    // The provider's first use and the wizard's load at its first frame: one request, one
    // replacement, and the flag stays set until it has come.
    signIn();
    // The delay keeps the first load open while the second call is made; without it the two might
    // not overlap.
    m_stub.script(kApis, kProfileCase, delayed(success(uR"({"profile": {"name": "Amara"}})"_s), 300), 1);
    ResumeBuilderProvider provider;
    provider.ensureLoaded();
    QVERIFY(provider.isLoading());
    QCoro::Task<> wizard = provider.ensureLoaded();
    QVERIFY(provider.isLoading());
    // The task is moved because it cannot be copied. Waiting on the second call is enough to see
    // the shared request finish.
    QCoro::waitFor(std::move(wizard));
    QVERIFY(!provider.isLoading());
    QCOMPARE(provider.resumeData()->text(u"name"_s), u"Amara"_s);
    QCOMPARE(m_stub.requestsTo(kApis, kProfileCase).size(), 1);

    // What the student types now stays: no second reply comes to replace it.
    provider.updateField(u"name"_s, QJsonValue(u"Amara O."_s));
    // Joining applies only while a load is under way. This one has ended, so the count goes from
    // one to two.
    QCoro::waitFor(provider.ensureLoaded()); // a later call is a load of its own
    QCOMPARE(m_stub.requestsTo(kApis, kProfileCase).size(), 2);
}

void TstResumeRecord::logoutDropsTheReplyOfALoadUnderWay()
{
    signIn();
    // The registry's provider, reset by the real logout; its option lists come late.
    m_stub.setHandler(kApis, kFormOptions, [](const RecordedRequest& r) {
        return delayed(StubAnswer::json(fixture(u"form_options/"_s + r.value(u"type"_s) + u".json"_s)), 500);
    });
    // The logout resets the providers held by the registry, so a local provider as in the other
    // tests would not be reached by it.
    ResumeBuilderProvider& provider = AppProvider::registry().of<ResumeBuilderProvider>();
    QCoro::waitFor(provider.ensureLoaded());
    QCOMPARE(provider.resumeData()->text(u"name"_s), u"Amara Okafor"_s);
    // The task above ended with the record and did not wait for the lists, which the test needs
    // still loading at logout.
    QVERIFY(provider.isOptionsLoading(u"institute"_s));

    m_stub.script(kApis, kProfileCase, delayed(success(uR"({"profile": {"name": "Amara Okafor"}})"_s), 300), 1);
    QCoro::Task<> pending = provider.ensureLoaded();
    // Waits until the stub has received the second request, so that the logout falls between
    // request and reply and not before the sending.
    QTRY_COMPARE(m_stub.requestsTo(kApis, kProfileCase).size(), 2);
    AppProvider::clearAllProviders();
    signOut();
    // The flag drops at the logout itself, not when the outstanding reply arrives.
    QVERIFY(!provider.isLoading());
    QCOMPARE(provider.resumeData()->toJson(), defaults(false));

    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    // The task still has to finish although its reply is dropped; a caller waiting on it must not
    // hang. The name in that reply would show up in the comparison below.
    QCoro::waitFor(std::move(pending));
    QCOMPARE(provider.resumeData()->toJson(), defaults(false));
    QVERIFY(!provider.isLoading());
    // The option lists are no student's: their replies are kept.
    QTRY_VERIFY_WITH_TIMEOUT(!provider.isOptionsLoading(u"institute"_s), 10000);
    QCOMPARE(::titles(provider.getOptions(u"institute"_s)), (QStringList { u"Velmora College"_s, u"Harbour Board"_s }));
    QCOMPARE(provider.resumeData()->toJson(), defaults(false));
    // Set as a lower bound because the lists finish separately and their signals are not counted
    // exactly here.
    QVERIFY(changed.count() >= 1);

    // The next student's load is not held back by the old one.
    signIn(uR"({"student_id": "20001"})"_s, u"tok-b"_s);
    // A different name and student id show that both the reply and the request belong to the new
    // login and not to the one before.
    m_stub.script(kApis, kProfileCase, success(uR"({"profile": {"name": "Bo Lindqvist"}})"_s), 1);
    QCoro::waitFor(provider.ensureLoaded());
    QCOMPARE(provider.resumeData()->text(u"name"_s), u"Bo Lindqvist"_s);
    QCOMPARE(m_stub.requestsTo(kApis, kProfileCase).last().value(u"std_id"_s), u"20001"_s);
}

// Supplies main with an application object, which the event loop behind the waits depends on. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TstResumeRecord)
#include "tst_resume_record.moc"
