/*
 * Runs the policy pages and their providers against a local BackendStub and checks what each
 * answer leaves in the route stack, the preferences, the login provider and the recorded requests.
 * The usual path is signIn(), which writes the preferences a login would, then openPolicies(),
 * which pushes the pages, then answerTop(), which clicks and waits. The providers come from a
 * registry that outlasts the single test, so init() clears preferences, ticks and stub state, and
 * tests that fill the login form empty it again. Replies must be scripted before a page is
 * answered, because the click starts the request.
 */
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "app/providers/app_provider.h"
#include "app/providers/code_and_harassment_provider.h"
#include "app/providers/login_provider.h"
#include "core/data/shared_preferences_helper.h"
#include "backend_stub.h"
#include "build_settings.h"
#include "log_capture.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/svg_picture.h"
#include "policy_support.h"
#include "app/providers/checkbox_provider.h"
#include "presentation/widgets/custom_main_button.h"

using namespace Qt::StringLiterals;
using platform::Navigator;

// Lets a StubAnswer travel in a QVariant, which the "answer" column of synchronisation_data()
// needs. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

constexpr QSize kWindow(1280, 720);
const QString kToken = u"token-7f3a"_s;

// An empty argument leaves its key out altogether, so the default record holds no policy answer at
// all rather than an empty one.
QJsonObject loginRecord(const QString& codeOfConduct = {}, const QString& harassment = {})
{
    QJsonObject record {
        { u"status"_s, 200 },
        { u"student_id"_s, u"10452"_s },
        { u"student_code"_s, u"KVR-2024-2526"_s },
        { u"name"_s, u"Amara Okafor"_s },
        { u"token"_s, kToken },
    };
    if (!codeOfConduct.isEmpty())
        record.insert(u"agree_code_conduct"_s, codeOfConduct);
    if (!harassment.isEmpty())
        record.insert(u"agree_harrasment_policy"_s, harassment);
    return record;
}

// As the login leaves things before it pushes the code-of-conduct page.
void signIn(const QJsonObject& record)
{
    policies::storeLoginRecord(record);
    policies::prefs().setString(PreferenceKeys::authToken, record.value(u"token"_s).toString());
    policies::prefs().setBool(PreferenceKeys::isLoggedIn, true);
    // Each tuple ties a record key to the two preference keys that mirror it. Only an exact
    // "accepted" is copied; a missing answer reads as an empty string and leaves both preferences
    // unset.
    for (const auto& [recordKey, first, second] :
        { std::tuple {
              u"agree_code_conduct"_s, PreferenceKeys::agreeCodeConduct, PreferenceKeys::agreeCodeConductValue },
            std::tuple { u"agree_harrasment_policy"_s, PreferenceKeys::agreeHarrasmentPolicy,
                PreferenceKeys::agreeHarassmentValue } }) {
        if (record.value(recordKey).toString() == u"accepted") {
            policies::prefs().setString(first, u"accepted"_s);
            policies::prefs().setString(second, u"accepted"_s);
        }
    }
}

CodeAndHarassmentProvider& provider()
{
    return AppProvider::registry().of<CodeAndHarassmentProvider>();
}

// Flattens each policy post to "type:value", for example "code_conduct:accepted", so one list
// comparison checks the number of posts, their content and their order.
QStringList posted(const BackendStub& stub)
{
    QStringList out;
    for (const RecordedRequest& r : stub.requestsTo(u"vle_apis.php"_s, u"code_conduct_post"_s))
        out << r.value(u"type"_s) + u':' + r.value(u"agree_value"_s);
    return out;
}

// A loaded shared library appears by path in the memory map of its process, so the name can be
// searched for there. If the map can't be opened the answer is true, which makes the calling test
// fail instead of passing without evidence.
bool webEngineMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("WebEngine");
}

}

class TstPolicyFlow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void wholeFlow_data();
    void wholeFlow();
    void acceptNeedsTheTick();
    void postsTheirFieldsInOrder();
    void deviceDetailsWithoutADeviceIdentity();
    void synchronisation_data();
    void synchronisation();
    void pendingAnswersAtNextSignIn_data();
    void pendingAnswersAtNextSignIn();
    void spinnersWhileRecording();
    void declineLeavesNoPassword_data();
    void declineLeavesNoPassword();
    void logo_data();
    void logo();
    void deviceDetailsFailureIsLogged();
    void noWebEngineOnTheSignInRoad();

private:
    // Pushes the login screen and the code-of-conduct page over it.
    void openPolicies();
    // Ticks and presses Accept, or presses Decline, on the top page; waits until it is recorded.
    void answerTop(const QString& action);

    // One stub serves the whole run, since its address is exported once in initTestCase(). The
    // navigator is built and destroyed around each test.
    BackendStub m_stub;
    std::unique_ptr<Navigator> m_nav;
};

// The stub listens and its address is exported before the login provider is first fetched, so the
// address is in place whenever a provider reads it.
void TstPolicyFlow::initTestCase()
{
    LogCapture::install();
    QVERIFY(m_stub.listenLocal() != 0);
    qputenv("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    policies::loadFonts();
    // The login provider exists from the login screen on; its start-up reads must be over before
    // the pages change its values.
    LoginProvider& login = AppProvider::registry().of<LoginProvider>();
    QTRY_VERIFY(login.preferencesReady());
    // Runs the event loop a little longer, so that work still queued when the provider reports
    // ready is done before init() clears the preferences.
    QTest::qWait(100);
}

// Preferences and ticks are cleared before the navigator is built, so no page starts from the
// values of an earlier test.
void TstPolicyFlow::init()
{
    policies::setWindowSize(kWindow);
    policies::clearPreferences();
    AppProvider::registry().of<CheckboxProvider>().reset();
    m_stub.clearScripts();
    m_stub.clearRequests();
    // By default both endpoints confirm. A test that needs another reply calls clearScripts()
    // first and then scripts every reply it depends on.
    m_stub.script(u"vle_apis.php"_s, u"code_conduct_post"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Saved"_s } }));
    m_stub.script(u"student_app_data"_s, QString(), StubAnswer::json(QJsonObject { { u"status"_s, 200 } }));
    m_nav = policies::makeNavigator(kWindow);
    m_nav->show();
    // Cleared last, so that messages from the setup don't count in the tests that search the log.
    LogCapture::clear();
}

void TstPolicyFlow::cleanup()
{
    // Lets the device-details post of a finished flow end before the next test changes the stub.
    QTRY_VERIFY(!provider().isLoading());
    QTest::qWait(50);
    // The static root is cleared before the navigator is destroyed, so it can't be left pointing
    // at a deleted object.
    Navigator::setRoot(nullptr);
    m_nav.reset();
}

// The login route has to lie underneath: a declined policy is expected to fall back to it, leaving
// "/login" as the only route.
void TstPolicyFlow::openPolicies()
{
    m_nav->pushNamed(u"/login"_s);
    m_nav->pushNamed(u"/codeOfConduct"_s);
    QVERIFY(policies::currentPolicyPage(*m_nav));
}

// Looks up the top page afresh on every call, so a list of actions walks through the flow: with
// "accept", "accept" the first answers the code of conduct and the second the harassment policy
// that replaced it. Any action other than "accept" takes the decline branch.
void TstPolicyFlow::answerTop(const QString& action)
{
    PolicyPage* page = policies::currentPolicyPage(*m_nav);
    QVERIFY2(page, qPrintable(u"no policy page on top of "_s + m_nav->routeNames().join(u", ")));
    if (action == u"accept") {
        // Ticks are kept in CheckboxProvider under the page's key, so a page can open already
        // ticked. In that case the box is left alone.
        if (!AppProvider::registry().of<CheckboxProvider>().isChecked(page->checkboxKey()))
            policies::tick(page);
        QTest::mouseClick(policies::button(page, u"acceptButton"_s), Qt::LeftButton);
    } else {
        QTest::mouseClick(policies::button(page, u"declineButton"_s), Qt::LeftButton);
    }
    // Callers compare the routes as soon as this returns, so the page change must be complete by
    // the time isLoading() turns false.
    QTRY_VERIFY(!provider().isLoading());
}

// "actions" are answered in order, "routes" is the whole stack from bottom to top, and "posts"
// uses the form that posted() returns. In the last row, accepting turns "/login", "/codeOfConduct"
// into "/login", "/harassmentPolicy", and declining then leaves "/login" alone, with two posts
// sent, no device details, and the login flag lowered.
void TstPolicyFlow::wholeFlow_data()
{
    QTest::addColumn<QString>("codeAtLogin");
    QTest::addColumn<QString>("harassmentAtLogin");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<bool>("deviceDetails");
    QTest::addColumn<bool>("loggedIn");

    const QString code = u"code_conduct"_s;
    const QString harassment = u"harrasment_policy"_s;
    QTest::newRow("neither accepted: accepting the code leads to the harassment policy")
        << QString() << QString() << QStringList { u"accept"_s } << QStringList { u"/login"_s, u"/harassmentPolicy"_s }
        << QStringList { code + u":accepted" } << false << true;
    QTest::newRow("neither accepted: accepting both opens the dashboard alone")
        << QString() << QString() << QStringList { u"accept"_s, u"accept"_s } << QStringList { u"/dashboard"_s }
        << QStringList { code + u":accepted", harassment + u":accepted" } << true << true;
    QTest::newRow("harassment accepted before: the code alone opens the dashboard")
        << QString() << u"accepted"_s << QStringList { u"accept"_s } << QStringList { u"/dashboard"_s }
        << QStringList { code + u":accepted" } << true << true;
    // openPolicies() pushes the code page whatever the record holds, so an answer accepted earlier
    // is given and posted a second time.
    QTest::newRow("code accepted before: shown again, then the harassment policy")
        << u"accepted"_s << QString() << QStringList { u"accept"_s, u"accept"_s } << QStringList { u"/dashboard"_s }
        << QStringList { code + u":accepted", harassment + u":accepted" } << true << true;
    QTest::newRow("declining the code returns to login alone")
        << QString() << QString() << QStringList { u"decline"_s } << QStringList { u"/login"_s }
        << QStringList { code + u":denied" } << false << false;
    QTest::newRow("declining the harassment policy returns to login alone")
        << QString() << QString() << QStringList { u"accept"_s, u"decline"_s } << QStringList { u"/login"_s }
        << QStringList { code + u":accepted", harassment + u":denied" } << false << false;
}

void TstPolicyFlow::wholeFlow()
{
    QFETCH(QString, codeAtLogin);
    QFETCH(QString, harassmentAtLogin);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, routes);
    QFETCH(QStringList, posts);
    QFETCH(bool, deviceDetails);
    QFETCH(bool, loggedIn);

    signIn(loginRecord(codeAtLogin, harassmentAtLogin));
    openPolicies();
    for (const QString& action : actions)
        answerTop(action);

    QCOMPARE(m_nav->routeNames(), routes);
    QCOMPARE(posted(m_stub), posts);
    // Compared with a filled optional, so a missing key fails too: after a decline the flag must
    // be stored as false, not merely removed.
    QCOMPARE(policies::prefs().getBool(PreferenceKeys::isLoggedIn), std::optional<bool>(loggedIn));
    // Each answer is kept in the record, both preference keys and the login provider.
    const QJsonObject record = SharedPreferencesHelper::loginRecord().value_or(QJsonObject());
    LoginProvider& login = AppProvider::registry().of<LoginProvider>();
    // Only the policies answered in this row are checked. A post such as
    // "harrasment_policy:denied" is split at the colon into the type, which picks the keys, and
    // the answer expected in all of them.
    for (const QString& post : posts) {
        const QString type = post.section(u':', 0, 0);
        const QString answer = post.section(u':', 1);
        const bool isCode = type == u"code_conduct";
        QCOMPARE(record.value(isCode ? u"agree_code_conduct"_s : u"agree_harrasment_policy"_s).toString(), answer);
        QCOMPARE(policies::prefs().getString(
                     isCode ? PreferenceKeys::agreeCodeConduct : PreferenceKeys::agreeHarrasmentPolicy),
            std::optional<QString>(answer));
        QCOMPARE(policies::prefs().getString(
                     isCode ? PreferenceKeys::agreeCodeConductValue : PreferenceKeys::agreeHarassmentValue),
            std::optional<QString>(answer));
        QCOMPARE(isCode ? login.agreeCodeConduct() : login.agreeHarassmentPolicy(), std::optional<QString>(answer));
        // A confirmed post must leave an explicit false here; an absent flag would not match.
        QCOMPARE(policies::prefs().getBool(
                     isCode ? PreferenceKeys::codeConductPendingSync : PreferenceKeys::harassmentPendingSync),
            std::optional<bool>(false));
    }
    if (deviceDetails) {
        QTRY_COMPARE_WITH_TIMEOUT(m_stub.requestsTo(u"student_app_data"_s).size(), 1, 15000);
        // The post follows the dashboard, which was open before it went out.
        QCOMPARE(m_stub.requests().last().route, u"student_app_data"_s);
    } else {
        // That something was not sent can only be seen by giving it time to arrive, hence the
        // short wait before looking.
        QTest::qWait(100);
        QVERIFY(m_stub.requestsTo(u"student_app_data"_s).isEmpty());
    }
}

void TstPolicyFlow::acceptNeedsTheTick()
{
    signIn(loginRecord());
    openPolicies();
    PolicyPage* page = policies::currentPolicyPage(*m_nav);
    // isDisabled() belongs to CustomMainButton, not to QAbstractButton, which is why the button is
    // cast.
    auto* accept = qobject_cast<CustomMainButton*>(policies::button(page, u"acceptButton"_s));
    QVERIFY(accept);
    QVERIFY(accept->isDisabled());
    // A click on the disabled button must do nothing: after a short wait no answer has been posted
    // and the page is still on top.
    QTest::mouseClick(accept, Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(posted(m_stub).isEmpty());
    QCOMPARE(m_nav->currentRouteName(), u"/codeOfConduct"_s);

    policies::tick(page);
    QVERIFY(!accept->isDisabled());
    QVERIFY(AppProvider::registry().of<CheckboxProvider>().isChecked(u"checkbox_codeOfConduct"_s));
    // The tick belongs to the registry: the page shown again still has it; the other page has its own.
    m_nav->pushNamed(u"/harassmentPolicy"_s);
    PolicyPage* harassment = policies::currentPolicyPage(*m_nav);
    QVERIFY(qobject_cast<CustomMainButton*>(policies::button(harassment, u"acceptButton"_s))->isDisabled());
    // The stack now holds the code page, the harassment page and the code page again. Nothing has
    // been clicked since this push, so the tick and the enabled button can only come from the
    // registry.
    m_nav->pushNamed(u"/codeOfConduct"_s);
    PolicyPage* again = policies::currentPolicyPage(*m_nav);
    QVERIFY(!qobject_cast<CustomMainButton*>(policies::button(again, u"acceptButton"_s))->isDisabled());
    QVERIFY(again->findChild<CustomCheckBox*>()->value());
    // A policy's tick says nothing about Remember Me.
    QVERIFY(!AppProvider::registry().of<LoginProvider>().rememberMe());
    // Decline needs no tick.
    QVERIFY(!qobject_cast<CustomMainButton*>(policies::button(harassment, u"declineButton"_s))->isDisabled());
}

void TstPolicyFlow::postsTheirFieldsInOrder()
{
    // With the harassment policy already accepted, a single accept finishes the flow, and the
    // device details follow the policy post.
    signIn(loginRecord(QString(), u"accepted"_s));
    openPolicies();
    answerTop(u"accept"_s);

    const QList<RecordedRequest> answers = m_stub.requestsTo(u"vle_apis.php"_s, u"code_conduct_post"_s);
    QCOMPARE(answers.size(), 1);
    const RecordedRequest& a = answers.first();
    QCOMPARE(a.method, u"POST"_s);
    // Compares the names as a list, so a changed order fails as well as a missing or additional
    // field.
    QCOMPARE(a.fieldNames(),
        (QStringList {
            u"what_data"_s, u"auth_token"_s, u"student_id"_s, u"agree_value"_s, u"agree_datetime"_s, u"type"_s }));
    QCOMPARE(a.value(u"auth_token"_s), kToken);
    QCOMPARE(a.value(u"student_id"_s), u"10452"_s);
    QCOMPARE(a.value(u"agree_value"_s), u"accepted"_s);
    QCOMPARE(a.value(u"type"_s), u"code_conduct"_s);
    // The fraction may have three or six digits: "2025-03-04 09:05:03.007" and "2025-03-04
    // 09:05:03.007123" both match, while a fraction of four digits does not.
    static const QRegularExpression datetime(u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"_s);
    QVERIFY2(datetime.match(a.value(u"agree_datetime"_s)).hasMatch(), qPrintable(a.value(u"agree_datetime"_s)));

    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requestsTo(u"student_app_data"_s).size(), 1, 15000);
    // Taken as a copy, because the list it comes from is a temporary that is gone at the end of
    // the statement. The policy request above can be a reference, since its list is kept in a
    // variable.
    const RecordedRequest d = m_stub.requestsTo(u"student_app_data"_s).first();
    // The two slashes are expected literally, so a change in how the base address and the route
    // are joined shows up here.
    QCOMPARE(d.path, BackendStub::apiFolder() + u"//student_app_data"_s);
    QCOMPARE(d.fieldNames(),
        (QStringList { u"profile_image"_s, u"student_id"_s, u"student_code"_s, u"name"_s, u"data_points"_s,
            u"device_id"_s, u"device_name"_s, u"ip_address"_s, u"device_mac_address"_s, u"device_type"_s,
            u"fb_device_token"_s, u"auth_token"_s, u"device_version"_s }));
    QCOMPARE(d.value(u"profile_image"_s), QString());
    QCOMPARE(d.value(u"student_id"_s), u"10452"_s);
    QCOMPARE(d.value(u"student_code"_s), u"KVR-2024-2526"_s);
    QCOMPARE(d.value(u"name"_s), u"Amara Okafor"_s);
    QCOMPARE(d.value(u"data_points"_s), QString());
    // Only the form is checked: 64 lowercase hex digits, which is 256 bits.
    QVERIFY2(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(d.value(u"device_id"_s)).hasMatch(),
        qPrintable(d.value(u"device_id"_s)));
    QVERIFY(!d.value(u"device_name"_s).isEmpty());
    // Despite its name, this field carries the text "App version:" followed by the version name.
    QCOMPARE(d.value(u"device_mac_address"_s), u"App version:"_s + BuildSettings::versionName());
    QCOMPARE(d.value(u"device_type"_s), u"Windows"_s);
    QCOMPARE(d.value(u"fb_device_token"_s), QString());
    QCOMPARE(d.value(u"auth_token"_s), kToken);
    QVERIFY(!d.value(u"device_version"_s).isEmpty());
}

void TstPolicyFlow::deviceDetailsWithoutADeviceIdentity()
{
    // A student id that is not text gives no device key: the details go all the same, empty.
    QJsonObject record = loginRecord(QString(), u"accepted"_s);
    // Replaces the text id with a number of the same digits. The sign-in and the policy flow must
    // still work with it, and only the device identity is lost.
    record.insert(u"student_id"_s, 10452);
    signIn(record);
    openPolicies();
    answerTop(u"accept"_s);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/dashboard"_s });
    QTRY_COMPARE_WITH_TIMEOUT(m_stub.requestsTo(u"student_app_data"_s).size(), 1, 15000);
    const RecordedRequest d = m_stub.requestsTo(u"student_app_data"_s).first();
    // The full count shows that the device fields are still sent; the loop below shows that five
    // of them are empty. The id itself still goes out as the text "10452".
    QCOMPARE(d.fieldNames().size(), 13);
    for (const QString& field :
        { u"device_id"_s, u"device_name"_s, u"ip_address"_s, u"device_type"_s, u"device_version"_s })
        QCOMPARE(d.value(field), QString());
    QCOMPARE(d.value(u"student_id"_s), u"10452"_s);
    QCOMPARE(d.value(u"device_mac_address"_s), u"App version:"_s + BuildSettings::versionName());
    QCOMPARE(d.value(u"auth_token"_s), kToken);
}

// An answer counts as confirmed only if the HTTP status is 200, the content is sent as JSON, the
// body is an object and its "status" is the number 200. The failing replies each break one of
// these: the HTTP 500 row, for instance, still has 200 in its body, and the text row has "200" in
// quotes.
void TstPolicyFlow::synchronisation_data()
{
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("pending");

    // Takes a QJsonValue so that the same helper can build a status as a number or as text.
    const auto body = [](const QJsonValue& status) { return QJsonObject { { u"status"_s, status } }; };
    QTest::newRow("confirmed") << true << StubAnswer::json(body(200)) << false;
    QTest::newRow("status as text") << true << StubAnswer::json(body(u"200"_s)) << true;
    QTest::newRow("other status in the body") << true << StubAnswer::json(body(404)) << true;
    QTest::newRow("HTTP 500") << true << StubAnswer::json(body(200), 500) << true;
    QTest::newRow("body not an object") << true << StubAnswer::raw("[200]") << true;
    QTest::newRow("JSON sent as text/html") << true << StubAnswer::raw(R"({"status":200})", 200, "text/html") << true;
    QTest::newRow("connection dropped") << true << StubAnswer::dropped() << true;
    QTest::newRow("no token: nothing sent") << false << StubAnswer::json(body(200)) << true;
}

void TstPolicyFlow::synchronisation()
{
    QFETCH(bool, withToken);
    QFETCH(StubAnswer, answer);
    QFETCH(bool, pending);

    QJsonObject record = loginRecord();
    // Without this key signIn() stores an empty authToken, and the answer has to be kept without
    // being sent.
    if (!withToken)
        record.remove(u"token"_s);
    signIn(record);
    // Drops the confirming defaults from init(), so the reply of this row is the only one scripted
    // for the policy post.
    m_stub.clearScripts();
    m_stub.script(u"vle_apis.php"_s, u"code_conduct_post"_s, answer);
    openPolicies();
    answerTop(u"accept"_s);

    // A dropped connection may be retried once by the network layer itself.
    QCOMPARE(posted(m_stub).isEmpty(), !withToken);
    QCOMPARE(policies::prefs().getBool(PreferenceKeys::codeConductPendingSync), std::optional<bool>(pending));
    // The answer stays recorded here and the flow goes on either way.
    QCOMPARE(policies::prefs().getString(PreferenceKeys::agreeCodeConduct), std::optional<QString>(u"accepted"_s));
    QCOMPARE(m_nav->routeNames(), (QStringList { u"/login"_s, u"/harassmentPolicy"_s }));
}

void TstPolicyFlow::pendingAnswersAtNextSignIn_data()
{
    QTest::addColumn<QJsonObject>("reply"); // the next login's reply
    QTest::addColumn<int>("httpStatus"); // of the policy posts
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("pendingAfter");

    QJsonObject next = loginRecord();
    next.insert(u"token"_s, u"token-next"_s);
    const QStringList both { u"code_conduct:accepted"_s, u"harrasment_policy:denied"_s };
    QTest::newRow("the backend confirms: both flags cleared") << next << 200 << both << false;
    // Both answers are still expected to go out: a failure of the first must not keep the second
    // from being tried.
    QTest::newRow("the backend fails: the flags stay") << next << 500 << both << true;
    QJsonObject holdsOne = next;
    // The spaces around the value are deliberate: the record must count as holding the answer even
    // though the text is not exactly "accepted".
    holdsOne.insert(u"agree_code_conduct"_s, u" accepted "_s);
    QTest::newRow("the record already holds one: only the other goes")
        << holdsOne << 200 << QStringList { u"harrasment_policy:denied"_s } << false;
}

// Goes through three sign-ins. The first has no token, so both answers stay flagged. The second is
// refused and must send nothing. The third succeeds and sends the flagged answers that its record
// does not hold, after which the flags follow the outcome of the posts.
void TstPolicyFlow::pendingAnswersAtNextSignIn()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, httpStatus);
    QFETCH(QStringList, sent);
    QFETCH(bool, pendingAfter);

    // Answered while the login gave no token: kept here and flagged.
    QJsonObject first = loginRecord();
    first.remove(u"token"_s);
    signIn(first);
    openPolicies();
    answerTop(u"accept"_s);
    answerTop(u"decline"_s);
    QVERIFY(posted(m_stub).isEmpty());
    QCOMPARE(policies::prefs().getBool(PreferenceKeys::codeConductPendingSync), std::optional<bool>(true));
    QCOMPARE(policies::prefs().getBool(PreferenceKeys::harassmentPendingSync), std::optional<bool>(true));
    // Only the scripts are dropped. The recorded requests stay, so the later comparison covers
    // everything posted since the test began, including anything the failed sign-in might have
    // sent.
    m_stub.clearScripts();
    m_stub.script(
        u"vle_apis.php"_s, u"code_conduct_post"_s, StubAnswer::json(QJsonObject { { u"status"_s, 200 } }, httpStatus));
    LoginProvider& login = AppProvider::registry().of<LoginProvider>();

    // A sign-in whose reply does not store (welcome_video of the wrong kind) fails, and nothing
    // goes out with its token.
    QJsonObject broken = reply;
    broken.insert(u"token"_s, u"token-broken"_s);
    broken.insert(u"welcome_video"_s, 1);
    m_stub.script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(broken), 1);
    QVERIFY(!QCoro::waitFor(login.login(u"student@velmora.example"_s, u"pw"_s)));

    // The next sign-in stores its record, then sends what it does not hold yet, with its token.
    m_stub.script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(reply), 1);
    QVERIFY(QCoro::waitFor(login.login(u"student@velmora.example"_s, u"pw"_s)));
    // Polled, because the pending answers may go out after login() has returned.
    QTRY_COMPARE(posted(m_stub), sent);
    for (const RecordedRequest& r : m_stub.requestsTo(u"vle_apis.php"_s, u"code_conduct_post"_s)) {
        QCOMPARE(r.value(u"auth_token"_s), u"token-next"_s);
        QCOMPARE(r.value(u"student_id"_s), u"10452"_s);
    }
    // The code flag stays up only if its post was tried and failed. With HTTP 500 and two posts,
    // true and true keep it; in the row where the record already holds the code, one post was sent
    // and nothing is pending, so it must be false.
    QTRY_COMPARE(policies::prefs().getBool(PreferenceKeys::codeConductPendingSync),
        std::optional<bool>(pendingAfter && sent.size() == 2));
    QTRY_COMPARE(policies::prefs().getBool(PreferenceKeys::harassmentPendingSync), std::optional<bool>(pendingAfter));

    // The login provider outlives this test, so its text fields are emptied for the tests that
    // follow.
    login.emailController().clear();
    login.passwordController().clear();
}

void TstPolicyFlow::spinnersWhileRecording()
{
    signIn(loginRecord());
    m_stub.clearScripts();
    StubAnswer slow = StubAnswer::json(QJsonObject { { u"status"_s, 200 } });
    // Holds the reply back long enough for the checks below to see the page while the answer is
    // still being recorded.
    slow.delayMs = 400;
    m_stub.script(u"vle_apis.php"_s, u"code_conduct_post"_s, slow);
    openPolicies();
    PolicyPage* page = policies::currentPolicyPage(*m_nav);
    policies::tick(page);
    QTest::mouseClick(policies::button(page, u"acceptButton"_s), Qt::LeftButton);
    // Nothing waits between the click and this check, so the flag must rise while the click is
    // being handled.
    QVERIFY(provider().isLoading());
    QVERIFY(!policies::button(page, u"acceptButton"_s)->isVisible());
    QVERIFY(!policies::button(page, u"declineButton"_s)->isVisible());
    QVERIFY(page->findChild<QWidget*>(u"acceptSpinner"_s)->isVisible());
    QVERIFY(page->findChild<QWidget*>(u"declineSpinner"_s)->isVisible());
    QTRY_VERIFY(!provider().isLoading());
    QCOMPARE(m_nav->currentRouteName(), u"/harassmentPolicy"_s);
    PolicyPage* next = policies::currentPolicyPage(*m_nav);
    // The page that follows must show its buttons and not its spinners, though it was opened by an
    // answer that had the provider loading.
    QVERIFY(policies::button(next, u"acceptButton"_s)->isVisible());
    QVERIFY(!next->findChild<QWidget*>(u"acceptSpinner"_s)->isVisible());
    QCOMPARE(posted(m_stub).size(), 1);

    // The logout reset lowers the flag without telling anyone.
    m_stub.clearScripts();
    m_stub.script(u"vle_apis.php"_s, u"code_conduct_post"_s, slow);
    policies::tick(next);
    QTest::mouseClick(policies::button(next, u"declineButton"_s), Qt::LeftButton);
    QVERIFY(provider().isLoading());
    // Attached after the click, so notifications from the start of the recording are not counted
    // and only those from reset() would be.
    QSignalSpy changed(&provider(), &platform::ChangeNotifier::changed);
    provider().reset();
    QVERIFY(!provider().isLoading());
    QCOMPARE(changed.count(), 0);
    // The reset does not stop the answer already under way: the decline still ends on the login
    // page. The routes are polled here because isLoading() is already false and no longer tells
    // when the answer is done.
    QTRY_COMPARE(m_nav->routeNames(), QStringList { u"/login"_s });
}

void TstPolicyFlow::declineLeavesNoPassword_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("on the code of conduct") << QStringList { u"decline"_s };
    QTest::newRow("on the harassment policy") << QStringList { u"accept"_s, u"decline"_s };
}

void TstPolicyFlow::declineLeavesNoPassword()
{
    QFETCH(QStringList, actions);
    signIn(loginRecord(QString(), QString()));
    LoginProvider& login = AppProvider::registry().of<LoginProvider>();
    // Filled in before the policies open, as after a sign-in through the form, so there is a
    // password for the decline to remove.
    login.emailController().setText(u"student@velmora.example"_s);
    login.passwordController().setText(u"s3cret"_s);
    openPolicies();
    for (const QString& action : actions)
        answerTop(action);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/login"_s });
    // The login form starts fresh: the e-mail address stays, the password does not.
    QCOMPARE(login.passwordController().text(), QString());
    QCOMPARE(login.emailController().text(), u"student@velmora.example"_s);
    login.emailController().clear();
}

void TstPolicyFlow::logo_data()
{
    QTest::addColumn<QJsonValue>("logo"); // undefined: no such key
    QTest::addColumn<QString>("shown"); // "fallback", "image" or "error"

    // Undefined stands for a record without the key and null for one with an empty entry; both
    // lead to the bundled logo.
    QTest::newRow("no school_logo: the bundled logo") << QJsonValue(QJsonValue::Undefined) << u"fallback"_s;
    QTest::newRow("null: the bundled logo") << QJsonValue(QJsonValue::Null) << u"fallback"_s;
    QTest::newRow("a picture that loads") << QJsonValue(u"/logo.png"_s) << u"image"_s;
    QTest::newRow("a picture that fails") << QJsonValue(u"/missing.png"_s) << u"error"_s;
    // An empty string is still a given address: it ends as a failed picture, not as the bundled
    // logo.
    QTest::newRow("an empty address") << QJsonValue(u""_s) << u"error"_s;
}

void TstPolicyFlow::logo()
{
    QFETCH(QJsonValue, logo);
    QFETCH(QString, shown);

    // The picture is drawn and encoded in memory, so the test needs no image file of its own.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_stub.serveBytes(u"/logo.png"_s, png, "image/png");

    QJsonObject record = loginRecord();
    if (!logo.isUndefined()) {
        const QString address = logo.toString();
        // Only a non-empty path gets the stub's origin in front, so "/logo.png" becomes a full
        // address on the stub. Null and the empty string go into the record unchanged.
        record.insert(
            u"school_logo"_s, logo.isString() && !address.isEmpty() ? QJsonValue(m_stub.origin() + address) : logo);
    }
    signIn(record);
    openPolicies();
    PolicyPage* page = policies::currentPolicyPage(*m_nav);
    auto* image = page->findChild<platform::NetworkImage*>(u"schoolLogoImage"_s);
    auto* fallback = page->findChild<platform::SvgPicture*>(u"schoolLogoFallback"_s);
    QVERIFY(image && fallback);
    // The logo area keeps its size in every row, whether the 64 by 32 picture loads, fails or is
    // not asked for.
    QCOMPARE(page->findChild<QWidget*>(u"schoolLogo"_s)->size(), QSize(200, 200));
    if (shown == u"fallback") {
        QVERIFY(fallback->isVisible());
        QVERIFY(!image->isVisible());
        QVERIFY(fallback->isValid());
        QCOMPARE(fallback->file(), AppAssets::path(u"assets/svgs/velmora_logo_blue.svg"_s));
    } else {
        // The image widget is shown as soon as an address is given, before its outcome is known,
        // and a failure does not bring the bundled logo back. Only the state needs polling.
        QVERIFY(image->isVisible());
        QVERIFY(!fallback->isVisible());
        QTRY_COMPARE(image->state(),
            shown == u"image" ? platform::NetworkImage::State::Loaded : platform::NetworkImage::State::Failed);
    }
}

void TstPolicyFlow::deviceDetailsFailureIsLogged()
{
    signIn(loginRecord(QString(), u"accepted"_s));
    m_stub.clearScripts();
    m_stub.script(u"vle_apis.php"_s, u"code_conduct_post"_s, StubAnswer::json(QJsonObject { { u"status"_s, 200 } }));
    // The policy post still succeeds, so the flow reaches the dashboard and only the device
    // details fail.
    m_stub.script(u"student_app_data"_s, QString(), StubAnswer::json(QJsonObject {}, 500));
    openPolicies();
    answerTop(u"accept"_s);
    QCOMPARE(m_nav->routeNames(), QStringList { u"/dashboard"_s });
    QTRY_VERIFY_WITH_TIMEOUT(!LogCapture::linesContaining({ u"device details not posted"_s }).isEmpty(), 15000);
    // "device details posted" is not part of "device details not posted", so the failure message
    // can't satisfy this search by accident.
    QVERIFY(LogCapture::linesContaining({ u"device details posted"_s }).isEmpty());
    QVERIFY(LogCapture::linesContaining({ kToken, u"Amara"_s, u"10452"_s }).isEmpty());
}

// Qt Test runs the slots in declaration order and the map covers the whole process, so a library
// loaded by any earlier test in the run would fail this one as well.
void TstPolicyFlow::noWebEngineOnTheSignInRoad()
{
    signIn(loginRecord());
    openPolicies();
    // The policy text must be on screen at this point, so the check below is made after a page has
    // really shown its content.
    QVERIFY(policies::currentPolicyPage(*m_nav)->findChild<QWidget*>(u"policyText"_s)->isVisible());
    answerTop(u"accept"_s);
    PolicyPage* harassment = policies::currentPolicyPage(*m_nav);
    QVERIFY(harassment);
    QCOMPARE(harassment->objectName(), u"harassmentPolicyPage"_s);
    QTest::qWait(50);
    QVERIFY2(!webEngineMapped(), "QtWebEngine was loaded on the sign-in road");
    // The second accept leads to the dashboard, which is a plain label page in this navigator, so
    // this check covers the road up to it and not the real dashboard.
    answerTop(u"accept"_s);
    QVERIFY(!webEngineMapped());
}

QTEST_MAIN(TstPolicyFlow)
#include "tst_policy_flow.moc"
