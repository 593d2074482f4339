/*
 * Runs the resume providers against a demo backend that the test starts itself, and checks what
 * comes back after a reload. The backend is built once, so what one test saves is still there for
 * the next: the slots run in the order they are declared, and the checks on the untouched demo
 * data have to come first. Before each test the demo student is signed in again. A typical test
 * changes entries through a saver, then calls reloaded() and compares the record the backend gave
 * back, not the objects it edited.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/education_provider.h"
#include "app/providers/resume_builder_provider.h"
#include "core/api/api_service.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "log_capture.h"
#include "platform/ui/provider_registry.h"
#include "resume_support.h"

using namespace Qt::StringLiterals;
using namespace ResumeSupport;

namespace {

// Takes ownership of the reply, which is deleted when the coroutine ends. A failed request gives
// empty bytes, so the caller's comparison with the expected content fails without a separate error
// check.
QCoro::Task<QByteArray> download(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    co_await reply.get();
    co_return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

// Texts of one key of every entry of a list.
QStringList column(const ResumeEntryList& entries, const QString& key)
{
    // Keeps list order and repeats, so count() on the result can tell an entry saved once from one
    // saved twice.
    QStringList out;
    for (const ResumeEntryPtr& entry : entries)
        out << entry->text(key);
    return out;
}

}

// The resume against the demo backend, as `./run.sh` shows it: what the wizard saves is there
// after a reload.
class TstDemoResume final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void theDemoStudentsResume();
    void aNewEducationEntrySavedTwiceIsThereOnce();
    void savesOfEveryKindShowAfterAReload_data();
    void savesOfEveryKindShowAfterAReload();
    void profileAndUploadedResume();
    void anotherTokenGetsNothing();

private:
    // Signs the demo student in at the demo backend and stores the login as the login screen does.
    void signInAsDemoStudent();
    // The registry's record (whose reload the savers ask for), freshly loaded.
    ResumeBuilderProvider& reloaded();

    // Built in initTestCase() and kept for the whole run, so saves pile up from test to test.
    std::unique_ptr<DemoBackend> m_backend;
    QNetworkAccessManager m_nam;
};

void TstDemoResume::initTestCase()
{
    LogCapture::install();
    // Removes the whole folder around the preference file, so a login kept from an earlier run
    // can't reach these tests. It has to happen before the first sign-in, which stores a new
    // login.
    QDir(QFileInfo(platform::PreferenceStore::filePath()).absolutePath()).removeRecursively();
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    // The server must be listening before its address is put in the environment below, and the
    // address must be there before a test first asks the registry for a provider.
    QVERIFY(m_backend->stub().listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

// Also runs before each data row. It replaces the foreign login that anotherTokenGetsNothing()
// stores, should that test stop early.
void TstDemoResume::init()
{
    signInAsDemoStudent();
}

void TstDemoResume::signInAsDemoStudent()
{
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
}

// Asks the one registry instance to load again and blocks in a local event loop until that load
// has ended. Lists taken from the record before the call don't follow the new state, so callers
// read resumeData() again afterwards.
ResumeBuilderProvider& TstDemoResume::reloaded()
{
    ResumeBuilderProvider& provider = AppProvider::registry().of<ResumeBuilderProvider>();
    provider.ensureLoaded(); // the option lists, once
    QCoro::waitFor(provider.reloadResumeData());
    return provider;
}

// Relies on being the first test: profileAndUploadedResume() later replaces the name and address
// compared here.
void TstDemoResume::theDemoStudentsResume()
{
    ResumeBuilderProvider& provider = reloaded();
    const std::shared_ptr<ResumeRecord> record = provider.resumeData();
    QCOMPARE(record->text(u"name"_s), u"Amara Okafor"_s);
    QCOMPARE(record->text(u"email"_s), QString::fromLatin1(DemoBackend::demoEmail));
    QVERIFY(!record->text(u"bio"_s).isEmpty());
    QCOMPARE(record->text(u"address"_s), u"14 Harbour Lane, Velmora"_s);
    QVERIFY(record->entries(u"education"_s).size() >= 2);
    QVERIFY(record->entries(u"experience"_s).size() >= 1);
    QVERIFY(record->entries(u"skills"_s).size() >= 1);
    QVERIFY(record->entries(u"extraCurricular"_s).size() >= 1);
    // Only the key is required; the list itself may still be empty before an upload.
    QVERIFY(record->contains(u"resumes"_s));
    const QByteArray photo = QCoro::waitFor(download(m_nam.get(QNetworkRequest(QUrl(record->text(u"profilePic"_s))))));
    QVERIFY(photo.startsWith("\x89PNG"));

    for (const QString& type : kOptionTypes) {
        // The wait in reloaded() is for the resume, not for the option lists, which load on their
        // own. This polls while events are processed, for at most ten seconds a list.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isOptionsLoading(type), 10000);
        QVERIFY2(provider.getOptions(type).size() >= 3, qPrintable(type));
    }
    QCOMPARE(provider.getOptions(u"result_status"_s).first().title(), u"Enrolled"_s);
    QCOMPARE(LogCapture::linesContaining({ u"not loaded"_s, u"not read"_s }), QStringList());
}

// After the first save the entry must be known by its id, so that the second save, which reads the
// record again, sends an update. Starting from 2 entries, 3 are expected after both saves; a
// second insert would leave 4.
void TstDemoResume::aNewEducationEntrySavedTwiceIsThereOnce()
{
    ResumeBuilderProvider& provider = reloaded();
    ResumeEntryList education = provider.resumeData()->entries(u"education"_s);
    const qsizetype before = education.size();
    // The empty id makes this an insert. As the school is marked custom, the customSchool text is
    // what comes back under "school" after the reload.
    education << ResumeEntry::create(
        json(uR"({"id": "", "school": "Other", "isCustomSchool": true,)"
             uR"( "customSchool": "Dock Academy", "program": "BBA", "status": "Completed",)"
             uR"( "currentlyEnrolled": "0", "startDate": "2018-09-01", "endDate": "2019-06-30"})"_s));
    provider.updateField(u"education"_s, education);

    EducationProvider saver;
    QVERIFY(QCoro::waitFor(saver.saveEducationList(provider.resumeData()->entries(u"education"_s))));
    QVERIFY(QCoro::waitFor(saver.saveEducationList(provider.resumeData()->entries(u"education"_s))));

    const ResumeEntryList saved = reloaded().resumeData()->entries(u"education"_s);
    QCOMPARE(saved.size(), before + 1);
    QCOMPARE(column(saved, u"school"_s).count(u"Dock Academy"_s), 1);
    // Typed as startDate, but found under this key once the record has been loaded again.
    QCOMPARE(saved.last()->text(u"educationStartDate"_s), u"2018-09-01"_s);
    QCOMPARE(saved.last()->text(u"status"_s), u"Completed"_s);
}

void TstDemoResume::savesOfEveryKindShowAfterAReload_data()
{
    QTest::addColumn<QString>("recordKey");
    QTest::addColumn<QString>("key"); // the entry key that shows what was typed
    QTest::addColumn<QJsonObject>("newEntry");
    QTest::newRow("education") << u"education"_s << u"school"_s
                               << json(uR"({"school": "Night School", "program": "BBA"})"_s);
    QTest::newRow("experience")
        << u"experience"_s << u"company"_s
        << json(uR"({"company": "Dock Works", "currentlyWorking": true, "summary": "Shifts"})"_s);
    // The category goes in skillName, so the typed skill is looked for under "custom".
    QTest::newRow("skills") << u"skills"_s << u"custom"_s
                            << json(uR"({"skillName": "Languages", "custom": "French", "skillLevel": "Beginner"})"_s);
    QTest::newRow("activities") << u"extraCurricular"_s << u"activity"_s
                                << json(uR"({"activity": "Chess", "organizationClub": "Chess Club"})"_s);
}

void TstDemoResume::savesOfEveryKindShowAfterAReload()
{
    QFETCH(QString, recordKey);
    QFETCH(QString, key);
    QFETCH(QJsonObject, newEntry);
    const std::unique_ptr<ResumeEntryProvider> saver = makeEntryProvider(recordKey);
    const auto save = [&](const ResumeEntryList& entries) { return QCoro::waitFor(saveEntries(*saver, entries)); };
    const auto remove = [&](const QString& id) { return QCoro::waitFor(deleteEntryWith(*saver, id)); };

    // A new entry and a change to the first one.
    ResumeBuilderProvider& provider = reloaded();
    ResumeEntryList entries = provider.resumeData()->entries(recordKey);
    QVERIFY(!entries.isEmpty());
    const QString firstId = entries.first()->text(u"id"_s);
    const QString edited = entries.first()->text(key) + u" (edited)"_s;
    // The list holds pointers, so this edits the entry itself, while the new one below is added
    // only to the local list and can reach the record through the backend alone.
    entries.first()->insert(key, edited);
    entries << ResumeEntry::create(newEntry);
    QVERIFY(save(entries));
    // The save writes the new id into the entry object it was given, which is why it can be read
    // here without a reload.
    const QString newId = entries.last()->text(u"id"_s);
    QVERIFY(!newId.isEmpty());

    ResumeEntryList after = reloaded().resumeData()->entries(recordKey);
    QCOMPARE(after.size(), entries.size());
    QCOMPARE(after.first()->text(u"id"_s), firstId);
    QCOMPARE(after.first()->text(key), edited);
    QCOMPARE(after.last()->text(u"id"_s), newId);
    QCOMPARE(after.last()->text(key), newEntry.value(key).toString());

    // Deleting it removes it from the backend's copy; a second delete of it is refused.
    QVERIFY(remove(newId));
    QVERIFY(!remove(newId));
    QCOMPARE(saver->message(), u"Entry not found"_s);
    after = reloaded().resumeData()->entries(recordKey);
    // The local list still counts the deleted entry: with 2 at the start it holds 3, and 2 must be
    // left.
    QCOMPARE(after.size(), entries.size() - 1);
    QVERIFY(!column(after, u"id"_s).contains(newId));
}

void TstDemoResume::profileAndUploadedResume()
{
    // The profile step and the PDF upload post these (their providers are built elsewhere).
    ApiService api;
    const QString studentId
        = json(platform::PreferenceStore::instance().getString(PreferenceKeys::loginResponse).value_or(QString()))
              .value(u"student_id"_s)
              .toString();
    const QString token
        = platform::PreferenceStore::instance().getString(PreferenceKeys::authToken).value_or(QString());
    // Eight signature bytes and 64 filler bytes, 72 in all: it starts like a PNG but holds no
    // image that could be decoded. The download below must return the same bytes.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');
    const ApiResponse profile = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s,
        {
            { u"what_data"_s, u"insert_profile_info"_s },
            { u"std_id"_s, studentId },
            { u"auth_token"_s, token },
            { u"name"_s, u"Amara N. Okafor"_s },
            { u"linkedin_url"_s, QString() },
            { u"bio"_s, u"Building tools for students."_s },
            { u"countryCode"_s, u"+92"_s },
            { u"cityCode"_s, u"321"_s },
            { u"contactNumber"_s, u"7654321"_s },
            { u"extension"_s, QString() },
            { u"address"_s, u"3 Quay Street"_s },
            { u"profile_pic"_s, ApiFile::fromBytes(picture, u"photo.png"_s, "image/png") },
        }));
    // A reply without an HTTP status becomes 0 here and fails the comparison.
    QCOMPARE(profile.statusCode.value_or(0), 200);
    QCOMPARE(profile.body.toObject().value(u"status"_s).toString(), u"success"_s);
    const QByteArray pdf = "%PDF-1.4\n% resume\n";
    const ApiResponse upload = QCoro::waitFor(api.postRequest(u"vle_apis.php"_s,
        {
            { u"what_data"_s, u"insert_resume_post"_s },
            { u"std_id"_s, studentId },
            { u"auth_token"_s, token },
            { u"resume_type"_s, u"career"_s },
            { u"pdf"_s, ApiFile::fromBytes(pdf, u"resume_1736500000000.pdf"_s, "application/pdf") },
        }));
    QCOMPARE(upload.body.toObject().value(u"status"_s).toString(), u"success"_s);

    const std::shared_ptr<ResumeRecord> record = reloaded().resumeData();
    QCOMPARE(record->text(u"name"_s), u"Amara N. Okafor"_s);
    QCOMPARE(record->text(u"cityCode"_s), u"321"_s);
    QCOMPARE(record->text(u"address"_s), u"3 Quay Street"_s);
    QCOMPARE(record->text(u"email"_s), QString::fromLatin1(DemoBackend::demoEmail)); // not sent, kept
    QCOMPARE(QCoro::waitFor(download(m_nam.get(QNetworkRequest(QUrl(record->text(u"profilePic"_s)))))), picture);
    const ResumeEntryList resumes = record->entries(u"resumes"_s);
    // Guards last(), which must not be called on an empty list.
    QVERIFY(!resumes.isEmpty());
    QCOMPARE(resumes.last()->text(u"resumeType"_s), u"career"_s);
    QVERIFY(!resumes.last()->text(u"updatedAt"_s).isEmpty());
    QCOMPARE(QCoro::waitFor(download(m_nam.get(QNetworkRequest(QUrl(resumes.last()->text(u"pdf"_s)))))), pdf);
}

void TstDemoResume::anotherTokenGetsNothing()
{
    ResumeBuilderProvider& provider = reloaded();
    // A copy by value, since the reload may replace the record it was taken from.
    const QJsonObject before = provider.resumeData()->toJson();
    signIn(kRecord, u"0b7c5f0e-0000-4000-8000-000000000000"_s);
    QCoro::waitFor(provider.reloadResumeData());
    QCOMPARE(provider.resumeData()->toJson(), before); // a refused load keeps the record

    EducationProvider saver;
    QVERIFY(!QCoro::waitFor(saver.saveEducationList({ ResumeEntry::create(json(uR"({"school": "Nowhere"})"_s)) })));
    QCOMPARE(saver.message(), u"Unauthorized access"_s);
    // The right login has to be back before the reload. With the other token the load would be
    // refused, the old record would stay, and the last check would pass without having seen the
    // backend's data.
    signInAsDemoStudent();
    QVERIFY(!column(reloaded().resumeData()->entries(u"education"_s), u"school"_s).contains(u"Nowhere"_s));
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(TstDemoResume)
#include "tst_demo_resume.moc"
