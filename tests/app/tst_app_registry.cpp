/*
 * Checks what logging out does to the app's providers, session, stored login and screens, and how
 * the theme follows the stored preference. The provider registry is one global object, emptied
 * before every test, so a test starts with no provider created. The logout tests then call logout,
 * clearAllProviders or resetProviders and judge the result by the returned report, by a
 * SessionGuard taken beforehand or by the state left behind. Replies still under way come from a
 * local BackendStub, whose delayed answers leave time to log out in between. The preference store
 * is shared as well but not emptied, so tests set or remove the entries they depend on.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTest>

#include <QCoroNetworkReply>

#include <stdexcept>

#include "backend_stub.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/fee_provider.h"
#include "core/notifiers/my_change_notifier.h"
#include "core/notifiers/session_data_holder.h"
#include "core/data/session_guard.h"
#include "app/providers/session_request.h"
#include "app/routes/app_router.h"
#include "platform/storage/preference_store.h"
#include "core/notifiers/theme_notifier.h"
#include "presentation/screens/code_of_conduct/code_of_conduct_page.h"
#include "presentation/screens/dashboard/pages/settings/settings_page.h"
#include "presentation/screens/hasrassment_policy/harassment_policy_page.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/splash/splash_screen.h"

namespace {

// The providers logout resets, in registry order.
const QStringList kResetOrder {
    u"ChatProvider"_qs,
    u"LoginProvider"_qs,
    u"PasswordProvider"_qs,
    u"CheckboxProvider"_qs,
    u"DashboardProvider"_qs,
    u"HomeProvider"_qs,
    u"TimetableProvider"_qs,
    u"NotificationProvider"_qs,
    u"UpdateProvider"_qs,
    u"CoursesModelProvider"_qs,
    u"TimetableMainProvider"_qs,
    u"AttendanceProvider"_qs,
    u"EventProvider"_qs,
    u"MessageProvider"_qs,
    u"SettingsProvider"_qs,
    u"CodeAndHarassmentProvider"_qs,
    u"SharedPreferencesProvider"_qs,
    u"RequestFormProvider"_qs,
    u"ExamReportProvider"_qs,
    u"TeacherEvaluationFormProvider"_qs,
    u"WorkshopProvider"_qs,
    u"WorkshopContentProvider"_qs,
    u"CareerEventsProvider"_qs,
    u"CareerJobsProvider"_qs,
    u"ResumeBuilderProvider"_qs,
    u"ProfileProvider"_qs,
    u"EducationProvider"_qs,
    u"ExperienceProvider"_qs,
    u"SkillsProvider"_qs,
    u"ActivitiesProvider"_qs,
    u"PreviewProvider"_qs,
    u"QuizSubmissionProvider"_qs,
    u"JobApplicationProvider"_qs,
    u"VleMyCoursesProvider"_qs,
    u"VleForumProvider"_qs,
    u"VleProfileInfoProvider"_qs,
    u"VleNotificationProvider"_qs,
};

// Providers outside the reset that hold something of the student; logout clears their data.
const QStringList kClearedOrder {
    u"PopupState"_qs,
    u"FeeProvider"_qs,
    u"ApiProvider"_qs,
    u"FaceRegistrationProvider"_qs,
    u"FaceVerificationProvider"_qs,
    u"CampusChangeProvider"_qs,
    u"FormRequestProvider"_qs,
    u"LeaveRequestProvider"_qs,
    u"BatchChangeProvider"_qs,
    u"MeetingCounselingProvider"_qs,
    u"NewCardRequestProvider"_qs,
    u"InquiryFormProvider"_qs,
    u"FilePickerProvider"_qs,
    u"ViewRequestProvider"_qs,
    u"WebViewProvider"_qs,
    u"AnswerReviewProvider"_qs,
    u"AnswerReviewListProvider"_qs,
    u"WebViewModel"_qs,
    u"BrowserModel"_qs,
    u"VideoGalleryProvider"_qs,
    u"VideoProvider"_qs,
};

// A provider in the shape every fetching provider has: it fills its data from a backend reply
// unless the session changed while it waited.
class StudentNameProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    QString name() const { return m_name; }
    // A coroutine: it returns to the caller at co_await and goes on when the reply has finished.
    // The address is taken by value so that it lives in the coroutine's frame. The provider itself
    // must live until the fetch ends.
    QCoro::Task<> fetch(QUrl url)
    {
        // Must be taken before the wait, so that it stands for the session that sent the request.
        SessionGuard session;
        std::unique_ptr<QNetworkReply> reply(co_await m_network.get(QNetworkRequest(url)));
        // Must come before the first write: the session may have ended during the wait, and
        // writing now would bring the old student's name back.
        if (session.expired())
            co_return;
        // A body that is not a JSON object, or has no name, yields an empty string here rather
        // than an error.
        m_name = QJsonDocument::fromJson(reply->readAll()).object().value(u"name"_qs).toString();
        notifyListeners();
    }
    void reset() override { m_name.clear(); }

private:
    QNetworkAccessManager m_network;
    QString m_name;
};

// An ordinary resettable provider; the flag shows that the walk reached it.
class Recorded final : public MyChangeNotifier {
    Q_OBJECT
public:
    bool wasReset = false;
    void reset() override { wasReset = true; }
};
// Its reset throws, which the walk must catch, log and list under failed.
class Faulty final : public MyChangeNotifier {
    Q_OBJECT
public:
    void reset() override { throw std::runtime_error("disk gone"); }
};
// Not a MyChangeNotifier, so the walk has no reset to call; through its second base it is cleared
// instead and listed under cleared.
class Holder final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    bool wasCleared = false;
    void clearSessionData() override { wasCleared = true; }
};
// Neither resettable nor a holder of session data, so the walk passes over it and the report does
// not name it.
class Plain final : public platform::ChangeNotifier {
    Q_OBJECT
};

}

class TstAppRegistry final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init();
    void cleanupTestCase();
    void logoutCreatesNoProviderAndSendsNoRequest();
    void logoutResetsTheCreatedProvidersInRegistryOrder_data();
    void logoutResetsTheCreatedProvidersInRegistryOrder();
    void tableAndRegistryMismatchFailsAndResetsNothing();
    void replyAfterLogoutLeavesProviderEmpty_data();
    void replyAfterLogoutLeavesProviderEmpty();
    void sessionRequestTellsStaleAndFailedReplies_data();
    void sessionRequestTellsStaleAndFailedReplies();
    void failingResetIsLoggedAndTheWalkGoesOn();
    void logoutLeavesTheLoginScreenAlone();
    void themeFromStoredPreference_data();
    void themeFromStoredPreference();
};

void TstAppRegistry::init()
{
    // Every test starts as the program does: no provider created yet.
    platform::ProviderRegistry::global().clear();
}

void TstAppRegistry::cleanupTestCase()
{
    platform::ProviderRegistry::global().clear();
}

void TstAppRegistry::logoutCreatesNoProviderAndSendsNoRequest()
{
    BackendStub stub;
    QVERIFY(stub.listenLocal());
    // Points the app at the stub, which records requests, so that an empty list later means
    // nothing was sent.
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setString(u"login_response"_qs, u"{\"student_id\": \"10452\"}"_qs);
    prefs.setString(u"auth_token"_qs, u"tok-1"_qs);
    prefs.setString(u"student_id"_qs, u"10452"_qs);
    prefs.setBool(u"is_viewed"_qs, true);

    platform::ProviderRegistry& registry = AppProvider::registry();
    // These are registered, not created; of() creates a provider when it is first asked for.
    QCOMPARE(registry.size(), 67);
    // A tab other than Home, so that finding Home after logout shows a reset.
    registry.of<DashboardProvider>().setIndex(DashboardTab::Inquiry);
    registry.of<FeeProvider>();
    const SessionGuard before;

    QCoro::waitFor(AppProvider::logout());
    QTest::qWait(50); // anything a logout had started would have reached the stub by now

    // Collected by place in the registry, not by time of creation. A logout that reached its
    // providers through of() would create them, and they would turn up here.
    QStringList created;
    for (int i = 0; i < registry.size(); ++i)
        if (registry.isCreated(i))
            created << registry.entry(i).typeName;
    QCOMPARE(created, (QStringList { u"DashboardProvider"_qs, u"FeeProvider"_qs }));
    QCOMPARE(registry.of<DashboardProvider>().selectedIndex(), int(DashboardTab::Home));
    QVERIFY(stub.requests().isEmpty());
    QVERIFY(before.expired());
    // The stored login goes, and with it the student id later screens read first.
    QVERIFY(!prefs.contains(u"login_response"_qs));
    QVERIFY(!prefs.contains(u"auth_token"_qs));
    QVERIFY(!prefs.contains(u"student_id"_qs));
    // Not part of the login, so it must survive the logout.
    QCOMPARE(prefs.getBool(u"is_viewed"_qs), true);
}

void TstAppRegistry::logoutResetsTheCreatedProvidersInRegistryOrder_data()
{
    QTest::addColumn<QStringList>("create"); // in this order; "*" creates every provider
    QTest::addColumn<QStringList>("reset");
    QTest::addColumn<QStringList>("cleared");
    QTest::newRow("none created") << QStringList() << QStringList() << QStringList();
    // The names are created against registry order but must be reported in it. ThemeNotifier is
    // neither reset nor cleared, so no list names it.
    QTest::newRow("some, created out of order")
        << QStringList { u"VleNotificationProvider"_qs, u"FeeProvider"_qs, u"ThemeNotifier"_qs, u"ChatProvider"_qs }
        << QStringList { u"ChatProvider"_qs, u"VleNotificationProvider"_qs } << QStringList { u"FeeProvider"_qs };
    // Of the 67 providers 37 are reset and 21 cleared; the other 9 appear in neither list.
    QTest::newRow("all created") << QStringList { u"*"_qs } << kResetOrder << kClearedOrder;
}

void TstAppRegistry::logoutResetsTheCreatedProvidersInRegistryOrder()
{
    QFETCH(QStringList, create);
    QFETCH(QStringList, reset);
    QFETCH(QStringList, cleared);
    platform::ProviderRegistry& registry = AppProvider::registry();
    // The inner loop runs from the highest place down, so "*" creates the providers in the reverse
    // of the order expected in the report.
    for (const QString& name : create)
        for (int i = registry.size() - 1; i >= 0; --i)
            if (name == u"*" || registry.entry(i).typeName == name)
                registry.instantiate(i);

    const SessionGuard before;
    const ProviderResetReport report = AppProvider::clearAllProviders();
    QCOMPARE(report.reset, reset);
    QCOMPARE(report.cleared, cleared);
    QVERIFY(report.failed.isEmpty());
    QVERIFY(before.expired());

    // Only the row with every provider goes on; in the other rows instantiate() below would create
    // the missing ones.
    if (create != QStringList { u"*"_qs })
        return;
    // The 37 are MyChangeNotifiers and the other 30 are not.
    int resettable = 0;
    // Counts by type what the report listed by name, so a provider whose base class changes is
    // noticed even apart from the lists.
    for (int i = 0; i < registry.size(); ++i)
        resettable += qobject_cast<MyChangeNotifier*>(registry.instantiate(i)) ? 1 : 0;
    QCOMPARE(resettable, 37);
}

void TstAppRegistry::tableAndRegistryMismatchFailsAndResetsNothing()
{
    platform::ProviderRegistry& registry = AppProvider::registry();
    registry.of<DashboardProvider>().setIndex(DashboardTab::Inquiry);
    registry.add<Plain>(u"Plain"_qs); // placed in the registry but not in the provider table
    const SessionGuard before;
    QString failure;
    // The registry now holds 68 entries against 67 in the table, and the call must refuse before
    // it resets anything. Without an exception failure stays empty and the comparison below fails.
    try {
        AppProvider::clearAllProviders();
    } catch (const std::runtime_error& e) {
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, u"All providers are not added to notifiers, Invalid Operation"_qs);
    // Nothing was reset: the session (and every reply in flight) goes on.
    QVERIFY(!before.expired());
    QCOMPARE(registry.of<DashboardProvider>().selectedIndex(), int(DashboardTab::Inquiry));
}

void TstAppRegistry::replyAfterLogoutLeavesProviderEmpty_data()
{
    QTest::addColumn<bool>("logoutWhileWaiting");
    QTest::addColumn<QString>("expected");
    // Shows that the reply does fill the provider when nobody logs out; without this row the empty
    // name in the next one would prove little.
    QTest::newRow("no logout") << false << u"Previous Student"_qs;
    QTest::newRow("logout while the reply is on its way") << true << QString();
}

void TstAppRegistry::replyAfterLogoutLeavesProviderEmpty()
{
    QFETCH(bool, logoutWhileWaiting);
    QFETCH(QString, expected);
    BackendStub stub;
    QVERIFY(stub.listenLocal());
    StubAnswer answer = StubAnswer::json(QJsonObject { { u"name"_qs, u"Previous Student"_qs } });
    // Holds the answer back long enough to log out after the request has arrived and before the
    // reply does.
    answer.delayMs = 300;
    stub.setPathHandler(u"/student"_qs, [answer](const RecordedRequest&) { return answer; });

    // Not in the registry, so clearAllProviders does not reset it; only the expired guard in fetch
    // keeps the name empty.
    StudentNameProvider provider;
    bool done = false;
    // The lambda captures nothing, because the closure object is gone at the end of this statement
    // while the coroutine still waits. Its parameters live in the coroutine's frame, and the
    // referenced locals outlast the wait below.
    [](StudentNameProvider& p, QUrl url, bool& finished) -> QCoro::Task<> {
        co_await p.fetch(url);
        finished = true;
    }(provider, QUrl(stub.origin() + u"/student"_qs), done);
    // Once the stub has the request, a logout is sure to fall after the guard was taken.
    QTRY_COMPARE(stub.requests().size(), 1);
    if (logoutWhileWaiting)
        AppProvider::clearAllProviders();
    // done is set whether fetch kept the reply or dropped it, so the name is read only after that
    // decision.
    QTRY_VERIFY(done);
    QCOMPARE(provider.name(), expected);
}

void TstAppRegistry::sessionRequestTellsStaleAndFailedReplies_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("whileWaiting"); // what happens while the reply is on its way
    QTest::addColumn<bool>("stale");
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << false << QString() << false << true;
    // Stale and answered are separate: a reply that comes too late still carries its body, so
    // having a body does not make it usable. A dropped connection is the reverse, not stale but
    // without a body.
    QTest::newRow("logout while the reply is on its way") << false << u"logout"_qs << true << true;
    QTest::newRow("the load reset while the reply is on its way") << false << u"reset"_qs << true << true;
    QTest::newRow("connection dropped") << true << QString() << false << false;
}

void TstAppRegistry::sessionRequestTellsStaleAndFailedReplies()
{
    QFETCH(bool, drop);
    QFETCH(QString, whileWaiting);
    QFETCH(bool, stale);
    QFETCH(bool, answered);
    BackendStub stub;
    QVERIFY(stub.listenLocal());
    qputenv("VELMORA_BASE_URL", stub.apiBase().toUtf8());
    StubAnswer answer = drop ? StubAnswer::dropped() : StubAnswer::json(QJsonObject { { u"status"_qs, 200 } });
    answer.delayMs = 300;
    stub.script(u"vle_apis.php"_qs, u"notification"_qs, answer);
    auto& prefs = platform::PreferenceStore::instance();
    // The id is stored as a number here, while the query must carry it as the text 10452.
    prefs.setString(u"login_response"_qs, u"{\"student_id\": 10452}"_qs);
    prefs.setString(u"auth_token"_qs, u"tok-1"_qs);

    ApiService api;
    platform::SingleFlight load;
    // Begun after the login is stored and before the wait, so it belongs to this session and this
    // load.
    const std::optional<SessionRequest> request = SessionRequest::begin(load);
    QVERIFY(request);
    SessionReply reply;
    bool done = false;
    // The request is passed by value and so lives in the coroutine's frame. The query names
    // auth_token and student_id with empty values, which are filled in before it is sent.
    [](SessionRequest asking, ApiService& client, SessionReply& out, bool& finished) -> QCoro::Task<> {
        ApiQuery query { { u"what_data"_qs, u"notification"_qs }, { u"auth_token"_qs, {} }, { u"student_id"_qs, {} } };
        out = co_await asking.get(client, u"vle_apis.php"_qs, std::move(query));
        finished = true;
    }(*request, api, reply, done);
    QTRY_COMPARE(stub.requests().size(), 1);
    // The student id (in its text form) and the token where the call names them.
    const QUrlQuery sent = stub.requests().first().query;
    // Compares lists, so the parameters must also keep the order in which the call named them.
    QCOMPARE(sent.queryItems(),
        (QList<QPair<QString, QString>> { { u"what_data"_qs, u"notification"_qs }, { u"auth_token"_qs, u"tok-1"_qs },
            { u"student_id"_qs, u"10452"_qs } }));
    // clearAllProviders ends the session, while forget() touches just this load and the session
    // goes on. Either must make the reply stale.
    if (whileWaiting == u"logout")
        AppProvider::clearAllProviders();
    else if (whileWaiting == u"reset")
        load.forget();
    QTRY_VERIFY(done);
    QCOMPARE(reply.stale, stale);
    QCOMPARE(reply.body.has_value(), answered);
    if (answered)
        QCOMPARE(reply.body->value(u"status"_qs).toInt(), 200);
    else
        QVERIFY(!reply.failure.isEmpty());
    // The preference store outlives the test, so the stored login is taken out again.
    prefs.remove(QStringList { u"login_response"_qs, u"auth_token"_qs });
}

void TstAppRegistry::failingResetIsLoggedAndTheWalkGoesOn()
{
    Recorded first, last;
    Faulty faulty;
    Holder holder;
    Plain plain;
    QTest::ignoreMessage(QtWarningMsg, "[AppProvider] reset of Faulty failed: disk gone");
    // Works on a hand-made list, without the registry. The last object stands behind the faulty
    // one and shows that the exception did not end the walk. Recorded is reported twice because
    // entries are per object, not per class.
    const ProviderResetReport report = AppProvider::resetProviders({ &first, &faulty, &plain, &holder, &last });
    QCOMPARE(report.reset, (QStringList { u"Recorded"_qs, u"Recorded"_qs }));
    QCOMPARE(report.failed, QStringList { u"Faulty"_qs });
    QCOMPARE(report.cleared, QStringList { u"Holder"_qs });
    QVERIFY(first.wasReset);
    QVERIFY(last.wasReset);
    QVERIFY(holder.wasCleared);
}

void TstAppRegistry::logoutLeavesTheLoginScreenAlone()
{
    platform::Navigator navigator;
    // Lets this local navigator turn route names into pages through the app's own router.
    navigator.setRouteGenerator(&AppRouter::generateRoute);
    platform::Navigator::setAnimationsEnabled(false);
    platform::Navigator::setRoot(&navigator);
    // Three screens are stacked so that logout has more to remove than the top one.
    navigator.pushNamed(u"/dashboard"_qs);
    navigator.pushNamed(u"/profileRoute"_qs);
    navigator.pushNamed(u"/settingsPage"_qs);
    const SessionGuard before;

    QCoro::waitFor(AppProvider::logout());

    QVERIFY(before.expired());
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(qobject_cast<LoginPage*>(navigator.currentRoute()->widget()));
    // The navigator is a local object, so the root must be cleared before it is destroyed, or
    // later callers would reach a dead object.
    platform::Navigator::setRoot(nullptr);
}

void TstAppRegistry::themeFromStoredPreference_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("dark");
    // Undefined stands for a missing entry: it is neither bool nor string, so nothing is stored
    // after the key is removed.
    QTest::newRow("no preference") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("darkMode true") << QJsonValue(true) << true;
    QTest::newRow("darkMode false") << QJsonValue(false) << false;
    // Only a real boolean counts; the text "true" is not converted and leaves the theme light.
    QTest::newRow("darkMode as text") << QJsonValue(u"true"_qs) << false;
}

void TstAppRegistry::themeFromStoredPreference()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, dark);
    auto& prefs = platform::PreferenceStore::instance();
    // Takes away what the previous row stored.
    prefs.remove(u"darkMode"_qs);
    if (stored.isBool())
        prefs.setBool(u"darkMode"_qs, stored.toBool());
    else if (stored.isString())
        prefs.setString(u"darkMode"_qs, stored.toString());
    ThemeNotifier notifier;
    // The value is polled, so it may also arrive after the constructor has returned.
    QTRY_COMPARE(notifier.isDarkMode(), dark);
}

// The Q_OBJECT classes above are defined in this .cpp file, so their moc output has to be included
// here as well.
QTEST_MAIN(TstAppRegistry)
#include "tst_app_registry.moc"
