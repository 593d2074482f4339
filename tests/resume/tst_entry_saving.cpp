/*
 * Checks how entries of four kinds are saved and deleted, by running their providers against a
 * local stub and looking at the requests it recorded, the entries, the messages and the log. A
 * table of kinds supplies most data rows, so one test body covers the kinds and their differences.
 * init() puts the stub back to its default answers; a test then scripts or handles the answers it
 * needs, runs one save or delete to its end, and compares. The stub and the registry's resume
 * record are shared by the tests, so request counts hold only from the last clearRequests().
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "core/data/stored_student_id.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/provider_registry.h"
#include "resume_support.h"

using namespace Qt::StringLiterals;
using namespace ResumeSupport;

namespace {

// One row a kind: what the tests need to know of each.
struct Kind {
    // Used in the data rows and to look the kind up again; withoutStudentId_data() also builds a
    // log prefix from it.
    QString name;
    // The what_data value of the request. The stub picks its answer by it, and the tests filter
    // the recorded requests by it.
    QString whatData;
    // The list's key in the resume record, which also selects the provider. For activities it
    // differs from the name: "extraCurricular".
    QString recordKey;
    QString contentField; // a request field that carries what the student typed
    QString contentKey; // the entry key it is read from
    // The message expected when a save is refused and the reply has no message of its own.
    QString failureText;
    bool lenient; // skills and activities: blank inserts skipped, 409 retried, deletes judged by message too
};

// A kind added here joins the tables that loop over the list. The rows of fieldOrder_data() and
// diagnostics_data(), and some in other tables, are written by hand and need their own additions.
const QList<Kind> kKinds {
    { u"education"_s, u"insert_education_post"_s, u"education"_s, u"school"_s, u"school"_s,
        u"Failed to save education entry."_s, false },
    { u"experience"_s, u"insert_experience_post"_s, u"experience"_s, u"company"_s, u"company"_s,
        u"Failed to save experience entry."_s, false },
    { u"skills"_s, u"insert_skills_post"_s, u"skills"_s, u"skill_name"_s, u"skillName"_s,
        u"Failed to save skill entry."_s, true },
    { u"activities"_s, u"insert_extra_curricular_post"_s, u"extraCurricular"_s, u"activity"_s, u"activity"_s,
        u"Failed to save activity entry."_s, true },
};

// The reference points into the constant list above and stays valid for the whole run.
const Kind& kindNamed(const QString& name)
{
    for (const Kind& kind : kKinds)
        if (kind.name == name)
            return kind;
    // A misspelt kind in a data row ends the run at once instead of testing the wrong provider. As
    // qFatal() doesn't return, no value is needed after it.
    qFatal("no kind %s", qPrintable(name));
}

// Gives a fresh provider, so no message or loading state is carried over from another test. The
// name is first turned into the record key: "activities" becomes "extraCurricular".
std::unique_ptr<ResumeEntryProvider> makeProvider(const QString& kind)
{
    return makeEntryProvider(kindNamed(kind).recordKey);
}

// An entry of the kind with something typed in it, and the given fields.
ResumeEntryPtr entryOf(const Kind& kind, const QString& typed, const QJsonObject& fields = {})
{
    // The typed text goes in last and so wins over the same key in the given fields.
    QJsonObject all = fields;
    all.insert(kind.contentKey, typed);
    return ResumeEntry::create(all);
}

// A list value that is no object becomes an empty object, and with that a blank entry.
ResumeEntryList entriesOf(const QJsonArray& list)
{
    ResumeEntryList entries;
    for (const QJsonValue value : list)
        entries << ResumeEntry::create(value.toObject());
    return entries;
}

// The messages of the tests end in "*" where only their beginning is fixed.
bool messageMatches(const QString& actual, const QString& expected)
{
    // For "An error occurred: *" the star is cut off and the rest must be the beginning of the
    // actual text. Without a star the whole text must be equal, so an empty expectation demands an
    // empty message.
    return expected.endsWith(u'*') ? actual.startsWith(expected.chopped(1)) : actual == expected;
}

// Queues `answer` for the next request of `whatData`. The network layer sends a request once more
// when its connection closes without an answer, so a dropped connection is queued for both.
int scriptOnce(BackendStub& stub, const QString& whatData, const StubAnswer& answer)
{
    // The returned number is also what the callers expect to find recorded: 2 requests for a
    // dropped connection, 1 otherwise. With only one drop queued, the repeated request would get
    // the default answer.
    const int attempts = answer.dropConnection ? 2 : 1;
    stub.script(kApis, whatData, answer, attempts);
    return attempts;
}

// Takes the JSON as text so that a row fixes its exact form, such as a status of 200 against
// "200". The status argument is the HTTP one and is independent of the status in the body.
StubAnswer body(const char* text, int status = 200)
{
    return StubAnswer::raw(text, status);
}

}

class TstEntrySaving final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void requestKind_data();
    void requestKind();
    void fieldOrder_data();
    void fieldOrder();
    void conflictRetry_data();
    void conflictRetry();
    void idWriteBack_data();
    void idWriteBack();
    void reloadWhenNoIdComesBack_data();
    void reloadWhenNoIdComesBack();
    void judging_data();
    void judging();
    void lastFailureToArriveStays_data();
    void lastFailureToArriveStays();
    void deletes_data();
    void deletes();
    void blankEntries_data();
    void blankEntries();
    void withoutStudentId_data();
    void withoutStudentId();
    void diagnostics_data();
    void diagnostics();

private:
    // The registry's record once its start-up load has ended.
    ResumeBuilderProvider& loadedRecord();

    // Listens from initTestCase() until the end. Its answers and recorded requests are reset in
    // init().
    BackendStub m_stub;
};

void TstEntrySaving::initTestCase()
{
    LogCapture::install();
    // Turns on every level of these log categories, without which the diagnostic lines that the
    // tests look for could be filtered out.
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Clears the folder of the preference file, so that no login from an earlier run is found.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    // Far above the 300 ms by which lastFailureToArriveStays() delays an answer, so that the delay
    // can't turn into a timeout.
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
}

// Answers left over from the last test go before the defaults are installed; judging() counts on a
// default success once its scripted answer is used up. Requests and log lines are cleared last, so
// the counts start at zero.
void TstEntrySaving::init()
{
    signIn();
    m_stub.clearScripts();
    installResumeBackend(m_stub);
    m_stub.clearRequests();
    LogCapture::clear();
}

void TstEntrySaving::cleanup()
{
    signOut();
}

// Forgets the requests recorded so far, including a test's own, so call it before the step to be
// counted. The record is the same object in all tests and may hold entries of an earlier one;
// callers therefore set the list they use with updateField().
ResumeBuilderProvider& TstEntrySaving::loadedRecord()
{
    ResumeBuilderProvider& provider = AppProvider::registry().of<ResumeBuilderProvider>();
    waitUntilLoaded(provider);
    // What its first load asked for is no part of a test.
    m_stub.clearRequests();
    return provider;
}

void TstEntrySaving::requestKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("idFields");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("id");
    for (const Kind& k : kKinds) {
        // Starts a row with its label and the kind, and returns it so that the remaining columns
        // can be streamed after the call.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(k.name), name) << k.name;
        };
        row("new") << QJsonObject() << u"insert"_s << QString();
        row("empty id") << json(uR"({"id": ""})"_s) << u"insert"_s << QString();
        row("null id") << json(uR"({"id": null})"_s) << u"insert"_s << QString();
        // An id of "0" means "not saved yet" and leads to an insert, but it is still sent as "0"
        // and not as an empty field.
        row("id 0") << json(uR"({"id": "0"})"_s) << u"insert"_s << u"0"_s;
        row("id 17") << json(uR"({"id": "17"})"_s) << u"update"_s << u"17"_s;
        // A number in the entry is sent as text and means the same as the text form.
        row("numeric id") << json(uR"({"id": 17})"_s) << u"update"_s << u"17"_s;
        // The lenient kinds trim the id before sending it; the other two send it with its spaces.
        // Both treat it as an existing id, hence an update.
        if (k.lenient)
            row("id with spaces") << json(uR"({"id": " 17 "})"_s) << u"update"_s << u"17"_s;
        else
            row("id with spaces") << json(uR"({"id": " 17 "})"_s) << u"update"_s << u" 17 "_s;
    }
    // Skills and activities also take the id from other keys, as text or as a number: 22 under
    // id_skill is sent as "22".
    QTest::newRow("skills: skill_id") << u"skills"_s << json(uR"({"skill_id": "21"})"_s) << u"update"_s << u"21"_s;
    QTest::newRow("skills: id_skill") << u"skills"_s << json(uR"({"id_skill": 22})"_s) << u"update"_s << u"22"_s;
    QTest::newRow("activities: activity_id")
        << u"activities"_s << json(uR"({"activity_id": "31"})"_s) << u"update"_s << u"31"_s;
    QTest::newRow("activities: extra_id")
        << u"activities"_s << json(uR"({"extra_id": 33})"_s) << u"update"_s << u"33"_s;
    // The counterpart: another kind's id key is ignored, so the entry counts as new.
    QTest::newRow("education: skill_id is no id")
        << u"education"_s << json(uR"({"skill_id": "21"})"_s) << u"insert"_s << QString();
}

// Saves one entry and expects exactly one request, whose types and id follow from the entry's id
// fields alone.
void TstEntrySaving::requestKind()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, idFields);
    QFETCH(QString, types);
    QFETCH(QString, id);
    const Kind& k = kindNamed(kind);
    auto provider = makeProvider(kind);
    QVERIFY(QCoro::waitFor(saveEntries(*provider, { entryOf(k, u"Typed"_s, idFields) })));
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, k.whatData);
    // Stops the test if nothing was sent, which keeps the index 0 below in range.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, u"POST"_s);
    QCOMPARE(sent[0].value(u"types"_s), types);
    QCOMPARE(sent[0].value(u"id"_s), id);
}

void TstEntrySaving::fieldOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("entry");
    // No value means that no token is stored, which differs from a stored empty one. The request
    // then still has the auth_token field, with nothing in it.
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<QStringList>("fields");
    // Declared with the column's exact type: QTest checks the type of what is streamed, and a
    // plain QString would not match an optional column.
    const std::optional<QString> token = kToken;
    const std::optional<QString> noToken;
    // Builds the five fields that open a request of any kind, in order. The rows below append the
    // kind's own fields.
    const auto head = [](const QString& what, const QString& sentToken, const QString& types, const QString& id) {
        return QStringList { u"what_data="_s + what, u"std_id=10452"_s, u"auth_token="_s + sentToken,
            u"types="_s + types, u"id="_s + id };
    };

    // The custom school replaces "Other", while the custom program is ignored because its flag is
    // false. startDate wins over educationStartDate, and the status "ENROLLED", compared without
    // regard to case, gives currently_enrolled=1 although the entry's own flag is "0".
    QTest::newRow("education: custom school, enrolled")
        << u"education"_s
        << json(uR"({"id": "", "school": "Other", "isCustomSchool": true, "customSchool": "Harbour Board",)"
                uR"( "program": "BS CS", "isCustomProgram": false, "customProgram": "not sent",)"
                uR"( "startDate": "2021-09-01", "educationStartDate": "2020-01-01",)"
                uR"( "educationEndDate": "2025-06-30", "status": "ENROLLED", "currentlyEnrolled": "0"})"_s)
        << token
        << head(u"insert_education_post"_s, kToken, u"insert"_s, QString())
            + QStringList { u"school=Harbour Board"_s, u"program=BS CS"_s, u"educationStartDate=2021-09-01"_s,
                  u"educationEndDate=2025-06-30"_s, u"currently_enrolled=1"_s };
    // With the flag set but no custom text, the plain school is sent. The text flag "1" is enough
    // for currently_enrolled=1 even though the status says "Completed". Missing fields are sent
    // empty, not left out.
    QTest::newRow("education: custom flag without its text, no token")
        << u"education"_s
        << json(uR"({"id": 31, "school": "Velmora College", "isCustomSchool": true, "status": "Completed",)"
                uR"( "currentlyEnrolled": "1"})"_s)
        << noToken
        << head(u"insert_education_post"_s, QString(), u"update"_s, u"31"_s)
            + QStringList { u"school=Velmora College"_s, u"program="_s, u"educationStartDate="_s,
                  u"educationEndDate="_s, u"currently_enrolled=1"_s };
    // The boolean currentlyWorking outweighs currentlyPresent "0", and a current job is sent
    // without an end date although the entry has two. The summary keeps its outer spaces.
    QTest::newRow("experience: working there now")
        << u"experience"_s
        << json(uR"({"id": "12", "company": "Harbour Labs", "department": "Other", "isCustomDepartment": true,)"
                uR"( "customDepartment": "Volunteer", "designation": "Lead", "startDate": "2022-01-01",)"
                uR"( "jobEndDate": "2023-01-01", "endDate": "Present", "currentlyWorking": true,)"
                uR"( "currentlyPresent": "0", "summary": " Ran the lab "})"_s)
        << token
        << head(u"insert_experience_post"_s, kToken, u"update"_s, u"12"_s)
            + QStringList { u"company=Harbour Labs"_s, u"department=Volunteer"_s, u"designation=Lead"_s,
                  u"jobStartDate=2022-01-01"_s, u"jobEndDate="_s, u"currently_present=1"_s,
                  u"summary= Ran the lab "_s };
    // Here the key with the job prefix wins for the start date, the reverse of education, where
    // startDate comes first. The end date falls back to endDate because jobEndDate is missing.
    QTest::newRow("experience: ended")
        << u"experience"_s
        << json(uR"({"company": "Dock Works", "department": "Internship", "isCustomDepartment": false,)"
                uR"( "customDepartment": "not sent", "jobStartDate": "2021-01-01", "startDate": "2000-01-01",)"
                uR"( "endDate": "2021-06-30", "currentlyPresent": "0"})"_s)
        << token
        << head(u"insert_experience_post"_s, kToken, u"insert"_s, QString())
            + QStringList { u"company=Dock Works"_s, u"department=Internship"_s, u"designation="_s,
                  u"jobStartDate=2021-01-01"_s, u"jobEndDate=2021-06-30"_s, u"currently_present=0"_s, u"summary="_s };
    // The text flag "1" alone marks the job as current, which again empties the end date.
    QTest::newRow("experience: present by its text flag")
        << u"experience"_s
        << json(uR"({"company": "Dock Works", "jobEndDate": "2024-01-01", "currentlyPresent": "1"})"_s) << token
        << head(u"insert_experience_post"_s, kToken, u"insert"_s, QString())
            + QStringList { u"company=Dock Works"_s, u"department="_s, u"designation="_s, u"jobStartDate="_s,
                  u"jobEndDate="_s, u"currently_present=1"_s, u"summary="_s };
    // Trimming depends on the field: id, category, custom and level lose their outer spaces, while
    // skill_sub and custom_sub keep them.
    QTest::newRow("skills: custom category, trimmed")
        << u"skills"_s
        << json(uR"({"id": " 17 ", "skillName": "Other", "isCustomCategory": true,)"
                uR"( "customCategory": "  Legal Research  ", "custom": " Drafting ", "skillSub": " sub ",)"
                uR"( "customSub": " own sub ", "skillLevel": " Expert "})"_s)
        << token
        << head(u"insert_skills_post"_s, kToken, u"update"_s, u"17"_s)
            + QStringList { u"skill_name=Legal Research"_s, u"custom=Drafting"_s, u"skill_sub= sub "_s,
                  u"custom_sub= own sub "_s, u"skill_level=Expert"_s };
    // Without a customCategory the flag has no effect and skillName is sent. As "custom" is
    // missing, customSub fills it and is sent in its own field too, so "Negotiation" appears
    // twice.
    QTest::newRow("skills: the name from customSub")
        << u"skills"_s
        << json(uR"({"skillName": "Soft Skills", "isCustomCategory": true, "customSub": "Negotiation"})"_s) << token
        << head(u"insert_skills_post"_s, kToken, u"insert"_s, QString())
            + QStringList { u"skill_name=Soft Skills"_s, u"custom=Negotiation"_s, u"skill_sub="_s,
                  u"custom_sub=Negotiation"_s, u"skill_level="_s };
    // The organization is taken from a fallback key here. The role is left out because the entry
    // has a description.
    QTest::newRow("activities: organization fallbacks, trimmed")
        << u"activities"_s
        << json(uR"({"activity": " Debating ", "organization": " Society ", "description": " Captain ",)"
                uR"( "role": "not sent"})"_s)
        << token
        << head(u"insert_extra_curricular_post"_s, kToken, u"insert"_s, QString())
            + QStringList { u"activity=Debating"_s, u"organization_club=Society"_s, u"description=Captain"_s };
    // With both spellings present, organizationClub comes before organization_club. The
    // description is present but empty and goes out empty.
    QTest::newRow("activities: custom activity, first organization key")
        << u"activities"_s
        << json(uR"({"id": "5", "activity": "Club", "isCustomActivity": true, "customActivity": " Chess ",)"
                uR"( "organizationClub": "Chess Club", "organization_club": "B", "description": ""})"_s)
        << token
        << head(u"insert_extra_curricular_post"_s, kToken, u"update"_s, u"5"_s)
            + QStringList { u"activity=Chess"_s, u"organization_club=Chess Club"_s, u"description="_s };
}

void TstEntrySaving::fieldOrder()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, entry);
    QFETCH(std::optional<QString>, token);
    QFETCH(QStringList, fields);
    // Replaces the login from init() with one that has the row's token, or none, before the save.
    signIn(kRecord, token);
    auto provider = makeProvider(kind);
    QVERIFY(QCoro::waitFor(saveEntries(*provider, { ResumeEntry::create(entry) })));
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, kindNamed(kind).whatData);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].target, BackendStub::apiFolder() + u"/vle_apis.php"_s);
    // Compares the whole list, so a missing, additional or misplaced field fails as well as a
    // wrong value.
    QCOMPARE(fieldsOf(sent[0]), fields);
}

void TstEntrySaving::conflictRetry_data()
{
    QTest::addColumn<QString>("kind");
    // The answer to the second request. The first one is answered with a conflict in every row.
    QTest::addColumn<StubAnswer>("retry");
    QTest::addColumn<QStringList>("sentTypes");
    QTest::addColumn<bool>("accepted");
    // The id the entry must have afterwards; empty means that it keeps the "0" it started with.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    for (const Kind& k : kKinds) {
        if (k.lenient) {
            QTest::addRow("%s: sent again as an update", qPrintable(k.name))
                << k.name << body(R"({"status": 200, "id": "9"})") << QStringList { u"insert"_s, u"update"_s } << true
                << u"9"_s << QString();
            // The body looks like a success, but the HTTP status refuses it. The message shown is
            // then still the one from the conflict.
            QTest::addRow("%s: the update is refused by HTTP", qPrintable(k.name))
                << k.name << body(R"({"status": 200, "id": "9"})", 500) << QStringList { u"insert"_s, u"update"_s }
                << false << QString() << u"Already saved"_s;
            // A refusal in the body of the second reply brings its own message, which replaces the
            // one from the conflict.
            QTest::addRow("%s: the update is refused", qPrintable(k.name))
                << k.name << body(R"({"status": 404, "message": "No such entry"})")
                << QStringList { u"insert"_s, u"update"_s } << false << QString() << u"No such entry"_s;
        } else {
            // The stricter kinds take the conflict as a plain failure. Their second answer stays
            // queued and unused.
            QTest::addRow("%s: not sent again", qPrintable(k.name))
                << k.name << body(R"({"status": 200, "id": "9"})") << QStringList { u"insert"_s } << false << QString()
                << u"Already saved"_s;
        }
    }
}

void TstEntrySaving::conflictRetry()
{
    QFETCH(QString, kind);
    QFETCH(StubAnswer, retry);
    QFETCH(QStringList, sentTypes);
    QFETCH(bool, accepted);
    QFETCH(QString, id);
    QFETCH(QString, message);
    const Kind& k = kindNamed(kind);
    // The two answers are used in the order they are queued: the conflict for the insert, then the
    // row's answer for a possible second request.
    m_stub.script(kApis, k.whatData, body(R"({"status": 409, "message": "Already saved"})"), 1);
    m_stub.script(kApis, k.whatData, retry, 1);
    auto provider = makeProvider(kind);
    // "0" still makes an insert, and unlike an empty id it shows that the second request repeats
    // the first one's id.
    const ResumeEntryPtr entry = entryOf(k, u"Typed"_s, json(uR"({"id": "0"})"_s));
    QCOMPARE(QCoro::waitFor(saveEntries(*provider, { entry })), accepted);
    QCOMPARE(provider->message(), message);
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, k.whatData);
    QStringList types;
    for (const RecordedRequest& r : sent) {
        types << r.value(u"types"_s);
        QCOMPARE(r.value(u"id"_s), u"0"_s); // the same id, the insert's
        QCOMPARE(r.value(k.contentField), u"Typed"_s);
    }
    QCOMPARE(types, sentTypes);
    QCOMPARE(entry->text(u"id"_s), id.isEmpty() ? u"0"_s : id);
}

// The new id may stand under any of four names, one of them nested in "data", and may be a number
// or text. Each row must end with the text "45" in the entry.
void TstEntrySaving::idWriteBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<StubAnswer>("inserted");
    for (const Kind& k : kKinds) {
        QTest::addRow("%s: insert_id", qPrintable(k.name)) << k.name << body(R"({"status": 200, "insert_id": 45})");
        QTest::addRow("%s: id", qPrintable(k.name)) << k.name << body(R"({"status": "200", "id": "45"})");
        QTest::addRow("%s: last_id", qPrintable(k.name))
            << k.name << body(R"({"status": "success", "message": "Inserted", "last_id": 45})");
        QTest::addRow("%s: data.id", qPrintable(k.name)) << k.name << body(R"({"status": 200, "data": {"id": 45}})");
    }
}

void TstEntrySaving::idWriteBack()
{
    QFETCH(QString, kind);
    QFETCH(StubAnswer, inserted);
    const Kind& k = kindNamed(kind);
    // The entries the step edits are the record's: the new id must land there.
    ResumeBuilderProvider& record = loadedRecord();
    record.updateField(
        k.recordKey, ResumeEntryList { entryOf(k, u"New"_s), entryOf(k, u"Old"_s, json(uR"({"id": "17"})"_s)) });
    // Answers by request type and not from a queue, because one save sends an insert and an
    // update, and their order of arrival isn't to be relied on. The answer is captured by value
    // since the stub keeps the handler.
    m_stub.setHandler(kApis, k.whatData, [inserted](const RecordedRequest& r) {
        return r.value(u"types"_s) == u"insert" ? inserted : body(R"({"status": 200, "message": "Updated"})");
    });
    auto provider = makeProvider(kind);

    QVERIFY(QCoro::waitFor(saveEntries(*provider, record.resumeData()->entries(k.recordKey))));
    // A set, so the order of the two requests doesn't matter. Each is summed up as type, id and
    // typed text.
    QSet<QString> first;
    for (const RecordedRequest& r : m_stub.requestsTo(kApis, k.whatData))
        first << r.value(u"types"_s) + u' ' + r.value(u"id"_s) + u' ' + r.value(k.contentField);
    // The two blanks in "insert  New" are right: the id between them is empty.
    QCOMPARE(first, (QSet<QString> { u"insert  New"_s, u"update 17 Old"_s }));
    const ResumeEntryList entries = record.resumeData()->entries(k.recordKey);
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0]->value(u"id"_s).isString()); // written as text
    QCOMPARE(entries[0]->text(u"id"_s), u"45"_s);
    QCOMPARE(entries[1]->text(u"id"_s), u"17"_s);
    QCOMPARE(m_stub.requestsTo(kApis, u"get_profile_case"_s).size(), 0); // nothing to reload

    // Leaves only the second save's requests to be looked at.
    m_stub.clearRequests();
    QVERIFY(QCoro::waitFor(saveEntries(*provider, record.resumeData()->entries(k.recordKey))));
    QSet<QString> second;
    for (const RecordedRequest& r : m_stub.requestsTo(kApis, k.whatData))
        second << r.value(u"types"_s) + u' ' + r.value(u"id"_s) + u' ' + r.value(k.contentField);
    // The former new entry now goes out as "update 45": the id written into the record's entry is
    // what keeps a repeated save from inserting it again.
    QCOMPARE(second, (QSet<QString> { u"update 45 New"_s, u"update 17 Old"_s }));
}

void TstEntrySaving::reloadWhenNoIdComesBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("idFields");
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("accepted");
    // True where the save must load the record again to learn the new entry's id.
    QTest::addColumn<bool>("reloaded");
    for (const Kind& k : kKinds) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(k.name), name) << k.name;
        };
        row("inserted without an id") << QJsonObject() << body(R"({"status": 200, "message": "Inserted"})") << true
                                      << true;
        // An insert_id of "0" is no usable id, so this row behaves like a reply without one.
        row("inserted with id 0") << QJsonObject() << body(R"({"status": 200, "insert_id": "0"})") << true << true;
        row("insert refused") << QJsonObject() << body(R"({"status": 500, "message": "Database busy"})") << false
                              << false;
        // An update needs no id from the reply, since the entry already has one.
        row("updated without an id") << json(uR"({"id": "17"})"_s) << body(R"({"status": 200})") << true << false;
    }
}

// Puts one entry in the record, saves it and looks at whether get_profile_case was requested. That
// request is the reload.
void TstEntrySaving::reloadWhenNoIdComesBack()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, idFields);
    QFETCH(StubAnswer, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, reloaded);
    const Kind& k = kindNamed(kind);
    ResumeBuilderProvider& record = loadedRecord();
    const ResumeEntryPtr entry = entryOf(k, u"New"_s, idFields);
    record.updateField(k.recordKey, ResumeEntryList { entry });
    m_stub.script(kApis, k.whatData, answer, 1);
    auto provider = makeProvider(kind);

    QCOMPARE(QCoro::waitFor(saveEntries(*provider, record.resumeData()->entries(k.recordKey))), accepted);
    QVERIFY(!provider->isLoading());
    const QList<RecordedRequest> all = m_stub.requests();
    if (!reloaded) {
        QCOMPARE(m_stub.requestsTo(kApis, u"get_profile_case"_s).size(), 0);
        // Without a reload the record must still hold the very same entry object.
        QVERIFY(record.resumeData()->entries(k.recordKey) == ResumeEntryList { entry });
        return;
    }
    // The reload was asked for after the insert, and had ended when the save answered: the
    // record now holds the entries with the backend's ids.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].whatData(), k.whatData);
    QCOMPARE(all[1].whatData(), u"get_profile_case"_s);
    QVERIFY(!record.isLoading());
    const ResumeEntryList reloadedEntries = record.resumeData()->entries(k.recordKey);
    QCOMPARE(reloadedEntries.size(), 1);
    QVERIFY(!reloadedEntries[0]->text(u"id"_s).isEmpty());
    // The reload replaced the entry with a new object. A pointer kept from before no longer leads
    // to the record's data.
    QVERIFY(reloadedEntries[0] != entry);
}

// The HTTP status is judged first, then the status in the body, then the message. A numeric
// failure status stands whatever the message says, while a textual or missing status leaves room
// for the message to decide.
void TstEntrySaving::judging_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // ending in "*": only its beginning is fixed
    for (const Kind& k : kKinds) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(k.name), name) << k.name;
        };
        row("status 200") << body(R"({"status": 200})") << true << QString();
        row("status 200 as text") << body(R"({"status": "200"})") << true << QString();
        row("HTTP 201") << body(R"({"status": 200})", 201) << true << QString();
        row("success, Inserted") << body(R"({"status": "success", "message": "Inserted"})") << true << QString();
        row("no status, saved successfully") << body(R"({"message": "Saved successfully"})") << true << QString();
        // Saving unchanged data counts as saved, despite the word "error".
        row("error status, nothing to update")
            << body(R"({"status": "error", "message": "Nothing to update"})") << true << QString();
        // The same words don't help when the status is a number such as 500.
        row("status 500, NOTHING TO UPDATE")
            << body(R"({"status": 500, "message": "NOTHING TO UPDATE"})") << false << u"NOTHING TO UPDATE"_s;
        row("status 400, Inserted") << body(R"({"status": 400, "message": "Inserted"})") << false << u"Inserted"_s;
        // Contains "successful", yet must be refused. This row and the next three keep a plain
        // search for success words from passing.
        row("unsuccessful") << body(R"({"status": "error", "message": "Update unsuccessful"})") << false
                            << u"Update unsuccessful"_s;
        row("not successful") << body(R"({"status": "error", "message": "Not successful"})") << false
                              << u"Not successful"_s;
        row("not updated") << body(R"({"status": "error", "message": "Record not updated"})") << false
                           << u"Record not updated"_s;
        row("wasn't inserted") << body(R"({"status": "failed", "message": "It wasn't inserted"})") << false
                               << u"It wasn't inserted"_s;
        // A missing message is replaced by the kind's own text, while an empty one, in the next
        // row, is kept empty.
        row("error without message") << body(R"({"status": "error"})") << false << k.failureText;
        row("error with an empty message") << body(R"({"status": "error", "message": ""})") << false << QString();
        // This message names the code, whereas the HTTP 500 row and the dropped connection give
        // "Unknown".
        row("HTTP 204") << StubAnswer::raw("", 204) << false << u"Server error (204)."_s;
        row("HTTP 500") << body(R"({"status": 200})", 500) << false << u"Server error (Unknown)."_s;
        row("connection dropped") << StubAnswer::dropped() << false << u"Server error (Unknown)."_s;
        // The content type doesn't matter as long as the body parses as a JSON object.
        row("JSON sent as text") << StubAnswer::raw(R"({"status": 200})", 200, "text/plain") << true << QString();
        row("not JSON") << StubAnswer::raw("<html>oops</html>", 200, "text/html") << false << u"An error occurred: *"_s;
        // Valid JSON, but an array has no status to judge and ends in the same error as unreadable
        // text.
        row("JSON that is no object") << StubAnswer::raw("[1, 2]") << false << u"An error occurred: *"_s;
    }
}

void TstEntrySaving::judging()
{
    QFETCH(QString, kind);
    QFETCH(StubAnswer, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    const Kind& k = kindNamed(kind);
    const int attempts = scriptOnce(m_stub, k.whatData, answer);
    auto provider = makeProvider(kind);
    // Attached before the save starts, so that the first change is counted too.
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    // The task runs up to its first wait at once, so the loading flag can be checked before any
    // reply is handled. Id 17 makes this an update, which keeps accepted answers without an id
    // from starting a reload.
    QCoro::Task<bool> saving = saveEntries(*provider, { entryOf(k, u"Typed"_s, json(uR"({"id": "17"})"_s)) });
    QVERIFY(provider->isLoading());
    QCOMPARE(QCoro::waitFor(std::move(saving)), accepted);
    QVERIFY(!provider->isLoading());
    // One change when loading starts and one when it ends, whatever the outcome.
    QCOMPARE(changed.count(), 2);
    QVERIFY2(messageMatches(provider->message(), message), qPrintable(provider->message()));
    QCOMPARE(m_stub.requestsTo(kApis, k.whatData).size(), attempts);

    // The next save starts with no message.
    QVERIFY(QCoro::waitFor(saveEntries(*provider, { entryOf(k, u"Typed"_s, json(uR"({"id": "17"})"_s)) })));
    // The scripted answer is used up by now, so the second save gets the default success, and the
    // old failure text must be gone.
    QCOMPARE(provider->message(), QString());
}

void TstEntrySaving::lastFailureToArriveStays_data()
{
    QTest::addColumn<QString>("kind");
    for (const Kind& k : kKinds)
        QTest::newRow(qPrintable(k.name)) << k.name;
}

// Both entries are refused, but the answer to the first is held back by 300 ms and arrives last.
// The message must be "First refused": arrival decides, not the place in the list.
void TstEntrySaving::lastFailureToArriveStays()
{
    QFETCH(QString, kind);
    const Kind& k = kindNamed(kind);
    m_stub.setHandler(kApis, k.whatData, [k](const RecordedRequest& r) {
        const bool first = r.value(k.contentField) == u"First";
        StubAnswer answer = StubAnswer::json(
            QJsonObject { { u"status"_s, 500 }, { u"message"_s, first ? u"First refused"_s : u"Second refused"_s } });
        return first ? delayed(answer, 300) : answer;
    });
    auto provider = makeProvider(kind);
    QVERIFY(!QCoro::waitFor(saveEntries(*provider, { entryOf(k, u"First"_s), entryOf(k, u"Second"_s) })));
    QCOMPARE(provider->message(), u"First refused"_s);
    // One refusal doesn't keep the other entry from being sent.
    QCOMPARE(m_stub.requestsTo(kApis, k.whatData).size(), 2);
}

void TstEntrySaving::deletes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id");
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message"); // ending in "*": only its beginning is fixed
    for (const Kind& k : kKinds) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(k.name), name) << k.name;
        };
        // Nothing to delete at the backend, so this succeeds without a request. The answer in this
        // row and the next is only a filler.
        row("never saved") << QString() << StubAnswer() << true << QString();
        row("id 0") << u"0"_s << StubAnswer() << true << QString();
        row("status 200") << u"17"_s << body(R"({"status": 200, "message": "Deleted"})") << true << QString();
        row("status 200 as text") << u"17"_s << body(R"({"status": "200"})") << true << QString();
        // Only the lenient kinds accept a textual status with a fitting message. The others need a
        // status of 200 and show the refused reply's message, here "Deleted".
        row("success, Deleted") << u"17"_s << body(R"({"status": "success", "message": "Deleted"})") << k.lenient
                                << (k.lenient ? QString() : u"Deleted"_s);
        row("error, nothing to update") << u"17"_s << body(R"({"status": "error", "message": "Nothing to update"})")
                                        << k.lenient << (k.lenient ? QString() : u"Nothing to update"_s);
        // A numeric failure status is final for the lenient kinds as well.
        row("status 500, deleted") << u"17"_s << body(R"({"status": 500, "message": "Deleted"})") << false
                                   << u"Deleted"_s;
        // Contains "deleted", but the "not" in front of it must make it a failure.
        row("not deleted") << u"17"_s << body(R"({"status": "error", "message": "Entry not deleted"})") << false
                           << u"Entry not deleted"_s;
        // The same fallback text for the four kinds, unlike the one for saves.
        row("error without message") << u"17"_s << body(R"({"status": "error"})") << false
                                     << u"Failed to delete entry."_s;
        row("HTTP 204") << u"17"_s << StubAnswer::raw("", 204) << false << u"Server error (204)."_s;
        row("connection dropped") << u"17"_s << StubAnswer::dropped() << false << u"Server error (Unknown)."_s;
        row("not JSON") << u"17"_s << StubAnswer::raw("busy", 200, "text/plain") << false << u"An error occurred: *"_s;
    }
}

void TstEntrySaving::deletes()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(StubAnswer, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    const Kind& k = kindNamed(kind);
    const int attempts = scriptOnce(m_stub, k.whatData, answer);
    auto provider = makeProvider(kind);
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    QCOMPARE(QCoro::waitFor(deleteEntryWith(*provider, id)), deleted);
    QVERIFY2(messageMatches(provider->message(), message), qPrintable(provider->message()));
    QVERIFY(!provider->isLoading());
    const QList<RecordedRequest> sent = m_stub.requestsTo(kApis, k.whatData);
    // For these ids the scripted answer stays in the queue until init() drops it.
    if (id.isEmpty() || id == u"0") {
        QCOMPARE(sent.size(), 0);
        QCOMPARE(changed.count(), 0); // the flag is not touched
        return;
    }
    QCOMPARE(changed.count(), 2);
    QCOMPARE(sent.size(), attempts);
    QStringList fields = fieldsOf(sent[0]);
    // The same five opening fields as in a save, with the type "delete" and the given id.
    QCOMPARE(fields.mid(0, 5),
        (QStringList { u"what_data="_s + k.whatData, u"std_id=10452"_s, u"auth_token="_s + kToken, u"types=delete"_s,
            u"id=17"_s }));
    // Every other field empty, but the flags that say "not current".
    for (const QString& field : fields.mid(5)) {
        // An education delete sends currently_enrolled=0 and an experience delete
        // currently_present=0. Skills and activities have no such flag, so their remaining fields
        // must be empty.
        const bool flag = field.startsWith(u"currently_enrolled=") || field.startsWith(u"currently_present=");
        QVERIFY2(field.endsWith(flag ? u"=0"_s : u"="_s), qPrintable(field));
    }
}

// Blank means that nothing was typed in the fields that matter for the kind. Only skills and
// activities skip such entries, and only when they are new.
void TstEntrySaving::blankEntries_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonArray>("entries");
    QTest::addColumn<QStringList>("sentTypes");
    // Neither counts as typed: the first has a level but no name, the second a custom category of
    // one space. Its id "0" still means new.
    const QJsonArray blankSkills { json(uR"({"skillName": "  ", "custom": "", "skillLevel": "Expert"})"_s),
        json(uR"({"id": "0", "isCustomCategory": true, "customCategory": " "})"_s) };
    QTest::newRow("skills: only blank new entries") << u"skills"_s << blankSkills << QStringList();
    // An entry with a real id is sent even when blank, so that clearing its fields reaches the
    // backend.
    QTest::newRow("skills: a saved blank entry is still sent")
        << u"skills"_s << QJsonArray { json(uR"({"id": "17"})"_s) } << QStringList { u"update"_s };
    // Two entries, one request: the blank one is dropped without holding up the other.
    QTest::newRow("skills: blank and typed")
        << u"skills"_s << QJsonArray { blankSkills[0], json(uR"({"custom": "C++"})"_s) } << QStringList { u"insert"_s };
    // The role is filled in but doesn't count, so the entry is still blank.
    QTest::newRow("activities: only blank new entries")
        << u"activities"_s
        << QJsonArray { json(uR"({"activity": " ", "organizationClub": "", "description": "  ", "role": "x"})"_s) }
        << QStringList();
    QTest::newRow("activities: a description is enough")
        << u"activities"_s << QJsonArray { json(uR"({"description": "Led the team"})"_s) }
        << QStringList { u"insert"_s };
    QTest::newRow("education: a blank entry is sent")
        << u"education"_s << QJsonArray { QJsonObject() } << QStringList { u"insert"_s };
    QTest::newRow("experience: a blank entry is sent")
        << u"experience"_s << QJsonArray { QJsonObject() } << QStringList { u"insert"_s };
    // With nothing to send, the save succeeds for every kind.
    for (const Kind& k : kKinds)
        QTest::addRow("%s: an empty list", qPrintable(k.name)) << k.name << QJsonArray() << QStringList();
}

void TstEntrySaving::blankEntries()
{
    QFETCH(QString, kind);
    QFETCH(QJsonArray, entries);
    QFETCH(QStringList, sentTypes);
    auto provider = makeProvider(kind);
    // Skipping entries is no failure: the save must report success even where no request goes out.
    QVERIFY(QCoro::waitFor(saveEntries(*provider, entriesOf(entries))));
    QStringList types;
    for (const RecordedRequest& r : m_stub.requestsTo(kApis, kindNamed(kind).whatData))
        types << r.value(u"types"_s);
    QCOMPARE(types, sentTypes);
}

void TstEntrySaving::withoutStudentId_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<std::optional<QString>>("record");
    QTest::addColumn<QString>("line"); // the diagnostic line's beginning; empty: none
    for (const Kind& k : kKinds) {
        // Turns "skills" into "[SkillsProvider] ", the prefix of that provider's log lines.
        // Education logs without one.
        const QString tag
            = k.name == u"education" ? QString() : u'[' + k.name.at(0).toUpper() + k.name.mid(1) + u"Provider] "_s;
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(k.name), name) << k.name;
        };
        // No stored record at all, as opposed to the next row, where one is stored but empty.
        // Neither is logged as a parsing error.
        row("no login record") << std::optional<QString>() << QString();
        row("empty login record") << std::optional(QString()) << QString();
        row("record not JSON") << std::optional(u"{nope"_s) << tag + u"Error parsing login response: "_s;
        row("no student id") << std::optional(uR"({"name": "Amara"})"_s) << QString();
        row("empty student id") << std::optional(uR"({"student_id": ""})"_s) << QString();
    }
}

// Without a student id nothing may be sent. Save and delete both return false, and leave the
// message empty.
void TstEntrySaving::withoutStudentId()
{
    QFETCH(QString, kind);
    QFETCH(std::optional<QString>, record);
    QFETCH(QString, line);
    const Kind& k = kindNamed(kind);
    // Keeps a valid token, so that the missing student id is the only reason for the refusal.
    signIn(record, kToken);
    auto provider = makeProvider(kind);
    QSignalSpy changed(provider.get(), &platform::ChangeNotifier::changed);
    QVERIFY(!QCoro::waitFor(saveEntries(*provider, { entryOf(k, u"Typed"_s) })));
    QCOMPARE(provider->message(), QString()); // the step shows its own text
    QVERIFY(!provider->isLoading());
    // Checked before the delete, so the two changes belong to the save alone.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!QCoro::waitFor(deleteEntryWith(*provider, u"17"_s)));
    QCOMPARE(provider->message(), QString());
    QCOMPARE(m_stub.requestsTo(kApis, k.whatData).size(), 0);
    // Reads the id directly as well: an empty student_id in the record counts as none, just like a
    // missing one.
    QCOMPARE(StoredStudentId::read(StudentIdLookup::LoginRecord).id, std::nullopt);
    const QStringList lines = LogCapture::linesContaining({ u"Error parsing login response: "_s });
    if (line.isEmpty()) {
        QCOMPARE(lines, QStringList());
    } else {
        QVERIFY(!lines.isEmpty());
        // Cuts off the log category up to the first ": " and keeps the rest, later colons
        // included. Save, delete and the direct read may each log the error, so only the first
        // line is compared.
        QVERIFY2(lines.first().section(u": "_s, 1).startsWith(line), qPrintable(lines.first()));
    }
}

// Written by hand because the wording differs by kind. A star again leaves the end of a line open.
void TstEntrySaving::diagnostics_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines"); // each must be logged once, as given
    QTest::newRow("education") << u"education"_s
                               << QStringList { u"Error saving education: the reply is not JSON: *"_s,
                                      u"Error deleting education: the reply is not JSON: *"_s };
    // The total of 2 matches the two entries that diagnostics() saves.
    QTest::newRow("experience") << u"experience"_s
                                << QStringList { u"--- [ExperienceProvider] Starting Save/Update Operations ---"_s,
                                       u"[ExperienceProvider] Total Items to process: 2"_s,
                                       u"[ExperienceProvider] Exception during save: the reply is not JSON: *"_s,
                                       u"[ExperienceProvider] Exception during delete: the reply is not JSON: *"_s };
    QTest::newRow("skills") << u"skills"_s
                            << QStringList { u"[SkillsProvider] 409 Detected on Insert. Retrying with 'update'..."_s,
                                   u"[SkillsProvider] Exception during save: the reply is not JSON: *"_s,
                                   u"[SkillsProvider] Exception during delete: the reply is not JSON: *"_s };
    QTest::newRow("activities") << u"activities"_s
                                << QStringList {
                                       u"[ActivitiesProvider] 409 Detected on Insert. Retrying with 'update'..."_s,
                                       u"[ActivitiesProvider] Exception during save: the reply is not JSON: *"_s,
                                       u"[ActivitiesProvider] Exception during delete: the reply is not JSON: *"_s
                                   };
}

// Provokes a conflict and unreadable replies in one save, then an unreadable reply to a delete,
// and compares the log. What the student typed must not turn up there.
void TstEntrySaving::diagnostics()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    const Kind& k = kindNamed(kind);
    const QString secret = u"Field-Value-Kept-Private"_s;
    // One entry refused with a conflict (sent again where the kind does), one whose reply is no JSON.
    m_stub.setHandler(kApis, k.whatData, [k, secret](const RecordedRequest& r) {
        // Only the insert of the private value meets a conflict. Its repetition as an update, the
        // other entry and the delete all get the text that is no JSON.
        if (r.value(k.contentField) == secret && r.value(u"types"_s) == u"insert")
            return body(R"({"status": 409, "message": "Already saved"})");
        return StubAnswer::raw("busy, come back later", 200, "text/plain");
    });
    auto provider = makeProvider(kind);
    QVERIFY(!QCoro::waitFor(
        saveEntries(*provider, { entryOf(k, secret), entryOf(k, u"Other"_s, json(uR"({"id": "3"})"_s)) })));
    // The unreadable reply decides the message, not the conflict's "Already saved".
    QVERIFY2(
        provider->message().startsWith(u"An error occurred: the reply is not JSON: "), qPrintable(provider->message()));
    QVERIFY(!QCoro::waitFor(deleteEntryWith(*provider, u"3"_s)));

    QStringList logged;
    for (const QString& line : LogCapture::lines())
        logged << line.section(u": "_s, 1); // without the category
    for (const QString& expected : lines) {
        int found = 0;
        for (const QString& line : logged)
            found += messageMatches(line, expected) ? 1 : 0;
        // Exactly once: for skills and activities two replies of the save are unreadable, the
        // repeated update and the other entry's, but one line is logged.
        QVERIFY2(found == 1, qPrintable(expected));
    }
    // Neither the token, the typed value nor the student id may appear in a line logged since
    // init().
    QCOMPARE(LogCapture::linesContaining({ kToken, secret, u"10452"_s }), QStringList());
}

// The generated meta-object code for the class above has to be included in this file, where the
// class is declared.
QTEST_MAIN(TstEntrySaving)
#include "tst_entry_saving.moc"
