/*
 * Runs the dashboard provider and the API client against a demo backend inside the test process
 * and checks that sign-in, loading and the device lookup yield complete data. initTestCase starts
 * the backend and puts its address into the environment; each test then signs in first, which
 * stores the login, and creates its provider or ApiService afterwards. Requests are coroutines
 * that QCoro::waitFor runs to their end. Besides the values themselves, the captured log lines are
 * compared, so a load that repeats or fails quietly is noticed too.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <memory>

#include "app/providers/dashboard_provider.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "core/models/app_data.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "log_capture.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;
using platform::PreferenceStore;

namespace {

// The HTTP status of an answer with a body; 0 for an empty one.
QCoro::Task<int> statusOf(QNetworkReply* raw)
{
    // The coroutine owns the reply from here on, so it is freed on every way out and the caller
    // must not delete it.
    std::unique_ptr<QNetworkReply> reply(raw);
    co_await reply.get();
    const QByteArray body = reply->readAll();
    // A picture answered with status 200 but no bytes gives 0, so a comparison with 200 checks the
    // content as well as the status.
    co_return body.isEmpty() ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// QCoro's waitFor() never returns when the task throws: the failure is caught in a coroutine.
QCoro::Task<QJsonObject> fetchCaught(ApiService& api, ApiQuery query)
{
    try {
        // The query is a by-value parameter and lives in the coroutine's frame, while api is a
        // reference and must outlive the task. The callers ensure that by waiting for the task at
        // once.
        co_return co_await api.fetchDataWithParams(u"vle_apis.php"_s, std::move(query));
    } catch (const ApiException& e) {
        // The failure comes back as a non-empty object, so it cannot pass for the empty answer
        // that a refused request is expected to give.
        co_return QJsonObject { { u"failure"_s, e.message() } };
    }
}

}

// The dashboard provider against the demo backend, as `./run.sh` shows it.
class TstDemoStudent final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void theDemoStudentsDashboardReadsWhole();
    void refusesAnotherToken_data();
    void refusesAnotherToken();
    void deviceLookupByStudentCode();

private:
    // Signs the demo student in at the demo backend and stores the login as the login screen does.
    QJsonObject signIn();
    int statusOfAddress(const QString& address);

    std::unique_ptr<DemoBackend> m_backend;
    QNetworkAccessManager m_nam;
};

void TstDemoStudent::initTestCase()
{
    LogCapture::install();
    QLoggingCategory::setFilterRules(u"velmora.*=true"_s);
    // This deletes the whole directory around the preference file, so that nothing stored by an
    // earlier run takes part in this one.
    QDir(QFileInfo(PreferenceStore::filePath()).absolutePath()).removeRecursively();
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // The address has to be in place before the first client is created, because the clients read
    // it at that moment.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
}

// Runs before each test and each data row, so a login stored by one row cannot stand in for a
// sign-in that fails in the next.
void TstDemoStudent::init()
{
    PreferenceStore::instance().remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken });
    LogCapture::clear();
}

QJsonObject TstDemoStudent::signIn()
{
    return signInAtDemoBackend();
}

int TstDemoStudent::statusOfAddress(const QString& address)
{
    return QCoro::waitFor(statusOf(m_nam.get(QNetworkRequest(QUrl(address)))));
}

void TstDemoStudent::theDemoStudentsDashboardReadsWhole()
{
    const QJsonObject login = signIn();
    QVERIFY(!login.value(u"token"_s).toString().isEmpty());

    DashboardProvider provider;
    QCoro::waitFor(provider.ensureLoaded());
    QVERIFY(provider.dashboardModel());
    QVERIFY(!provider.houses().isEmpty());
    QVERIFY(!provider.vleVideos().isEmpty());
    QCOMPARE(provider.studentId(), login.value(u"student_id"_s).toString());
    QCOMPARE(provider.profile().name(), login.value(u"name"_s).toString());

    // Every one of the nineteen keys holds a value, and the pictures and the e-card are there.
    QVERIFY(provider.userinfo());
    const QJsonObject info = provider.userinfo()->toJson();
    // The size is compared first because the loop below would also pass on an object with no keys
    // at all.
    QCOMPARE(info.size(), 19);
    for (auto it = info.begin(); it != info.end(); ++it)
        QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
    QCOMPARE(provider.userinfo()->name(), login.value(u"name"_s).toString());
    QCOMPARE(provider.userinfo()->studentId(), login.value(u"student_id"_s).toString());
    for (const auto& address :
        { *provider.userinfo()->image(), *provider.userinfo()->schoolLogo(), *provider.userinfo()->ecard() })
        QVERIFY2(statusOfAddress(address) == 200, qPrintable(address));

    // This computer is registered and approved, with a face photo on record.
    QCOMPARE(QCoro::waitFor(provider.checkDeviceDetails()), u"approved"_s);
    QVERIFY(provider.deviceProfileImage());
    QCOMPARE(statusOfAddress(*provider.deviceProfileImage()), 200);
    QCOMPARE(provider.devicePicStatus(), u"1"_s);

    // init cleared the capture, so a count of 1 shows that this test's load parsed the dashboard
    // exactly once.
    QCOMPARE(LogCapture::linesContaining({ u"✅ Dashboard Parsed"_s }).size(), 1);
    QCOMPARE(LogCapture::linesContaining({ u"📸 Device found"_s }).size(), 1);
    QCOMPARE(LogCapture::linesContaining(
                 { u"❌"_s, u"🚫"_s, u"Failed to decode"_s, u"not read"_s, u"not loaded"_s, u"lookup failed"_s }),
        QStringList());
}

void TstDemoStudent::refusesAnotherToken_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("studentId"); // empty: the demo student's
    // Each row replaces one of the two credentials and leaves the other valid, so a refusal can be
    // put down to the replaced one.
    QTest::newRow("another token") << u"0b7c5f0e-0000-4000-8000-000000000000"_s << QString();
    QTest::newRow("another student") << QString() << u"10453"_s;
}

void TstDemoStudent::refusesAnotherToken()
{
    QFETCH(QString, token);
    QFETCH(QString, studentId);
    const QJsonObject login = signIn();
    ApiService api;
    for (const auto& what : { u"userinfo"_s, u"getuserdata"_s }) {
        const QJsonObject body = QCoro::waitFor(fetchCaught(api,
            {
                { u"what_data"_s, what },
                { u"auth_token"_s, token.isEmpty() ? login.value(u"token"_s).toString() : token },
                { u"student_id"_s, studentId.isEmpty() ? login.value(u"student_id"_s).toString() : studentId },
            }));
        // A thrown failure would arrive here as an object with a "failure" key and not compare
        // equal, so the refusal has to come as an empty result without an exception.
        QCOMPARE(body, QJsonObject()); // a status of 401 in the body: the client gives nothing
    }
}

void TstDemoStudent::deviceLookupByStudentCode()
{
    // The lookup right after login names the student by code; it finds the same computer.
    const QJsonObject login = signIn();
    ApiService api;
    const QJsonObject body = QCoro::waitFor(fetchCaught(api,
        {
            { u"what_data"_s, u"getuserdata"_s },
            { u"student_id"_s, login.value(u"student_code"_s).toString() },
            { u"auth_token"_s, login.value(u"token"_s).toString() },
        }));
    const QJsonArray records = body.value(u"app_data"_s).toArray();
    // A failed lookup has no "app_data" and gives an empty array, which stops the test here,
    // before first() is called on it.
    QCOMPARE(records.size(), 1);
    const auto record = AppData::fromJson(records.first().toObject());
    QVERIFY(record);
    QCOMPARE(record->status(), u"approved"_s);
    QCOMPARE(record->deviceId(), m_backend->thisComputersKey());
    QCOMPARE(record->deviceId()->size(), 64);
}

QTEST_MAIN(TstDemoStudent)
#include "tst_demo_student.moc"
