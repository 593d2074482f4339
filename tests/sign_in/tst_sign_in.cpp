/*
 * Drives the real splash, onboarding, login and forgotten-password pages, and LoginProvider by
 * itself, against a local stub server. Tests script the stub's answer, click or call, and then
 * check what is shown, what is stored and which requests went out. Page tests share the
 * LoginProvider held by the registry, so its state has to be wiped between tests; tests of replies
 * and storage build a provider of their own and block on its coroutines. Answers arrive through
 * the event loop, so a result is polled for first and the values that come with it are then
 * compared once.
 */
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "presentation/widgets/api_error_presenter.h"
#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "build_settings.h"
#include "app/providers/login_provider.h"
#include "backend_stub.h"
#include "presentation/widgets/api_error_popup.h"
#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "core/settings/device_information.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/page_reveal_carousel.h"
#include "platform/widgets/vector_animation_view.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/onboarding/page_card.h"
#include "presentation/screens/splash/splash_screen.h"
#include "presentation/widgets/custom_check_box.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_field.h"
#include "sign_in_support.h"

using namespace Qt::StringLiterals;
using platform::Navigator;
using platform::PreferenceStore;

namespace {

// Wider than high, so the pages start in their landscape layout; onboardingLandscapeLayout counts
// on that.
constexpr QSize kWindow(1280, 720);
const QString kStudentId = u"S-100"_s;
// Differs from the student id on purpose: the device lookup sends this code in a field named
// student_id, and equal values would hide a mix-up.
const QString kStudentCode = u"KVR-2024-0100"_s;
const QString kToken = u"tok-100"_s;
// The text under the form when the login worked but the device lookup brought nothing usable.
const QString kIncomplete = u"Could not check this device. Please try again."_s;

PreferenceStore& prefs()
{
    return PreferenceStore::instance();
}

// The instance behind the pages: text typed into the login form shows up in its controllers, and
// text set in the controllers is what the form sends.
LoginProvider& registryLogin()
{
    return AppProvider::registry().of<LoginProvider>();
}

// A complete answer to a good login. With policiesAccepted false both policy fields are empty
// text, which counts as not accepted. Tests change or remove single keys of it to get their
// special cases.
QJsonObject loginRecord(bool policiesAccepted)
{
    return QJsonObject {
        { u"status"_s, 200 },
        { u"message"_s, u"Login successful"_s },
        { u"student_id"_s, kStudentId },
        { u"student_code"_s, kStudentCode },
        { u"name"_s, u"Test Student"_s },
        { u"token"_s, kToken },
        { u"welcome_video"_s, true },
        { u"welcome_video_link"_s, u"https://video.example/welcome.mp4"_s },
        { u"agree_code_conduct"_s, policiesAccepted ? u"accepted"_s : u""_s },
        { u"agree_harrasment_policy"_s, policiesAccepted ? u"accepted"_s : u""_s },
    };
}

// Blocks until the read is done, with events still being handled; nullopt means that nothing is
// stored under the key.
std::optional<QString> decrypted(const QString& key)
{
    return QCoro::waitFor(SecureStorageHelper::getEncryptedString(key));
}

// Null when the top route is a page, so callers that go on to use the result first wait for the
// dialog's title.
platform::DialogOverlay* topOverlay(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    return top && top->isOverlay() ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
}

// Returns empty text when no dialog is on top, so an expected empty title in a data row means "no
// dialog".
QString dialogTitle(Navigator& nav)
{
    platform::DialogOverlay* overlay = topOverlay(nav);
    auto* title = overlay ? overlay->findChild<QLabel*>(u"alertDialogTitle"_s) : nullptr;
    return title ? title->text() : QString();
}

// The API client's popup and the ordinary dialogs use the same object name for the title label.
// apiErrorPopupCard picks out the popup, so an ordinary dialog does not pass for one here.
QString apiPopupTitle(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    auto* popup
        = top && top->isOverlay() ? apiErrorPopupCard(qobject_cast<platform::DialogOverlay*>(top->widget())) : nullptr;
    return popup ? popup->findChild<QLabel*>(u"alertDialogTitle"_s)->text() : QString();
}

// Looks at the top route only: a login page with a dialog over it gives null, which deviceStatus
// uses to tell the two situations apart.
template <typename Page> Page* currentPage(Navigator& nav)
{
    platform::Route* top = nav.currentRoute();
    return top ? qobject_cast<Page*>(top->widget()) : nullptr;
}

// A route table of the sign-in screens; any other name is a labelled page named after the route.
std::unique_ptr<Navigator> makeNavigator()
{
    return signin::makeNavigator(kWindow, &signin::signInScreen);
}

}

// Qt Test calls init and cleanup around each data row, not just around each function, so a row
// starts with empty preferences, an unscripted stub and a new navigator. The stub, the device key
// and the registry's provider live through the whole run.
class TstSignIn final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void splashRouting_data();
    void splashRouting();
    void onboardingNextFinishAndSkip_data();
    void onboardingNextFinishAndSkip();
    void onboardingLandscapeLayout();

    void loginReplies_data();
    void loginReplies();
    void loginStoresTheRecord();
    void loginRecordOfTheWrongShapeStoresNothing_data();
    void loginRecordOfTheWrongShapeStoresNothing();
    void loginRecordValuesStoredAsText_data();
    void loginRecordValuesStoredAsText();
    void loginFormValidatesAndShowsTheFailure();
    void loginFormByKeyboard();
    void deviceStatus_data();
    void deviceStatus();
    void rememberMe_data();
    void rememberMe();
    void rememberedCredentialsLoadAtStart();
    void logoutResetEmptiesTheForms_data();
    void logoutResetEmptiesTheForms();

    void forgotReplies_data();
    void forgotReplies();
    void forgotPageSendsAndReturnsToLogin();
    void forgotPageStartsEmpty();

private:
    // Brings the shared provider back to an empty form. Emptying the preferences does not do this,
    // as the provider holds its values in memory.
    void resetLogin();
    // Pushes the login route and returns its page, or null if something else ended up on top.
    LoginPage* openLogin();

    std::unique_ptr<BackendStub> m_stub;
    std::unique_ptr<Navigator> m_nav;
    // The device key worked out for the test student; deviceStatus puts it in place of {key} in
    // its scripted answers.
    QString m_deviceKey;
    // The app frame's side of the API client's reports, as the program has it.
    ApiErrorPresenter m_presenter;
};

void TstSignIn::initTestCase()
{
    signin::loadFonts();
    signin::setWindowSize(kWindow);
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    // Has to be set before the first LoginProvider is created, since a provider goes on using the
    // address that was set when it was constructed; loginReplies relies on the same thing.
    qputenv("VELMORA_BASE_URL", m_stub->apiBase().toUtf8());
    qputenv("VELMORA_API_TIMEOUT_MS", "10000");
    qputenv("VELMORA_RELEASE_FEED_URL", "");
    Navigator::setAnimationsEnabled(false);

    // The key this computer gets for the test student, as the program computes it.
    QVERIFY(prefs().setString(PreferenceKeys::loginResponse,
        QString::fromUtf8(QJsonDocument(loginRecord(true)).toJson(QJsonDocument::Compact))));
    m_deviceKey = QCoro::waitFor(DeviceInformation().generateUniqueKey()).value_or(QString());
    // value_or turns a failed computation into empty text. Stopping here keeps the deviceStatus
    // rows from running with a key that identifies nothing.
    QVERIFY(!m_deviceKey.isEmpty());
    // Created once, as the app does; its first load must be over before the tests change things.
    QSignalSpy loaded(&registryLogin(), &platform::ChangeNotifier::changed);
    // Either sign will do. If the load was already over when the spy was attached, no further
    // signal may come, and preferencesReady() answers instead.
    QTRY_VERIFY(loaded.count() > 0 || registryLogin().preferencesReady());
}

// The stores are emptied first, then the stub and the shared provider, and only then does a
// navigator appear, so no page ever sees the state of the test before.
void TstSignIn::init()
{
    // onboardingLandscapeLayout leaves a portrait size behind.
    signin::setWindowSize(kWindow);
    // This also drops the login record that initTestCase stored to work out the device key.
    prefs().remove(prefs().keys());
    QCoro::waitFor(SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedEmail));
    QCoro::waitFor(SecureStorageHelper::removeEncryptedData(PreferenceKeys::encryptedPassword));
    m_stub->clearScripts();
    // Tests compare exact numbers of requests, so the count has to start at zero.
    m_stub->clearRequests();
    resetLogin();
    m_nav = makeNavigator();
    m_nav->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
}

void TstSignIn::cleanup()
{
    // The pages of this test go now, before the next init resets the provider they are showing.
    m_nav.reset();
    QTest::qWait(1); // the navigator's routes go with deleteLater
}

void TstSignIn::resetLogin()
{
    LoginProvider& login = registryLogin();
    // reset() keeps the e-mail address while Remember Me is on, so the tick has to go before it is
    // called.
    login.setRememberMe(false);
    // Some tests leave the error of an empty password in the shared provider; validating a text
    // that is not empty takes its place.
    login.validatePassword(u"no message"_s);
    login.reset();
    login.emailController().clear();
    login.setErrorMessage(QString());
    login.setAgreeCodeConduct(std::nullopt);
    login.setAgreeHarassmentPolicy(std::nullopt);
    // The call below flips the setting, so it is made only when an earlier test left the password
    // readable.
    if (!login.obscurePassword())
        login.toggleNewPasswordVisibility();
}

LoginPage* TstSignIn::openLogin()
{
    m_nav->pushNamed(u"/login"_s);
    auto* page = currentPage<LoginPage>(*m_nav);
    if (page)
        page->show();
    return page;
}

// ---- Splash and onboarding

void TstSignIn::splashRouting_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("viewed");
    QTest::addColumn<QString>("next");
    QTest::newRow("signed in, onboarding seen") << true << true << u"/dashboard"_s;
    // Being signed in decides alone; whether the onboarding was seen matters only in the two rows
    // that follow.
    QTest::newRow("signed in, onboarding not seen") << true << false << u"/dashboard"_s;
    QTest::newRow("onboarding seen") << false << true << u"/login"_s;
    QTest::newRow("first start") << false << false << u"/onBoard"_s;
}

void TstSignIn::splashRouting()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, viewed);
    QFETCH(QString, next);
    // Nothing stored reads as false: the false rows leave the key out.
    if (loggedIn)
        prefs().setBool(PreferenceKeys::isLoggedIn, true);
    if (viewed)
        prefs().setBool(PreferenceKeys::isViewed, true);
    m_nav->pushNamed(u"/splash"_s);
    auto* splash = currentPage<SplashScreen>(*m_nav);
    QVERIFY(splash);
    // Gives a timer or a queued call the chance to leave the splash, so that the next check means
    // something.
    QTest::qWait(20);
    QCOMPARE(m_nav->currentRouteName(), u"/splash"_s); // never by itself

    QTest::mouseClick(splash->getStartedButton(), Qt::LeftButton);
    QTRY_COMPARE(m_nav->currentRouteName(), next);
    QCOMPARE(m_nav->depth(), 1); // the splash does not stay below
}

void TstSignIn::onboardingNextFinishAndSkip_data()
{
    QTest::addColumn<int>("skipOnPage"); // -1: walk to the end with the next button
    QTest::addColumn<bool>("viewedAfter");
    QTest::newRow("finish") << -1 << true;
    // Skipping does not count as having seen the onboarding: the flag stays out of the store, and
    // with nothing else stored the splash would lead here again.
    QTest::newRow("skip on page 1") << 0 << false;
    QTest::newRow("skip on page 3") << 2 << false;
}

void TstSignIn::onboardingNextFinishAndSkip()
{
    QFETCH(int, skipOnPage);
    QFETCH(bool, viewedAfter);
    m_nav->pushNamed(u"/onBoard"_s);
    auto* screen = currentPage<OnBoardingScreen>(*m_nav);
    QVERIFY(screen);
    const QList<QColor> expected { AppColors::white, AppColors::mediumPurple, AppColors::rawSienna };
    QCOMPARE(screen->colors(), expected);
    // The screen and its carousel must agree on the colours, page by page in the same order.
    QCOMPARE(screen->carousel()->colors(), expected);
    QCOMPARE(screen->pages().at(0).heading(), u"Attendance"_s);
    QCOMPARE(screen->pages().at(0).animation(), u"assets/animations/animationTwo.json"_s);
    QCOMPARE(screen->pages().at(1).animation(), u"assets/animations/animationOne.json"_s);
    platform::PageRevealCarousel* carousel = screen->carousel();
    carousel->setDuration(10);

    // The page on which the walk ends: -1 gives 2, the last of three pages, and a skip on page 0
    // gives 0, so the loop below does not run at all.
    const int lastPage = skipOnPage < 0 ? 2 : skipOnPage;
    for (int page = 0; page < lastPage; ++page) {
        QCOMPARE(carousel->currentIndex(), page);
        QTest::mouseClick(carousel->nextButton(), Qt::LeftButton);
        // The carousel ignores clicks while it moves, so the next round must not start before it
        // stands still.
        QTRY_VERIFY(!carousel->isMoving());
        QCOMPARE(carousel->currentIndex(), page + 1);
        QCOMPARE(m_nav->currentRouteName(), u"/onBoard"_s);
    }
    auto* card = qobject_cast<PageCard*>(carousel->page(lastPage));
    QVERIFY(card);
    QVERIFY(card->animationView()->isLoaded());
    // The page that has just been turned to plays its animation; this is checked on the final page
    // of each row.
    QTRY_VERIFY(card->animationView()->isPlaying());
    // On the last page the next button has nowhere left to turn and finishes the onboarding
    // instead.
    if (skipOnPage < 0)
        QTest::mouseClick(carousel->nextButton(), Qt::LeftButton);
    else
        QTest::mouseClick(card->skipButton(), Qt::LeftButton);
    QTRY_COMPARE(m_nav->currentRouteName(), u"/login"_s);
    QCOMPARE(m_nav->depth(), 1);
    QCOMPARE(prefs().getBool(PreferenceKeys::isViewed).value_or(false), viewedAfter);
    // The line above can't tell a stored false from a missing key; this one demands that a skip
    // writes nothing.
    QCOMPARE(prefs().contains(PreferenceKeys::isViewed), viewedAfter);
}

void TstSignIn::onboardingLandscapeLayout()
{
    m_nav->pushNamed(u"/onBoard"_s);
    auto* screen = currentPage<OnBoardingScreen>(*m_nav);
    QVERIFY(screen);
    auto* card = qobject_cast<PageCard*>(screen->carousel()->page(0));
    QVERIFY(card);
    // Wider than high: the bigger animation box and no top gap.
    QCOMPARE(card->animationView()->height(), int(platform::ScreenUtil::h(440)));
    auto* heading = card->findChild<QLabel*>(u"pageHeading"_s);
    QVERIFY(heading);
    // The next button's circle stays clear of the heading.
    const QPoint circle = screen->carousel()->buttonCenter().toPoint();
    // Both heights are measured in the screen's coordinates. With a circle centred at y 300 and a
    // radius of 40, the heading would have to start below 340.
    QVERIFY(heading->mapTo(screen, QPoint()).y() > circle.y() + screen->carousel()->buttonRadius());

    const QSize portrait(480, 860);
    signin::setWindowSize(portrait);
    m_nav->resize(portrait);
    // Higher than wide now, so the animation box shrinks from h(440) to h(380). The expected value
    // is worked out anew at each try and follows the new window size.
    QTRY_COMPARE(card->animationView()->height(), int(platform::ScreenUtil::h(380)));
}

// ---- Login

void TstSignIn::loginReplies_data()
{
    QTest::addColumn<int>("httpStatus"); // 0: the port refuses the connection
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("error");

    const QByteArray ok = QJsonDocument(loginRecord(false)).toJson();
    QTest::newRow("200") << 200 << ok << true << QString();
    // The backend reports a refusal in the body's status while HTTP itself stays at 200; the first
    // column is the HTTP status, not the one in the body.
    QTest::newRow("404 with message") << 200 << QByteArray(R"({"status":404,"message":"No such student"})") << false
                                      << u"No such student"_s;
    QTest::newRow("404 without message") << 200 << QByteArray(R"({"status":404})") << false << u"Email not found"_s;
    QTest::newRow("401 with message") << 200 << QByteArray(R"({"status":401,"message":"Wrong password"})") << false
                                      << u"Wrong password"_s;
    QTest::newRow("401 without message") << 200 << QByteArray(R"({"status":401})") << false << u"Invalid password"_s;
    // The status must be a number: the text "200" is no success and falls through to the unknown
    // statuses.
    QTest::newRow("200 as text") << 200 << QByteArray(R"({"status":"200"})") << false << u"Unknown status code"_s;
    // A status without a meaning of its own still shows the server's message if there is one; the
    // row after this has none and gets the fixed text.
    QTest::newRow("other status with message")
        << 200 << QByteArray(R"({"status":500,"message":"Maintenance"})") << false << u"Maintenance"_s;
    QTest::newRow("other status without message")
        << 200 << QByteArray(R"({"status":403})") << false << u"Unknown status code"_s;
    QTest::newRow("HTTP 500") << 500 << QByteArray("{}") << false
                              << u"Internal server error. Please contact support if the problem persists."_s;
    QTest::newRow("refused port") << 0 << QByteArray() << false
                                  << u"Please check your network settings and try again."_s;
    QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << false
                                   << u"The server's reply is not a JSON object"_s;
    // A message of the wrong type is an error in itself and is not replaced by the fixed "Email
    // not found" text.
    QTest::newRow("message not text") << 200 << QByteArray(R"({"status":404,"message":7})") << false
                                      << u"The reply's message is not text"_s;
}

void TstSignIn::loginReplies()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(bool, result);
    QFETCH(QString, error);
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::raw(body, httpStatus));
    // Optional, so that the address is overridden in the refused-port row alone and can be put
    // back before the scope ends.
    std::optional<signin::EnvOverride> refused;
    if (httpStatus == 0)
        refused.emplace(
            "VELMORA_BASE_URL", (u"http://127.0.0.1:%1"_s.arg(closedLocalPort()) + BackendStub::apiFolder()).toUtf8());
    LoginProvider login;
    // The provider took the address when it was constructed, so the variable can be restored
    // before the login is sent; the request still goes to the closed port.
    refused.reset();

    QSignalSpy changes(&login, &platform::ChangeNotifier::changed);
    // The spaces in this password matter: the provider passes them on, while the form's fields
    // drop spaces as they are typed.
    const bool got = QCoro::waitFor(login.login(u"student@velmora.example"_s, u" pa ss "_s));
    QCOMPARE(got, result);
    QCOMPARE(login.errorMessage(), error);
    QVERIFY(!login.isLoading());
    // The login answer and the token are stored together on success, and neither is left behind by
    // a failure.
    QCOMPARE(prefs().contains(PreferenceKeys::loginResponse), result);
    QCOMPARE(prefs().contains(PreferenceKeys::authToken), result);
    // In the refused-port row the request never reached the stub, so there is nothing recorded to
    // look at.
    if (httpStatus != 0) {
        const QList<RecordedRequest> sent = m_stub->requestsTo(u"std_login_api.php"_s, u"login_user_std"_s);
        QCOMPARE(sent.size(), 1);
        // Compared as a whole list, so a field added, dropped or moved fails here.
        QCOMPARE(sent[0].fieldNames(), (QStringList { u"what_data"_s, u"username"_s, u"raw_pass"_s }));
        QCOMPARE(sent[0].value(u"raw_pass"_s), u" pa ss "_s); // sent exactly as given
    }
}

void TstSignIn::loginStoresTheRecord()
{
    QJsonObject record = loginRecord(false);
    // A record without a token is still a valid login; the checks below pin down what is stored in
    // its place.
    record.remove(u"token"_s);
    record.insert(u"agree_code_conduct"_s, u" accepted "_s); // spaces around count as accepted
    record.insert(u"agree_harrasment_policy"_s, u"Accepted"_s); // a capital letter does not
    record.insert(u"extra_key"_s, u"kept"_s);
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(record));
    // Leftovers of an earlier login: the new record does not accept this policy, so the old
    // consent must be removed, and the old signed-in flag must be turned off.
    prefs().setString(PreferenceKeys::agreeHarrasmentPolicy, u"accepted"_s);
    prefs().setBool(PreferenceKeys::isLoggedIn, true);

    LoginProvider login;
    QVERIFY(QCoro::waitFor(login.login(u"student@velmora.example"_s, u"pw"_s)));
    const QJsonObject stored
        = QJsonDocument::fromJson(prefs().getString(PreferenceKeys::loginResponse).value_or(QString()).toUtf8())
              .object();
    // The record is kept whole, including keys the program does not know, such as extra_key.
    QCOMPARE(stored, record);
    QCOMPARE(login.studentCode(), std::optional(kStudentCode));
    QCOMPARE(login.authToken(), std::nullopt);
    // The key exists and holds empty text, while authToken() reports nullopt: code that reads the
    // store directly must treat empty text as no token.
    QCOMPARE(prefs().getString(PreferenceKeys::authToken), std::optional(QString()));
    // The record's boolean is stored as text, so it has to be read back with getString.
    QCOMPARE(prefs().getString(PreferenceKeys::welcomeVideo), std::optional(u"true"_s));
    QCOMPARE(
        prefs().getString(PreferenceKeys::welcomeVideoLink), std::optional(u"https://video.example/welcome.mp4"_s));
    QCOMPARE(login.agreeCodeConduct(), std::optional(LoginProvider::accepted));
    QCOMPARE(prefs().getString(PreferenceKeys::agreeCodeConduct), std::optional(LoginProvider::accepted));
    // Consent is written under two keys for each policy, and the checks on the refused one below
    // look for both as well.
    QCOMPARE(prefs().getString(PreferenceKeys::agreeCodeConductValue), std::optional(LoginProvider::accepted));
    QCOMPARE(login.agreeHarassmentPolicy(), std::nullopt);
    QVERIFY(!prefs().contains(PreferenceKeys::agreeHarrasmentPolicy));
    QVERIFY(!prefs().contains(PreferenceKeys::agreeHarassmentValue));
    // One accepted policy out of two is not enough.
    QVERIFY(!login.hasAcceptedPolicies());
    QCOMPARE(prefs().getBool(PreferenceKeys::isViewed), std::optional(true));
    // Not signed in until the device check has passed.
    QCOMPARE(prefs().getBool(PreferenceKeys::isLoggedIn), std::optional(false));

    // The lookup goes out without a token value, naming the student by the student code.
    m_stub->script(
        u"vle_apis.php"_s, u"getuserdata"_s, StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray() } }));
    // An empty list means that this computer is not registered yet, which is an answer and not a
    // failure.
    QCOMPARE(QCoro::waitFor(login.checkDeviceDetails()), std::optional(u"new"_s));
    const QList<RecordedRequest> lookups = m_stub->requestsTo(u"vle_apis.php"_s, u"getuserdata"_s);
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups[0].query.queryItemValue(u"student_id"_s), kStudentCode);
    // queryItemValue gives empty text for a missing item too, so the item's presence is checked
    // separately.
    QVERIFY(lookups[0].query.hasQueryItem(u"auth_token"_s));
    QCOMPARE(lookups[0].query.queryItemValue(u"auth_token"_s), QString());
}

void TstSignIn::loginRecordOfTheWrongShapeStoresNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");
    // Each row spoils one key of an otherwise good record, so the error can come from that key
    // alone.
    QTest::newRow("welcome_video a number")
        << u"welcome_video"_s << QJsonValue(1) << u"The record's welcome_video is not a boolean"_s;
    QTest::newRow("token a number") << u"token"_s << QJsonValue(5) << u"The record's token is not text"_s;
    QTest::newRow("student_code a list") << u"student_code"_s << QJsonValue(QJsonArray { 1 })
                                         << u"The record's student_code is not text"_s;
}

void TstSignIn::loginRecordOfTheWrongShapeStoresNothing()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    QJsonObject record = loginRecord(true);
    // insert replaces the value already under the key, so the record still has that key once, now
    // with the wrong type.
    record.insert(key, value);
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(record));
    LoginProvider login;
    QVERIFY(!QCoro::waitFor(login.login(u"student@velmora.example"_s, u"pw"_s)));
    QCOMPARE(login.errorMessage(), error);
    QCOMPARE(login.studentCode(), std::nullopt);
    // The record has to be checked in full before the first write. A provider that stored as it
    // went would leave some of these keys behind, depending on which value was wrong.
    for (const QString& k : { PreferenceKeys::loginResponse, PreferenceKeys::authToken, PreferenceKeys::welcomeVideo,
             PreferenceKeys::agreeCodeConduct, PreferenceKeys::isLoggedIn, PreferenceKeys::isViewed })
        QVERIFY2(!prefs().contains(k), qPrintable(k));
}

void TstSignIn::loginRecordValuesStoredAsText_data()
{
    QTest::addColumn<QJsonValue>("link"); // the record's welcome_video_link
    QTest::addColumn<QString>("stored");
    QTest::newRow("text") << QJsonValue(u"https://v.example/w.mp4"_s) << u"https://v.example/w.mp4"_s;
    // Seven digits on purpose: QString::number with its default of six significant digits would
    // turn a double of this value into 1.23457e+06.
    QTest::newRow("a large whole number") << QJsonValue(1234567) << u"1234567"_s;
    QTest::newRow("a fraction") << QJsonValue(2.5) << u"2.5"_s;
    QTest::newRow("a boolean") << QJsonValue(false) << u"false"_s;
    // A null and a missing link both end up as stored empty text; the key itself is present in
    // either case.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << QString();
}

void TstSignIn::loginRecordValuesStoredAsText()
{
    QFETCH(QJsonValue, link);
    QFETCH(QString, stored);
    QJsonObject record = loginRecord(true);
    record.remove(u"welcome_video_link"_s);
    // An undefined value stands for a record without the key, which the remove above has already
    // produced.
    if (!link.isUndefined())
        record.insert(u"welcome_video_link"_s, link);
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(record));
    LoginProvider login;
    QVERIFY(QCoro::waitFor(login.login(u"student@velmora.example"_s, u"pw"_s)));
    QCOMPARE(prefs().getString(PreferenceKeys::welcomeVideoLink), std::optional(stored));
}

void TstSignIn::loginFormValidatesAndShowsTheFailure()
{
    LoginPage* page = openLogin();
    QVERIFY(page);
    // Empty fields: both messages, no request.
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    QCOMPARE(page->emailField()->errorText(), u"Please enter your email address"_s);
    QCOMPARE(page->passwordField()->errorText(), u"Please enter your password"_s);
    // The page and the provider hold the same message; rememberMe depends on the provider knowing
    // that the password was refused.
    QCOMPARE(registryLogin().passwordError(), u"Please enter your password"_s);
    QVERIFY(m_stub->requests().isEmpty());

    // Spaces typed into either field disappear; the e-mail address goes out trimmed.
    QTest::keyClicks(page->emailField()->editor(), u"stu dent@velmora.example "_s);
    QTest::keyClicks(page->passwordField()->editor(), u"pa ss"_s);
    QCOMPARE(registryLogin().emailController().text(), u"student@velmora.example"_s);
    QCOMPARE(registryLogin().passwordController().text(), u"pass"_s);

    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(QJsonObject { { u"status"_s, 401 } }));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    // The label is there from the start and is only hidden, so one pointer serves both attempts.
    auto* error = page->findChild<QLabel*>(u"loginError"_s);
    QTRY_COMPARE(error->text(), u"Invalid password"_s);
    QVERIFY(error->isVisible());
    // The text comes with the provider's news of the failure; the bar once the page's wait for
    // the answer resumes, from the event loop after it.
    QTRY_VERIFY(platform::SnackBar::current(page));
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QCOMPARE(bar->message(), u"Contact IT department for assistance"_s);
    QCOMPARE(bar->options().durationMs, 4000);
    QCOMPARE(bar->options().textStyle.color, QColor(Qt::white));
    QVERIFY(page->loginButton()->isVisible()); // the button is back
    QCOMPARE(m_stub->requests().last().value(u"username"_s), u"student@velmora.example"_s);
    QCOMPARE(registryLogin().emailController().text(), u"student@velmora.example"_s); // no input lost

    // Pressing Login again clears the red text before the new answer.
    m_stub->clearScripts();
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, [] {
        StubAnswer a = StubAnswer::json(QJsonObject { { u"status"_s, 404 } });
        // The delay holds the answer back long enough for the three checks after the click to see
        // the form while it is loading.
        a.delayMs = 300;
        return a;
    }());
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    // Checked without polling: the click itself must hide the old error, show the spinner and take
    // the button away.
    QVERIFY(!error->isVisible());
    QVERIFY(page->findChild<QWidget*>(u"loginSpinner"_s)->isVisible());
    QVERIFY(!page->loginButton()->isVisible());
    QTRY_COMPARE(error->text(), u"Email not found"_s);
    QTRY_VERIFY(page->loginButton()->isVisible());

    // The version line.
    QTRY_COMPARE(page->findChild<QLabel*>(u"versionLabel"_s)->text(), u"Version-"_s + BuildSettings::versionName());
}

void TstSignIn::loginFormByKeyboard()
{
    // Tab from nowhere reaches the e-mail field first (not the form's scroll area), Enter there
    // moves to the password field and Enter in the password field signs in.
    new platform::ReadingOrderFocus(m_nav.get());
    LoginPage* page = openLogin();
    QVERIFY(page);
    m_nav->activateWindow();
    // Key presses reach a field by way of the focus, and hasFocus() is true only in the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(m_nav.get()));
    // Sent to the window, as no field has the focus yet.
    QTest::keyClick(m_nav.get(), Qt::Key_Tab);
    QTRY_VERIFY(page->emailField()->editor()->hasFocus());
    // Typing goes to whatever really has the focus rather than to a named field, so a wrong tab
    // order can't pass unnoticed.
    QTest::keyClicks(QApplication::focusWidget(), u"student@velmora.example"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(page->passwordField()->editor()->hasFocus());

    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(QJsonObject { { u"status"_s, 401 } }));
    QTest::keyClicks(QApplication::focusWidget(), u"secret"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Exactly one request: Enter in the e-mail field must only have moved the focus, and Enter in
    // the password field must not send twice.
    QTRY_COMPARE(m_stub->requests().size(), 1);
    QCOMPARE(m_stub->requests().first().value(u"username"_s), u"student@velmora.example"_s);
    QCOMPARE(m_stub->requests().first().value(u"raw_pass"_s), u"secret"_s);
}

void TstSignIn::deviceStatus_data()
{
    QTest::addColumn<bool>("policiesAccepted");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("answer"); // {key} stands for this computer's key
    QTest::addColumn<QString>("route"); // where the student is afterwards
    QTest::addColumn<QString>("dialog"); // title of the dialog over the login, if any
    QTest::addColumn<QString>("error"); // red text under the form
    QTest::addColumn<bool>("loggedIn"); // "is_logged_in" afterwards
    QTest::addColumn<QString>("popup"); // the API client's own popup, if any

    // Wraps a comma-separated list of device records into a lookup answer; empty text gives an
    // empty list, the case of a computer not yet known.
    auto records = [](const QByteArray& list) -> QByteArray {
        return QByteArray(R"({"status":200,"app_data":[)") + list + "]}";
    };
    const QByteArray approved = records(R"({"device_id":"{key}","status":"approved","profile_image":""})");
    const QString login = u"/login"_s;
    QTest::newRow("approved, policies accepted")
        << true << 200 << approved << u"/dashboard"_s << QString() << QString() << true << QString();
    // The student is let through to the code of conduct, but is_logged_in stays false while the
    // policies are open.
    QTest::newRow("approved, policies open")
        << false << 200 << approved << u"/codeOfConduct"_s << QString() << QString() << false << QString();
    // A device still being processed is treated like an approved one.
    QTest::newRow("processing, policies accepted")
        << true << 200 << records(R"({"device_id":"{key}","status":"processing"})") << u"/dashboard"_s << QString()
        << QString() << true << QString();
    QTest::newRow("new (empty list), policies open")
        << false << 200 << records("") << u"/codeOfConduct"_s << QString() << QString() << false << QString();
    // Records of other computers are passed over: this one is blocked, yet the student goes on as
    // if the list were empty.
    QTest::newRow("new (another computer's record), policies accepted")
        << true << 200 << records(R"({"device_id":"elsewhere","status":"blocked"})") << u"/dashboard"_s << QString()
        << QString() << true << QString();
    QTest::newRow("denied") << true << 200 << records(R"({"device_id":"{key}","status":"denied"})") << login
                            << u"Device Denied"_s << QString() << false << QString();
    QTest::newRow("blocked") << true << 200 << records(R"({"device_id":"{key}","status":"blocked"})") << login
                             << u"Device Blocked"_s << QString() << false << QString();
    // The status is compared with its exact case, so "Approved" is an unknown status and not an
    // approval.
    QTest::newRow("Approved with a capital") << true << 200 << records(R"({"device_id":"{key}","status":"Approved"})")
                                             << login << u"Unknown Status"_s << QString() << false << QString();
    QTest::newRow("key twice: the first counts")
        << true << 200
        << records(R"({"device_id":"{key}","status":"denied"},{"device_id":"{key}","status":"approved"})") << login
        << u"Device Denied"_s << QString() << false << QString();
    // A missing list differs from an empty one: empty means a new device and lets the student in,
    // missing stops at the form with its own text.
    QTest::newRow("no app_data") << true << 200 << QByteArray(R"({"status":200})") << login << QString()
                                 << u"No data found"_s << false << QString();
    // Nothing usable came back: the form says the check failed and takes a new attempt.
    QTest::newRow("empty answer (status 401 in the body)")
        << true << 200 << QByteArray(R"({"status":401})") << login << QString() << kIncomplete << false << QString();
    QTest::newRow("an empty object") << true << 200 << QByteArray("{}") << login << QString() << kIncomplete << false
                                     << QString();
    // Grows past 204,800 bytes by repeating an approved record buried in ten lists. The records
    // carry this computer's key but sit in the wrong place, so they must not be taken for an
    // approval. The closing 0 follows the last comma and keeps the text valid JSON.
    QByteArray nested = "[";
    while (nested.size() < 200 * 1024)
        nested += R"([[[[[[[[[[{"device_id":"{key}","status":"approved"}]]]]]]]]]],)";
    nested += "0]";
    QTest::newRow("a 200 KB list nested ten deep")
        << true << 200 << nested << login << QString() << kIncomplete << false << QString();
    // Brackets that match but go 4096 levels deep. Qt's own JSON parser gives up beyond 1024, so
    // this has to end as a failed check and not as a crash.
    QTest::newRow("a list nested past the reader's depth")
        << true << 200 << QByteArray(4096, '[') + QByteArray(4096, ']') << login << QString() << kIncomplete << false
        << QString();
    QTest::newRow("app_data not a list") << true << 200 << QByteArray(R"({"app_data":{"device_id":"{key}"}})") << login
                                         << QString() << kIncomplete << false << QString();
    // The key matches and the status is approved, yet one value of the wrong type is enough to
    // refuse the whole answer.
    QTest::newRow("profile_image not text")
        << true << 200 << records(R"({"device_id":"{key}","status":"approved","profile_image":3})") << login
        << QString() << kIncomplete << false << QString();
    QTest::newRow("failed lookup (HTTP 500)")
        << true << 500 << QByteArray("{}") << login << QString() << kIncomplete << false << QString();
    // The client told the student itself: no second message.
    QTest::newRow("failed lookup (HTTP 401)")
        << true << 401 << QByteArray("{}") << login << QString() << QString() << false << u"Session Expired"_s;
}

void TstSignIn::deviceStatus()
{
    QFETCH(bool, policiesAccepted);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, answer);
    QFETCH(QString, route);
    QFETCH(QString, dialog);
    QFETCH(QString, error);
    QFETCH(bool, loggedIn);
    QFETCH(QString, popup);
    // Both answers are scripted before the click, because a successful login goes straight on to
    // the device lookup.
    m_stub->script(u"std_login_api.php"_s, u"login_user_std"_s, StubAnswer::json(loginRecord(policiesAccepted)));
    // The rows were written without knowing the device key; it is filled in here, in each place
    // where {key} occurs.
    m_stub->script(u"vle_apis.php"_s, u"getuserdata"_s,
        StubAnswer::raw(answer.replace("{key}", m_deviceKey.toUtf8()), httpStatus));

    LoginPage* page = openLogin();
    QVERIFY(page);
    // Set through the shared controllers, which saves typing; the fields' own handling of input is
    // covered by the form tests.
    registryLogin().emailController().setText(u"student@velmora.example"_s);
    registryLogin().passwordController().setText(u"secret"_s);
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);

    QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getuserdata"_s).size(), 1);
    // The lookup has been seen by the stub, but its answer may still be on the way. The error and
    // the stored flag are compared once further down, so loading has to be over first.
    QTRY_VERIFY(!registryLogin().isLoading());
    // Three outcomes: the API client's popup, the login page with or without a dialog over it, or
    // a move to another route.
    if (!popup.isEmpty()) {
        QTRY_COMPARE(apiPopupTitle(*m_nav), popup);
    } else if (route == u"/login"_s) {
        QTRY_COMPARE(dialogTitle(*m_nav), dialog);
        // With a dialog on top the login page is not the current one; without a dialog it has to
        // be.
        QCOMPARE(currentPage<LoginPage>(*m_nav) != nullptr, dialog.isEmpty());
    } else {
        QTRY_COMPARE(m_nav->currentRouteName(), route);
        // The dashboard replaces the login; the code of conduct goes over it.
        QCOMPARE(m_nav->depth(), route == u"/dashboard"_s ? 1 : 2);
    }
    QCOMPARE(registryLogin().errorMessage(), error);
    QCOMPARE(prefs().getBool(PreferenceKeys::isLoggedIn).value_or(false), loggedIn);
    // The remaining case is a failure told by the form itself, which must then be ready for
    // another attempt.
    if (route == u"/login"_s && dialog.isEmpty() && popup.isEmpty()) {
        QVERIFY(page->loginButton()->isVisible());
        QCOMPARE(page->findChild<QLabel*>(u"loginError"_s)->isVisible(), !error.isEmpty());
        // The form takes the next attempt.
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        // The stub's script is still in place, so the second attempt gets the same answer and must
        // end with the same text.
        QTRY_COMPARE(m_stub->requestsTo(u"vle_apis.php"_s, u"getuserdata"_s).size(), 2);
        QTRY_VERIFY(!registryLogin().isLoading());
        QCOMPARE(registryLogin().errorMessage(), error);
    }
    if (!dialog.isEmpty()) {
        // The dialog's OK only closes it; the student stays on the login screen.
        auto* ok = topOverlay(*m_nav)->findChild<QPushButton*>(u"alertDialogOk"_s);
        QVERIFY(ok);
        QCOMPARE(ok->text(), u"OK"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(currentPage<LoginPage>(*m_nav));
    }
}

void TstSignIn::rememberMe_data()
{
    QTest::addColumn<bool>("passwordRejected"); // the password field shows its message at the tick
    QTest::addColumn<bool>("untickAfter");
    QTest::newRow("ticked") << false << false;
    QTest::newRow("ticked while the password is refused") << true << false;
    QTest::newRow("ticked, then unticked") << false << true;
}

void TstSignIn::rememberMe()
{
    QFETCH(bool, passwordRejected);
    QFETCH(bool, untickAfter);
    // Earlier remembered credentials and a stored login.
    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedEmail, u"old@x"_s)));
    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedPassword, u"old"_s)));
    // A stored login and policy consent, there to show in the last row that taking the tick away
    // erases them.
    prefs().setString(PreferenceKeys::loginResponse, u"{}"_s);
    prefs().setString(PreferenceKeys::authToken, kToken);
    prefs().setString(PreferenceKeys::agreeCodeConduct, LoginProvider::accepted);
    prefs().setString(PreferenceKeys::agreeHarassmentValue, LoginProvider::accepted);
    prefs().setBool(PreferenceKeys::isViewed, true);
    registryLogin().setAgreeCodeConduct(LoginProvider::accepted);

    LoginPage* page = openLogin();
    QVERIFY(page);
    registryLogin().emailController().setText(u"student@velmora.example"_s);
    // The password is still empty here, so validating the field fails and leaves its error
    // standing when the box is ticked.
    if (passwordRejected)
        QVERIFY(!page->passwordField()->validate());
    else
        registryLogin().passwordController().setText(u"s3cret"_s);

    QTest::mouseClick(page->rememberMeBox()->indicator(), Qt::LeftButton);
    QVERIFY(page->rememberMeBox()->value());
    QVERIFY(registryLogin().rememberMe());
    // The box shows its tick, but nothing is saved: the old credentials are erased, no new ones
    // take their place and the stored flag stays out, so the next start has nothing to load.
    if (passwordRejected) {
        QTRY_COMPARE(decrypted(PreferenceKeys::encryptedEmail), std::nullopt);
        QTRY_COMPARE(decrypted(PreferenceKeys::encryptedPassword), std::nullopt);
        QVERIFY(!prefs().contains(PreferenceKeys::rememberMe));
        return;
    }
    // The save runs on after the click. The two reads below do not retry, so they count on this
    // flag being written after both credentials are stored.
    QTRY_COMPARE(prefs().getBool(PreferenceKeys::rememberMe), std::optional(true));
    QCOMPARE(decrypted(PreferenceKeys::encryptedEmail), std::optional(u"student@velmora.example"_s));
    QCOMPARE(decrypted(PreferenceKeys::encryptedPassword), std::optional(u"s3cret"_s));
    // Never in the clear.
    QVERIFY(!prefs().getString(PreferenceKeys::encryptedPassword).value_or(QString()).contains(u"s3cret"_s));
    if (!untickAfter)
        return;

    QTest::mouseClick(page->rememberMeBox()->indicator(), Qt::LeftButton);
    QVERIFY(!page->rememberMeBox()->value());
    QVERIFY(!registryLogin().rememberMe());
    // Again the flag is the sign that the work is over; the checks after it look once.
    QTRY_VERIFY(!prefs().contains(PreferenceKeys::rememberMe));
    QCOMPARE(decrypted(PreferenceKeys::encryptedEmail), std::nullopt);
    QCOMPARE(decrypted(PreferenceKeys::encryptedPassword), std::nullopt);
    // Taking the tick away clears far more than the credentials. These keys must be gone
    // altogether, whereas the three flags in the next loop must exist and hold false.
    for (const QString& k : { PreferenceKeys::loginResponse, PreferenceKeys::authToken,
             PreferenceKeys::agreeCodeConduct, PreferenceKeys::agreeCodeConductValue,
             PreferenceKeys::agreeHarrasmentPolicy, PreferenceKeys::agreeHarassmentValue })
        QVERIFY2(!prefs().contains(k), qPrintable(k));
    for (const QString& k : { PreferenceKeys::isLoggedIn, PreferenceKeys::isViewed, PreferenceKeys::isWatched })
        QCOMPARE(prefs().getBool(k), std::optional(false));
    // The consent has to leave the running provider too, not only the store.
    QCOMPARE(registryLogin().agreeCodeConduct(), std::nullopt);
}

void TstSignIn::rememberedCredentialsLoadAtStart()
{
    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedEmail, u"a@b.example"_s)));
    QVERIFY(QCoro::waitFor(SecureStorageHelper::saveEncryptedString(PreferenceKeys::encryptedPassword, u"pw1"_s)));
    prefs().setBool(PreferenceKeys::rememberMe, true);
    prefs().setString(PreferenceKeys::authToken, kToken);
    // Either key of a policy counts, trimmed.
    prefs().setString(PreferenceKeys::agreeCodeConduct, u" accepted "_s);
    // Each policy has two keys. One is accepted here through its first key and the other through
    // its second, so reading just one kind would fail hasAcceptedPolicies() below.
    prefs().setString(PreferenceKeys::agreeHarassmentValue, u"accepted"_s);

    // Created after the values are stored, because loading happens at the start; the registry's
    // provider did its load back in initTestCase.
    LoginProvider login;
    // Loading is asynchronous, so the e-mail address is waited for and the rest is expected to be
    // there along with it.
    QTRY_COMPARE(login.emailController().text(), u"a@b.example"_s);
    QCOMPARE(login.passwordController().text(), u"pw1"_s);
    QVERIFY(login.rememberMe());
    QCOMPARE(login.authToken(), std::optional(kToken));
    QVERIFY(login.hasAcceptedPolicies());
}

void TstSignIn::logoutResetEmptiesTheForms_data()
{
    QTest::addColumn<bool>("rememberMe");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TstSignIn::logoutResetEmptiesTheForms()
{
    QFETCH(bool, rememberMe);
    LoginProvider login;
    login.emailController().setText(u"student@velmora.example"_s);
    login.passwordController().setText(u"secret"_s);
    login.forgotEmailController().setText(u"student@velmora.example"_s);
    login.setForgotErrorMessage(u"Email not found"_s);
    login.setErrorMessage(u"Invalid password"_s);
    login.setAgreeCodeConduct(u"accepted"_s);
    login.setAgreeHarassmentPolicy(u"accepted"_s);
    login.setRememberMe(rememberMe);
    // Attached after the setters, so that it counts only the signals of reset().
    QSignalSpy changes(&login, &platform::ChangeNotifier::changed);
    login.reset();
    QCOMPARE(login.errorMessage(), QString());
    QCOMPARE(login.agreeCodeConduct(), std::nullopt);
    QCOMPARE(login.agreeHarassmentPolicy(), std::nullopt);
    QCOMPARE(login.authToken(), std::nullopt);
    QCOMPARE(login.studentCode(), std::nullopt);
    QCOMPARE(login.passwordController().text(), QString());
    // The e-mail address is the one value that Remember Me saves from the reset; the password goes
    // in both rows.
    QCOMPARE(login.emailController().text(), rememberMe ? u"student@velmora.example"_s : QString());
    QCOMPARE(login.forgotEmailController().text(), QString());
    QCOMPARE(login.forgotErrorMessage(), QString());
    QVERIFY(!login.isLoading());
    // reset() is silent: it sends no changed signal, so a listener does not learn of the emptied
    // values from it.
    QCOMPARE(changes.count(), 0);
}

// ---- Forgotten password

void TstSignIn::forgotReplies_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("error");
    // On success the message is not looked at, so a number there does no harm; with a status of
    // 401 a message of the wrong type is an error, as the last row shows.
    QTest::newRow("200, any message") << 200 << QByteArray(R"({"status":200,"message":5})") << true << QString();
    QTest::newRow("404 with message") << 200 << QByteArray(R"({"status":404,"message":"Unknown address"})") << false
                                      << u"Unknown address"_s;
    QTest::newRow("404 without message") << 200 << QByteArray(R"({"status":404})") << false << u"Email not found"_s;
    // The same status has another fixed text here than in the login, where it reads "Invalid
    // password".
    QTest::newRow("401 without message") << 200 << QByteArray(R"({"status":401})") << false
                                         << u"incorrect email address"_s;
    QTest::newRow("other status") << 200 << QByteArray(R"({"status":"200"})") << false << u"Unknown status code"_s;
    QTest::newRow("HTTP 500") << 500 << QByteArray("{}") << false
                              << u"Internal server error. Please contact support if the problem persists."_s;
    QTest::newRow("message not text") << 200 << QByteArray(R"({"status":401,"message":[]})") << false
                                      << u"The reply's message is not text"_s;
}

void TstSignIn::forgotReplies()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(bool, result);
    QFETCH(QString, error);
    m_stub->script(u"forgot_password"_s, QString(), StubAnswer::raw(body, httpStatus));
    LoginProvider login;
    QCOMPARE(QCoro::waitFor(login.forgotPasswordData(u"student@velmora.example"_s)), result);
    // This form has an error and a loading flag of its own, separate from those of the login.
    QCOMPARE(login.forgotErrorMessage(), error);
    QVERIFY(!login.isForgotLoading());
    const QList<RecordedRequest> sent = m_stub->requestsTo(u"forgot_password"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, u"POST"_s);
    QCOMPARE(sent[0].fieldNames(), QStringList { u"email"_s });
}

void TstSignIn::forgotPageSendsAndReturnsToLogin()
{
    LoginPage* login = openLogin();
    QVERIFY(login);
    QTest::mouseClick(login->findChild<QPushButton*>(u"forgotPasswordLink"_s), Qt::LeftButton);
    QCOMPARE(m_nav->currentRouteName(), u"/forgotPassword"_s);
    auto* page = currentPage<ForgotPasswordPage>(*m_nav);
    QVERIFY(page);

    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    QCOMPARE(page->emailField()->errorText(), u"Email is required"_s);
    // The empty field was stopped in the page, before anything was sent.
    QVERIFY(m_stub->requestsTo(u"forgot_password"_s).isEmpty());

    m_stub->script(u"forgot_password"_s, QString(), StubAnswer::json(QJsonObject { { u"status"_s, 200 } }));
    QTest::keyClicks(page->emailField()->editor(), u"stu dent@velmora.example"_s);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(dialogTitle(*m_nav), u"Password Reset Request Sent"_s);
    // The space typed into the address is gone from the request as well as from the field.
    QCOMPARE(m_stub->requestsTo(u"forgot_password"_s).at(0).value(u"email"_s), u"student@velmora.example"_s);
    QCOMPARE(topOverlay(*m_nav)->findChild<QLabel*>(u"alertDialogMessage"_s)->text(),
        u"A link to reset your password has been sent to your registered email address. Please follow the "
        u"instructions in the email to complete the process."_s);

    QTest::mouseClick(topOverlay(*m_nav)->findChild<QPushButton*>(u"alertDialogOk"_s), Qt::LeftButton);
    QTRY_COMPARE(m_nav->currentRouteName(), u"/login"_s);
    QVERIFY(currentPage<LoginPage>(*m_nav) != login); // a new login screen over the first one
    // The forgotten-password page and its dialog are gone; what remains is the old login page with
    // the new one over it.
    QCOMPARE(m_nav->depth(), 2);
    // The address lives in the shared provider, so it has to be emptied there or the form would
    // show it the next time.
    QCOMPARE(registryLogin().forgotEmailController().text(), QString());
}

void TstSignIn::forgotPageStartsEmpty()
{
    m_stub->script(u"forgot_password"_s, QString(), StubAnswer::json(QJsonObject { { u"status"_s, 404 } }));
    // Gives the pop further down a page to return to.
    openLogin();
    m_nav->pushNamed(u"/forgotPassword"_s);
    auto* page = currentPage<ForgotPasswordPage>(*m_nav);
    QVERIFY(page);
    QTest::keyClicks(page->emailField()->editor(), u"someone@velmora.example"_s);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    auto* error = page->findChild<QLabel*>(u"forgotError"_s);
    QTRY_COMPARE(error->text(), u"Email not found"_s);
    QVERIFY(error->isVisible());

    QVERIFY(m_nav->pop());
    // A new page on the same provider: the typed address and the error would come back if they
    // were not cleared between the two visits.
    m_nav->pushNamed(u"/forgotPassword"_s);
    page = currentPage<ForgotPasswordPage>(*m_nav);
    QVERIFY(page);
    QCOMPARE(page->emailField()->editor()->text(), QString());
    QVERIFY(!page->findChild<QLabel*>(u"forgotError"_s)->isVisible());
}

QTEST_MAIN(TstSignIn)
#include "tst_sign_in.moc"
