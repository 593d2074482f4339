/*
 * Runs the career providers against a local demo backend and checks that what they hold matches
 * the demo student's data. The setup starts the backend, points the API at it through an
 * environment variable, logs in over HTTP and stores the session. The test then loads workshops,
 * events and jobs, and ends with two job applications and a fresh job list. Captured log lines
 * serve as a second witness, since a provider's failure may show there. The setup must finish
 * first, because the test relies on its address, session and log capture.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <algorithm>
#include <memory>

#include "app/providers/career_events_provider.h"
#include "app/providers/career_jobs_provider.h"
#include "app/providers/job_application_provider.h"
#include "app/providers/workshop_provider.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "demo_backend.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

// Takes ownership of the reply and frees it when the coroutine ends. A request that got no HTTP
// answer has no status attribute, so the result is then 0.
QCoro::Task<int> statusOf(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply> reply(raw);
    co_await reply.get();
    co_return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The result points into the given list, so it is good only while that list lives unchanged; null
// means no job has the id.
const CareerJobItem* jobWithId(const QList<CareerJobItem>& jobs, qint64 id)
{
    const auto it = std::find_if(jobs.begin(), jobs.end(), [id](const CareerJobItem& job) { return job.id() == id; });
    return it == jobs.end() ? nullptr : &*it;
}

// What the career providers write when something went wrong.
QStringList failureLines()
{
    QStringList found;
    // The phrases pick candidates from the whole log, and the category prefix then drops lines
    // that other parts of the app wrote.
    for (const QString& line :
        LogCapture::linesContaining({ u"not read"_s, u"not refreshed"_s, u"refused"_s, u"not asked"_s, u"failed"_s }))
        if (line.startsWith(u"velmora.workshops"_s) || line.startsWith(u"velmora.career_events"_s)
            || line.startsWith(u"velmora.jobs"_s))
            found << line;
    return found;
}

}

// The career data of the demo student, as `./run.sh` shows it.
class TstDemoCareer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void theDemoStudentsCareerDataReadsWhole();

private:
    // Kept in the fixture so that the server outlives the setup and still answers during the test.
    std::unique_ptr<DemoBackend> m_backend;
};

void TstDemoCareer::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // Removes the whole folder around the preference file, so no login from an earlier run is
    // carried in.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // The address can be read only once the stub is listening, and must be set before the first
    // request below.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());

    // Signed in as the login screen leaves it.
    ApiService api;
    const ApiResponse response = QCoro::waitFor(api.postRequest(u"std_login_api.php"_s,
        {
            { u"what_data"_s, u"login_user_std"_s },
            { u"username"_s, QString::fromLatin1(DemoBackend::demoEmail) },
            { u"raw_pass"_s, QString::fromLatin1(DemoBackend::demoPassword) },
        }));
    // A body that is not a JSON object becomes an empty one here, so the token check fails for
    // that case too.
    const QJsonObject record = response.body.toObject();
    QVERIFY(!record.value(u"token"_s).toString().isEmpty());
    PreferenceStore::instance().setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    PreferenceStore::instance().setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
}

void TstDemoCareer::theDemoStudentsCareerDataReadsWhole()
{
    WorkshopProvider workshops;
    CareerEventsProvider events;
    CareerJobsProvider jobs;
    QCoro::waitFor(workshops.ensureLoaded());
    QCoro::waitFor(events.ensureLoaded());
    QCoro::waitFor(jobs.ensureLoaded());
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // lines found.
    QCOMPARE(failureLines(), QStringList());

    // Four workshops, one of them without marks yet.
    QCOMPARE(workshops.errorMessage(), QString());
    QCOMPARE(workshops.workshopScores().size(), 4);
    QCOMPARE(std::count_if(workshops.workshopScores().begin(), workshops.workshopScores().end(),
                 [](const Workshop& w) { return !w.overallTotal(); }),
        1);
    QVERIFY(workshops.overallProgress() > 0 && workshops.overallProgress() < 1);

    // Every event has a day; one day has several, and one has a meeting to join that opens.
    QCOMPARE(events.items().size(), 6);
    const QMap<QDate, QList<CareerEventItem>> days = events.eventsMap();
    // The day sizes must add up to the item count: days of 3, 1, 1 and 1 give 6 with a busiest day
    // of 3, while an event left out of the map would give 5.
    qsizetype onDays = 0;
    qsizetype busiest = 0;
    for (const QList<CareerEventItem>& day : days) {
        onDays += day.size();
        busiest = std::max(busiest, day.size());
    }
    QCOMPARE(onDays, events.items().size());
    QVERIFY(busiest >= 3);
    const auto meeting = std::find_if(events.items().begin(), events.items().end(),
        [](const CareerEventItem& item) { return item.googleLinkFlag() == 1 && !item.googleLink().isEmpty(); });
    // Guards the dereferences below, as the search may find nothing.
    QVERIFY(meeting != events.items().end());
    QCOMPARE(meeting->type(), CareerItemType::workshop);
    QNetworkAccessManager nam;
    QCOMPARE(QCoro::waitFor(statusOf(nam.get(QNetworkRequest(QUrl(meeting->googleLink()))))), 200);

    // Six jobs, open and closed, one the backend knows the student applied for.
    QCOMPARE(jobs.jobs().size(), 6);
    const auto closed = std::count_if(jobs.jobs().begin(), jobs.jobs().end(),
        [](const CareerJobItem& job) { return job.status().trimmed().toLower() == u"closed"; });
    // With six jobs, 1 to 5 closed ones prove that both kinds are present.
    QVERIFY(closed >= 1 && closed < 6);
    QCOMPARE(std::count_if(
                 jobs.jobs().begin(), jobs.jobs().end(), [](const CareerJobItem& job) { return job.applied() == 1; }),
        1);
    // Records the state before applying: job 101 must start as not applied for the later change to
    // mean anything.
    const CareerJobItem* open = jobWithId(jobs.jobs(), 101);
    QVERIFY(open && open->applied() == 0 && !open->applyBy().isEmpty());

    // An application is taken and shows in the next list; the one job that needs a resume turns
    // it away.
    JobApplicationProvider applications;
    const std::optional<JobApplicationResponse> taken = QCoro::waitFor(applications.applyForJob(101));
    QVERIFY(taken);
    QCOMPARE(taken->message(), u"Application submitted successfully"_s);
    QVERIFY(applications.isJobApplied(101));
    QCOMPARE(QCoro::waitFor(applications.applyForJob(105)).has_value(), false);
    QCOMPARE(applications.errorMessage(), u"Resume required"_s);
    QVERIFY(!applications.isJobApplied(105));

    // The jobs are fetched anew to get the backend's view of both applications, and looked up
    // again because `open` points into the earlier list.
    QCoro::waitFor(jobs.fetchCareerJobs());
    const CareerJobItem* applied = jobWithId(jobs.jobs(), 101);
    const CareerJobItem* refused = jobWithId(jobs.jobs(), 105);
    QVERIFY(applied && refused);
    QCOMPARE(applied->applied(), qint64(1));
    QCOMPARE(refused->applied(), qint64(0));
}

QTEST_MAIN(TstDemoCareer)
#include "tst_demo_career.moc"
