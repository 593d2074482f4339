/*
 * Drives the VLE tab's pages against a scripted stub backend and a camera test double, and checks
 * the routes, texts, provider values and camera operations that result. A test scripts the reply
 * or the camera count first and opens the page after that, because the lookup, the settings
 * request and the camera listing start with the page. It then waits for the page to settle before
 * comparing. The stub, the double and the log capture are shared by all tests, so init resets them
 * and cleanup lets go of whatever a test left held, even one that failed halfway.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "core/api/api_service.h"
#include "platform/modules/camera_preview.h"
#include "platform/camera_test_double/camera_test_double.h"
#include "platform/modules/module_loader.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/snack_bar.h"
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "log_capture.h"
#include "machine_identity.h"
#include "scoped_env.h"
#include "screen_capture.h"
#include "vle_flow_support.h"

using namespace Qt::StringLiterals;
using platform::CameraTestDouble;
using platform::ResolutionPreset;
using OptText = std::optional<QString>;

// QFETCH and addColumn carry their values through Qt's meta-type system, so both types have to be
// known to it before the data tables use them.
Q_DECLARE_METATYPE(StubAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The preview test relies on this height: 0.45 * 720 gives a preview 324 pixels wide.
constexpr QSize kWindow(1280, 720);
// The device lookup and the settings request both go to this one script. They are told apart by
// their what_data value, getuserdata or getsetting, which is the second argument wherever the stub
// is scripted or asked for its requests.
const QString kApis = u"vle_apis.php"_s;

// Asks the registry each time. init calls freshProviders before each test, so a reference kept
// from one test should not be used in another.
DashboardProvider& dashboardProvider()
{
    return AppProvider::registry().of<DashboardProvider>();
}

// A missing page or label gives an empty string, so the test fails on a text comparison that shows
// what was expected instead of crashing on a null pointer.
QString textOf(const QWidget* page, const QString& name)
{
    const auto* label = page ? page->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

QString className(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) : QString();
}

// PNG is the default because it is lossless: the border between the two colours in the crop test
// reaches the code under test exactly where it was painted.
QByteArray encodedPicture(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}

// The VLE tab's flow: the device check and where it leads, the face-service settings, and the
// face pages' camera on the platform's camera test double.
class TstVleFlow final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls these four by name. The first and the last run once, while init and cleanup
    // run around each row of a data-driven test, so rows do not share requests, log lines or
    // camera calls.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void nothingOfTheCameraLoadsForTheDashboard();
    void deviceStatus_data();
    void deviceStatus();
    void lookupEndingAfterThePageWentChangesNothing();
    void unknownRouteGivesANewStatusPage();
    void sizesFollowTheWidth_data();
    void sizesFollowTheWidth();

    void settingsReplies_data();
    void settingsReplies();
    void settingsRequestTarget_data();
    void settingsRequestTarget();
    void settingsResetKeepsTheErrorText();
    void settingsFailureShowsOnTheFacePage();

    void camerasShown_data();
    void camerasShown();
    void switchTwiceOpensTheFirstAgain();
    void errorReopensAtTheIndexModuloTheNewCount_data();
    void errorReopensAtTheIndexModuloTheNewCount();
    void presetChoice_data();
    void presetChoice();
    void openPresetListIsEven();
    void closingEventShowsAFiveSecondBar();
    void failedOpenLeavesNoCameraOn_data();
    void failedOpenLeavesNoCameraOn();
    void noCameraIsLeftOn_data();
    void noCameraIsLeftOn();
    void crop_data();
    void crop();

private:
    // The flow at its first route in a window of `size`; its status page's lookup starts once it
    // is shown.
    VerificationFlowPage* openFlow(QSize size = kWindow);
    // Opens a face page directly in the window without the flow's navigator, so no device lookup
    // has to pass first. The window takes the page with it when m_page closes, so the returned
    // pointer must not be used after that.
    template <typename Page> Page* openFacePage(QSize size = kWindow) { return m_page.open(new Page, size); }
    // Lets every held camera operation go, until none is held or waiting any more.
    void releaseCameras();
    // Waits until no dashboard load is running. A timeout in here marks the test as failed but
    // returns only from this helper, so the caller's next lines still run.
    void waitForIdle();

    shell::ShellFixture m_shell;
    vle::PageWindow m_page;
    QTemporaryDir m_temp;
    // Path of the picture inside m_temp that the camera double serves as its image. It is valid
    // only as long as the temporary directory exists.
    QString m_picture;
    // Set once in initTestCase and not deleted by this class. Counts, calls and created cameras
    // gather in it until init resets it.
    CameraTestDouble* m_cameras = nullptr;
};

void TstVleFlow::initTestCase()
{
    LogCapture::install();
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_temp.isValid());
    m_picture = vle::writeCameraPicture(m_temp.path());
    m_shell.startBackend();
    // A test that scripts no settings reply of its own gets the one from this directory, which is
    // where the value fixture-face-key in the settings tests comes from.
    m_shell.stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    // Every face page of these tests uses the double: the real cameras are another test's.
    qputenv("VELMORA_CAMERA_TEST_IMAGE", m_picture.toUtf8());
    m_cameras = CameraTestDouble::serve(m_picture);
    QVERIFY(m_cameras);
}

// The providers are renewed after the sign-in, so they start with the login in place. The log is
// cleared last, which keeps lines written by this preparation out of the tests that search it.
void TstVleFlow::init()
{
    m_shell.scriptDefaults();
    m_shell.stub.clearRequests();
    m_cameras->reset();
    shell::ShellFixture::signIn();
    shell::ShellFixture::freshProviders();
    LogCapture::clear();
}

// Runs after a failed test too, which may have stopped with camera operations still held. The
// pages close first so that they ask for nothing new, then the hold is lifted and the waiting
// operations are let go, and last the dashboard's load is waited for.
void TstVleFlow::cleanup()
{
    m_page.close();
    m_shell.closeWindow();
    m_cameras->setHeld(false);
    m_cameras->releaseAll();
    waitForIdle();
}

void TstVleFlow::cleanupTestCase()
{
    // The double is the platform's own: it never brings in the camera module.
    QVERIFY(!platform::ModuleLoader::isCameraLoaded());
    QVERIFY(!vle::mapped("libQt6Multimedia"));
}

void TstVleFlow::waitForIdle()
{
    // find gives null when the registry has no dashboard provider. That counts as idle, so the
    // wait ends at once.
    const auto* dashboard = platform::ProviderRegistry::global().find<DashboardProvider>();
    QTRY_VERIFY_WITH_TIMEOUT(!(dashboard && dashboard->isLoading()), 10000);
}

VerificationFlowPage* TstVleFlow::openFlow(QSize size)
{
    return m_page.open(new VerificationFlowPage, size);
}

void TstVleFlow::releaseCameras()
{
    m_cameras->setHeld(false);
    // QTRY_VERIFY evaluates the lambda again on each try, and each try releases once more. This is
    // needed because one finished operation can lead to the next, as listing leads to creating and
    // creating to starting.
    QTRY_VERIFY([this] {
        m_cameras->releaseAll();
        return m_cameras->waitingOperations() == 0;
    }());
}

// ---------------------------------------------------------------------------------------------
// Device status

void TstVleFlow::nothingOfTheCameraLoadsForTheDashboard()
{
    // Libraries mapped by an earlier test would still be mapped here, so this slot stays ahead of
    // the others. It loads the dashboard, switches to the VLE tab and waits for its lookup before
    // looking at the process.
    DashboardPage* page = m_shell.openDashboard(kWindow);
    QVERIFY(page);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    waitForIdle();
    dashboardProvider().setIndex(DashboardTab::Vle);
    QVERIFY(qobject_cast<VerificationFlowPage*>(page->body()));
    waitForIdle();
    for (const char* library : { "libQt6Multimedia", "libgstreamer", "mediaplugin" })
        QVERIFY2(!vle::mapped(library), library);
}

void TstVleFlow::deviceStatus_data()
{
    QTest::addColumn<StubAnswer>("answer"); // "{key}" stands for this computer's key
    QTest::addColumn<QString>("title"); // what the status page says once the lookup has ended
    QTest::addColumn<QString>("pushed"); // the route pushed over it, or empty
    // Puts raw JSON into the app_data place, so a row can give any kind of value: "[]" becomes
    // {"status": 200, "app_data": []}.
    const auto reply = [](const QString& appData) {
        return StubAnswer::raw(QString(u"{\"status\": 200, \"app_data\": "_s + appData + u'}').toUtf8());
    };
    // The image is inserted as JSON and not as text. A photo therefore brings its own quotes,
    // while null goes in without them. The {key} mark is no argument of arg and stays in place
    // until deviceStatus fills it in.
    const auto mine = [&reply](const QString& status, const QString& image) {
        return reply(uR"([{"device_id": "{key}", "status": "%1", "profile_image": %2, "pic_status": "0"}])"_s.arg(
            status, image));
    };
    const QString photo = uR"("https://d.example/me.jpg")"_s;
    const QString registration = VerificationFlowRoutes::faceRegistration;
    QTest::newRow("processing with a photo") << mine(u"processing"_s, photo) << u"Device Verification"_s << QString();
    // A processing record without a photo leads to registration, and a null photo and an empty one
    // count the same. With a photo, as in the row above, the status page stays on top.
    QTest::newRow("processing, photo null")
        << mine(u"processing"_s, u"null"_s) << u"Device Verification"_s << registration;
    QTest::newRow("processing, photo empty")
        << mine(u"processing"_s, u"\"\""_s) << u"Device Verification"_s << registration;
    // The status is compared with its case: "Processing" is not "processing", so it ends as an
    // unknown status and pushes nothing, although its missing photo would otherwise lead to
    // registration.
    QTest::newRow("Processing: not the same") << mine(u"Processing"_s, u"null"_s) << u"Unknown Status"_s << QString();
    QTest::newRow("denied") << mine(u"denied"_s, photo) << u"Device Denied"_s << QString();
    QTest::newRow("blocked") << mine(u"blocked"_s, u"null"_s) << u"Device Blocked"_s << QString();
    // The record is approved but its device_id is not this computer's, so it must not open
    // verification. The computer counts as new and is sent to register, just as with an empty
    // app_data.
    QTest::newRow("new: another computer's record")
        << reply(uR"([{"device_id": "0f00", "status": "approved"}])"_s) << u"Unknown Status"_s << registration;
    // Approved has no title of its own. The status page underneath says "Unknown Status" while
    // verification is pushed over it, and the same text shows again when the user comes back.
    QTest::newRow("approved") << mine(u"approved"_s, photo) << u"Unknown Status"_s
                              << VerificationFlowRoutes::faceVerification;
    QTest::newRow("app_data empty") << reply(u"[]"_s) << u"Unknown Status"_s << registration;
    // The key matches and the status is approved, yet the number in profile_image makes the record
    // unusable. Nothing is pushed, neither verification nor registration.
    QTest::newRow("a record of the wrong type")
        << reply(uR"([{"device_id": "{key}", "status": "approved", "profile_image": 7}])"_s) << u"Unknown Status"_s
        << QString();
    // A failed lookup is not the same as a new computer: both show "Unknown Status", but only the
    // new computer is sent to registration.
    QTest::newRow("failed lookup") << StubAnswer::raw("down", 500, "text/plain") << u"Unknown Status"_s << QString();
}

void TstVleFlow::deviceStatus()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, title);
    QFETCH(QString, pushed);
    // The device key depends on the machine the test runs on, so the table can only hold a mark
    // for it. Answers without the mark, such as the empty list, pass through unchanged.
    answer.body.replace("{key}", MachineIdentity::deviceKey(u"10452"_s).toUtf8());
    m_shell.stub.script(kApis, u"getuserdata"_s, answer);

    VerificationFlowPage* flow = openFlow();
    platform::Navigator* nav = flow->navigator();
    QCOMPARE(nav->currentRouteName(), VerificationFlowRoutes::deviceCheck);
    auto* status = qobject_cast<DeviceStatusHandlerPage*>(nav->currentRoute()->widget());
    QVERIFY(status);
    // The waiting texts have to be read before the wait below, which runs the event loop and lets
    // the answer replace them.
    QCOMPARE(textOf(status, u"deviceStatusTitle"_s), u"Checking Your Device..."_s);
    QCOMPARE(textOf(status, u"deviceStatusText"_s).contains(u"Please wait while we verify"_s), true);
    QVERIFY(status->findChild<QWidget*>(u"deviceStatusProgress"_s)->isVisible());

    // From here on the title, the progress and the route are compared without waiting, so the page
    // must have set its text and pushed its route by the time isChecking is seen to be false.
    QTRY_VERIFY_WITH_TIMEOUT(!status->isChecking(), 10000);
    QCOMPARE(textOf(status, u"deviceStatusTitle"_s), title);
    QVERIFY(!status->findChild<QWidget*>(u"deviceStatusProgress"_s)->isVisible());
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"getuserdata"_s).size(), 1);
    if (pushed.isEmpty()) {
        QCOMPARE(nav->depth(), 1);
        return;
    }
    QCOMPARE(nav->depth(), 2);
    QCOMPARE(nav->currentRouteName(), pushed);
    QCOMPARE(className(nav->currentRoute()->widget()),
        pushed == VerificationFlowRoutes::faceRegistration ? u"FaceRegistrationPage"_s : u"FaceVerificationPage"_s);
    // Coming back shows the status page as it was left; it does not look up again.
    nav->pop();
    QTRY_COMPARE(nav->depth(), 1);
    QCOMPARE(nav->currentRoute()->widget(), status);
    QCOMPARE(textOf(status, u"deviceStatusTitle"_s), title);
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"getuserdata"_s).size(), 1);
}

void TstVleFlow::lookupEndingAfterThePageWentChangesNothing()
{
    StubAnswer late = StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, QJsonArray {} } });
    // The delay leaves time to close the page while the request is still unanswered.
    late.delayMs = 300;
    m_shell.stub.script(kApis, u"getuserdata"_s, late);
    openFlow();
    // The request must have reached the stub before the page closes. Otherwise the test could pass
    // merely because no lookup had been started.
    QTRY_COMPARE_WITH_TIMEOUT(m_shell.stub.requestsTo(kApis, u"getuserdata"_s).size(), 1, 10000);
    m_page.close();
    // The answer ("new") comes and the lookup ends, but nothing is pushed anywhere.
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::linesContaining({ u"app_data is null or empty"_s }).size() == 1, 10000);
    // With the page gone there is no isChecking to ask, so the log line above and the idle
    // provider together show that the lookup has run to its end.
    waitForIdle();
    QCoreApplication::processEvents();
    // Looks through all widgets of the application, because a page pushed by mistake need not sit
    // in a window that this test knows.
    for (QWidget* w : QApplication::allWidgets())
        QVERIFY2(!qobject_cast<FaceRegistrationPage*>(w), "a face page was opened for a page that had gone");
}

void TstVleFlow::unknownRouteGivesANewStatusPage()
{
    // A denied record pushes nothing, so each status page stays on top of the stack and can be
    // read as the current route.
    m_shell.stub.script(kApis, u"getuserdata"_s,
        StubAnswer::raw(
            uR"({"status": 200, "app_data": [{"device_id": "{key}", "status": "denied"}]})"_s.toUtf8().replace(
                "{key}", MachineIdentity::deviceKey(u"10452"_s).toUtf8())));
    VerificationFlowPage* flow = openFlow();
    platform::Navigator* nav = flow->navigator();
    auto* first = qobject_cast<DeviceStatusHandlerPage*>(nav->currentRoute()->widget());
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(!first->isChecking(), 10000);
    QCOMPARE(textOf(first, u"deviceStatusTitle"_s), u"Device Denied"_s);

    // The flow has no page of its own for this name and answers with another status page. As a new
    // object it makes its own lookup, which brings the request count to 2. Coming back to an
    // existing page, as in deviceStatus, makes none.
    nav->pushNamed(u"/dashboard"_s);
    QCOMPARE(nav->depth(), 2);
    auto* second = qobject_cast<DeviceStatusHandlerPage*>(nav->currentRoute()->widget());
    QVERIFY(second);
    QVERIFY(second != first);
    QTRY_COMPARE_WITH_TIMEOUT(m_shell.stub.requestsTo(kApis, u"getuserdata"_s).size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!second->isChecking(), 10000);
    QCOMPARE(textOf(second, u"deviceStatusTitle"_s), u"Device Denied"_s);
}

void TstVleFlow::sizesFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("textFactor");
    QTest::addColumn<double>("spacingFactor");
    QTest::addColumn<double>("dimensionFactor");
    QTest::addColumn<double>("iconSize");
    // The rows stand in pairs on either side of the limits 600, 800 and 1200, and each limit still
    // belongs to the narrower range. The icon stays at 115.2 from 801 upwards, while spacing and
    // dimension grow once more at 1201.
    QTest::newRow("600") << 600 << 0.9 << 1.0 << 0.9 << 64.0;
    QTest::newRow("601") << 601 << 1.0 << 1.1 << 1.0 << 70.4;
    QTest::newRow("800") << 800 << 1.0 << 1.1 << 1.0 << 70.4;
    QTest::newRow("801") << 801 << 1.8 << 1.2 << 1.1 << 115.2;
    QTest::newRow("1200") << 1200 << 1.8 << 1.2 << 1.1 << 115.2;
    QTest::newRow("1201") << 1201 << 1.8 << 1.4 << 1.2 << 115.2;
}

void TstVleFlow::sizesFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(double, textFactor);
    QFETCH(double, spacingFactor);
    QFETCH(double, dimensionFactor);
    QFETCH(double, iconSize);
    const DeviceStatusHandlerPage::Sizes sizes = DeviceStatusHandlerPage::sizesFor(width);
    QCOMPARE(sizes.textFactor, textFactor);
    QCOMPARE(sizes.spacingFactor, spacingFactor);
    QCOMPARE(sizes.dimensionFactor, dimensionFactor);
    QCOMPARE(sizes.iconSize, iconSize);

    // The page takes them from the window it is in, and keeps to 600 pixels above 800.
    m_shell.stub.script(kApis, u"getuserdata"_s, StubAnswer::raw("down", 500, "text/plain"));
    // The lookup is scripted to fail because that leaves the status page on top with nothing
    // pushed over it, whatever the width.
    auto* status
        = qobject_cast<DeviceStatusHandlerPage*>(openFlow(QSize(width, 700))->navigator()->currentRoute()->widget());
    QVERIFY(status);
    QTRY_VERIFY_WITH_TIMEOUT(!status->isChecking(), 10000);
    // Sizes are rounded to whole pixels on the page: 70.4 gives an icon 70 wide and 115.2 one of
    // 115.
    QCOMPARE(status->findChild<QLabel*>(u"deviceStatusIcon"_s)->width(), qRound(iconSize));
    auto* content = status->findChild<QWidget*>(u"deviceStatusContent"_s);
    auto* scroll = status->findChild<QScrollArea*>(u"deviceStatusScroll"_s);
    // The width can settle after the lookup ends, so this comparison is retried. At 800 the
    // content fills the scroll area's viewport, at 801 it is held to 600.
    QTRY_COMPARE(content->width(), width > 800 ? 600 : scroll->viewport()->width());
    // With a factor of 0.9 the margin is 21.6, rounded to 22. With 1.1 it is 26.4, so 26, and with
    // 1.2 it is 28.8, so 29.
    QCOMPARE(content->layout()->contentsMargins().left(), qRound(24 * dimensionFactor));
}

// ---------------------------------------------------------------------------------------------
// Face-service settings

void TstVleFlow::settingsReplies_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("refusedPort");
    QTest::addColumn<OptText>("error"); // also the red bar's text
    QTest::addColumn<bool>("stored"); // the reply kept as settingsData
    QTest::addColumn<OptText>("url");
    QTest::addColumn<OptText>("key");
    QTest::addColumn<OptText>("whatsapp");
    QTest::addColumn<OptText>("email");
    QTest::addColumn<OptText>("phone");
    const QJsonArray service { QJsonObject { { u"name"_s, u"face_verification_url"_s },
        { u"url"_s, u"https://faces.example/x"_s }, { u"key"_s, u"k-1"_s } } };
    // Each contact is found by its name and its value is read from key1. The number for WhatsApp
    // goes by the name "whatsapps", with the s at the end.
    const QJsonArray contacts {
        QJsonObject { { u"name"_s, u"whatsapps"_s }, { u"key1"_s, u"+1 555"_s } },
        QJsonObject { { u"name"_s, u"email"_s }, { u"key1"_s, u"help@x.example"_s } },
        QJsonObject { { u"name"_s, u"phone"_s }, { u"key1"_s, u"020"_s } },
    };
    const QJsonObject full { { u"status"_s, 200 }, { u"face_verification"_s, service },
        { u"contact_information"_s, contacts } };
    const QByteArray fullText = QJsonDocument(full).toJson(QJsonDocument::Compact);
    const OptText none;
    const OptText url(u"https://faces.example/x"_s), key(u"k-1"_s);
    const OptText wa(u"+1 555"_s), mail(u"help@x.example"_s), phone(u"020"_s);
    // Taken from ApiFailure itself, so these rows check which kind of failure is reported and do
    // not break when its wording changes.
    const OptText server = ApiFailure { ApiFailureKind::BadResponse, 500, {} }.userText();

    QTest::newRow("full reply") << StubAnswer::json(full) << false << none << true << url << key << wa << mail << phone;
    QJsonObject refused = full;
    refused.insert(u"status"_s, 401);
    QTest::newRow("status 401") << StubAnswer::json(refused) << false << OptText(SettingsProvider::unauthorizedText)
                                << false << none << none << none << none << none;
    // Only the number 401 is a refusal. As a string it is ignored and the reply is read and stored
    // in full.
    refused.insert(u"status"_s, u"401"_s);
    QTest::newRow("status \"401\" is no refusal")
        << StubAnswer::json(refused) << false << none << true << url << key << wa << mail << phone;
    // A number is taken as its text, so 5 becomes "5". The entry with only a name adds neither
    // address nor key and does no harm.
    QTest::newRow("url a number") << StubAnswer::raw(R"({"face_verification": [{"url": 5}, {"name": "other"}]})")
                                  << false << none << true << OptText(u"5"_s) << none << none << none << none;
    // Later entries overwrite earlier ones, and entries without a usable key are passed over:
    // "first" is replaced by "second", the bare 3 is skipped, and the null at the end does not
    // clear what was found.
    QTest::newRow("two keys: the second wins")
        << StubAnswer::raw(R"({"face_verification": [{"key": "first"}, 3, {"key": "second"}, {"key": null}]})") << false
        << none << true << none << OptText(u"second"_s) << none << none << none;
    QTest::newRow("email without key1") << StubAnswer::raw(
        R"({"contact_information": [{"name": "email"}, {"name": "phone", "key1": null}]})")
                                        << false << none << true << none << none << none << none << none;
    // Valid JSON that is not an object is dropped quietly: there is no error for the user, but
    // settingsData stays unset too.
    QTest::newRow("a list") << StubAnswer::raw("[1, 2]") << false << none << false << none << none << none << none
                            << none;
    // The content type does not decide how the body is read. JSON sent as text/html gives the same
    // values as the full reply, and so does JSON wrapped once more in a JSON string.
    QTest::newRow("JSON in a text answer")
        << StubAnswer::raw(fullText, 200, "text/html") << false << none << true << url << key << wa << mail << phone;
    QTest::newRow("JSON in a JSON string")
        << StubAnswer::json(QString::fromUtf8(fullText)) << false << none << true << url << key << wa << mail << phone;
    QTest::newRow("not JSON") << StubAnswer::raw("<html>down</html>", 200, "text/html") << false
                              << OptText(SettingsProvider::unexpectedErrorPrefix) << false << none << none << none
                              << none << none;
    // The reply is kept although reading it fails, so stored is true next to an error. The phone
    // number in it is valid but stays unset, because the failure at face_verification ends the
    // reading before the contacts.
    QTest::newRow("face_verification not a list")
        << StubAnswer::raw(
               R"({"face_verification": {"url": "x"}, "contact_information": [{"name": "phone", "key1": "1"}]})")
        << false << OptText(SettingsProvider::unexpectedErrorPrefix) << true << none << none << none << none << none;
    QTest::newRow("500") << StubAnswer::raw("", 500, "text/plain") << false << server << false << none << none << none
                         << none << none;
    // The backend's own message is not passed on to the user: the text is the same as for a 500
    // with an empty body.
    QTest::newRow("500 with a message") << StubAnswer::raw(R"({"message": "Maintenance"})", 500) << false << server
                                        << false << none << none << none << none << none;
    QTest::newRow("refused port") << StubAnswer() << true
                                  << OptText(ApiFailure { ApiFailureKind::ConnectionError, {}, {} }.userText()) << false
                                  << none << none << none << none << none;
}

void TstVleFlow::settingsReplies()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, refusedPort);
    QFETCH(OptText, error);
    QFETCH(bool, stored);
    QFETCH(OptText, url);
    QFETCH(OptText, key);
    QFETCH(OptText, whatsapp);
    QFETCH(OptText, email);
    QFETCH(OptText, phone);
    m_shell.stub.script(kApis, u"getsetting"_s, answer);
    // Has to be set before the provider below is made and must live until the fetch has ended. It
    // stays empty in the other rows, which use the stub's address.
    std::optional<ScopedEnv> base;
    if (refusedPort)
        base.emplace("VELMORA_BASE_URL", u"http://127.0.0.1:%1/velmora/pages/apis"_s.arg(closedLocalPort()).toUtf8());
    SettingsProvider provider; // its client takes the address it is made with
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);

    const std::optional<QString> path = SettingsProvider::settingsRequestPath(u"10452"_s);
    QVERIFY(path);
    const std::optional<QString> failure = QCoro::waitFor(provider.fetchData(*path));

    QCOMPARE(changed.count(), 2); // when it starts and when it ends
    // An expected text that ends in ": " is only a prefix, since the detail after it depends on
    // what went wrong. The message must begin with it and be longer. Any other expectation,
    // including none, has to match exactly.
    if (error && error->endsWith(u": "_s)) {
        QVERIFY2(provider.errorMessage() && provider.errorMessage()->startsWith(*error),
            qPrintable(provider.errorMessage().value_or(u"none"_s)));
        QVERIFY(provider.errorMessage()->size() > error->size());
    } else {
        QCOMPARE(provider.errorMessage(), error);
    }
    // What the page that asked shows in its red bar (settingsFailureShowsOnTheFacePage).
    QCOMPARE(failure, provider.errorMessage());
    QCOMPARE(provider.settingsData().has_value(), stored);
    QCOMPARE(provider.faceVerificationUrl(), url);
    QCOMPARE(provider.faceVerificationKey(), key);
    QCOMPARE(provider.whatsappNumber(), whatsapp);
    QCOMPARE(provider.supportEmail(), email);
    QCOMPARE(provider.supportPhone(), phone);
    // The service's key and address, and the query that names the student, stay out of the log.
    QCOMPARE(LogCapture::linesContaining({ u"k-1"_s, u"faces.example"_s, u"student_id="_s }), QStringList());
}

void TstVleFlow::settingsRequestTarget_data()
{
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("a code") << u"KVR-2024-2526"_s << u"KVR-2024-2526"_s;
    // Sent as it is, this id would end at the ampersand: the backend would read student 10452 and
    // a second type parameter. With %26 and %3D it arrives as one value.
    QTest::newRow("an ampersand") << u"10452&type=x"_s << u"10452%26type%3Dx"_s;
    // An unencoded hash would begin the fragment, and everything after it, including auth_token
    // and type, would never be sent.
    QTest::newRow("a hash") << u"104#52"_s << u"104%2352"_s;
    QTest::newRow("a space") << u"104 52"_s << u"104%2052"_s;
}

void TstVleFlow::settingsRequestTarget()
{
    QFETCH(QString, studentId);
    QFETCH(QString, encoded);
    const std::optional<QString> path = SettingsProvider::settingsRequestPath(studentId);
    QVERIFY(path);
    QCOMPARE(*path, u"vle_apis.php?what_data=getsetting&student_id="_s + encoded + u"&auth_token=000&type="_s);

    // As it reaches the backend: the values in order, the id whole, the build's token, not the
    // student's.
    SettingsProvider provider;
    QCoro::waitFor(provider.fetchData(*path));
    const QList<RecordedRequest> sent = m_shell.stub.requestsTo(kApis, u"getsetting"_s);
    QCOMPARE(sent.size(), 1);
    QStringList names;
    for (const auto& item : sent.first().query.queryItems(QUrl::FullyDecoded))
        names << item.first;
    // Comparing the whole list of names checks the order and also that an id containing an
    // ampersand has added no fifth parameter.
    QCOMPARE(names, (QStringList { u"what_data"_s, u"student_id"_s, u"auth_token"_s, u"type"_s }));
    QCOMPARE(sent.first().query.queryItemValue(u"student_id"_s, QUrl::FullyDecoded), studentId);
    QCOMPARE(sent.first().query.queryItemValue(u"auth_token"_s), u"000"_s);
    QCOMPARE(sent.first().query.queryItemValue(u"type"_s), QString(u""_s));
    QVERIFY(!sent.first().target.contains(u"tok-123"_s));
    // The fixture's settings arrived.
    QCOMPARE(provider.faceVerificationKey(), OptText(u"fixture-face-key"_s));
    QCOMPARE(provider.supportEmail(), OptText(u"help@velmora.example"_s));

    // Without a student there is nothing to ask for: no fixed stand-in is ever named.
    QCOMPARE(SettingsProvider::settingsRequestPath(std::nullopt), std::nullopt);
    QCOMPARE(SettingsProvider::settingsRequestPath(QString()), std::nullopt);
}

void TstVleFlow::settingsResetKeepsTheErrorText()
{
    SettingsProvider provider;
    QCoro::waitFor(provider.fetchData(*SettingsProvider::settingsRequestPath(u"10452"_s)));
    QVERIFY(provider.faceVerificationUrl());
    m_shell.stub.script(kApis, u"getsetting"_s, StubAnswer::raw(R"({"status": 401})"));
    QCoro::waitFor(provider.fetchData(*SettingsProvider::settingsRequestPath(u"10452"_s)));
    // A refusal keeps what an earlier reply gave.
    QCOMPARE(provider.faceVerificationKey(), OptText(u"fixture-face-key"_s));
    // Created only after both fetches, since each of them notifies too. What it counts can only
    // come from reset.
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    // Clears the stored reply and the values read from it, but keeps the error text and notifies
    // nobody. Code that shows these values has to refresh itself after a reset.
    provider.reset();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!provider.settingsData());
    QVERIFY(!provider.faceVerificationUrl() && !provider.faceVerificationKey());
    QVERIFY(!provider.whatsappNumber() && !provider.supportEmail() && !provider.supportPhone());
    QCOMPARE(provider.errorMessage(), OptText(SettingsProvider::unauthorizedText));
}

void TstVleFlow::settingsFailureShowsOnTheFacePage()
{
    // The verification page asks for the settings as it opens; the refusal is the page's to say.
    m_shell.stub.script(kApis, u"getsetting"_s, StubAnswer::raw(R"({"status": 401})"));
    auto* page = openFacePage<FaceVerificationPage>();
    // The bar comes only with the refused reply, so its appearance also marks the end of the
    // request. The count below then shows that the page asked once and did not repeat it.
    QTRY_VERIFY(platform::SnackBar::current(page));
    const platform::SnackBar* bar = platform::SnackBar::current(page);
    QCOMPARE(bar->message(), SettingsProvider::unauthorizedText);
    QCOMPARE(bar->options().background, platform::MaterialColors::red);
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"getsetting"_s).size(), 1);
}

// ---------------------------------------------------------------------------------------------
// Camera

void TstVleFlow::camerasShown_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<bool>("registration"); // else verification
    // Gives six rows, each count on both pages, since the two face pages share the same camera
    // part and must behave alike.
    for (int count : { 0, 1, 2 }) {
        QTest::addRow("%d on registration", count) << count << true;
        QTest::addRow("%d on verification", count) << count << false;
    }
}

void TstVleFlow::camerasShown()
{
    QFETCH(int, cameras);
    QFETCH(bool, registration);
    m_cameras->setCameraCount(cameras);
    // The two calls return different pointer types. The cast gives the conditional one common
    // type, to which the other branch converts by itself.
    FacePage* page = registration ? static_cast<FacePage*>(openFacePage<FaceRegistrationPage>())
                                  : openFacePage<FaceVerificationPage>();
    FaceCameraPart* part = page->cameraPart();
    // Waits for the listing and not for an id, because with no cameras the id stays at -1 and such
    // a wait would never end.
    QTRY_VERIFY(page->camera().hasListed() && !page->camera().isBusy());

    QCOMPARE(page->camera().cameras().size(), cameras);
    QCOMPARE(part->resolutionList()->isVisible(), true);
    QCOMPARE(part->resolutionList()->count(), 6);
    QCOMPARE(part->resolutionList()->itemText(0), u"ResolutionPreset.low"_s);
    QCOMPARE(part->resolutionList()->currentText(), u"ResolutionPreset.veryHigh"_s);
    QCOMPARE(part->switchButton()->isVisible(), cameras > 1);
    QCOMPARE(part->recheckButton()->isVisible(), cameras == 0);
    QCOMPARE(part->noCameraLabel()->isVisible(), cameras == 0);
    QCOMPARE(part->noCameraLabel()->text(), u"No camera was found on this computer."_s);
    // Without a camera nothing may have been created, not even a failed attempt. The branch
    // returns early because the checks after it need a camera that opened with the page.
    if (cameras == 0) {
        QVERIFY(!part->preview());
        QCOMPARE(page->camera().cameraId(), -1);
        QVERIFY(m_cameras->created().isEmpty());
        // A camera plugged in since: the button finds it and opens it.
        m_cameras->setCameraCount(1);
        QTest::mouseClick(part->recheckButton(), Qt::LeftButton);
        QTRY_VERIFY(part->preview());
        QVERIFY(!part->recheckButton()->isVisible());
        return;
    }
    // The first camera opens at veryHigh, without sound; its identifier is 0 and it shows.
    QCOMPARE(m_cameras->created().size(), 1);
    QCOMPARE(m_cameras->created().first().camera.id, u"test-camera-1"_s);
    QCOMPARE(m_cameras->created().first().preset, ResolutionPreset::veryHigh);
    QVERIFY(!m_cameras->created().first().enableAudio);
    QCOMPARE(page->camera().cameraId(), 0);
    QCOMPARE(page->camera().previewSize(), std::optional(QSize(1280, 720)));
    QVERIFY(part->preview());
    QVERIFY(part->preview()->isVisible());
    // 0.45 * 720 = 324, and the preview is square: it measures 324 by 324 although the camera's
    // picture is 1280 by 720.
    QCOMPARE(part->preview()->width(), qRound(0.45 * 720));
    QCOMPARE(part->preview()->height(), part->preview()->width());
    // A visible widget may still be blank, so this waits until at least one frame of the camera
    // has been painted.
    QTRY_VERIFY(static_cast<platform::CameraPreview*>(part->preview())->paintedFrames() > 0);

    // The page goes: its camera goes off with it.
    m_page.close();
    QTRY_VERIFY(m_cameras->openCameras().isEmpty());
}

void TstVleFlow::switchTwiceOpensTheFirstAgain()
{
    m_cameras->setCameraCount(2);
    auto* page = openFacePage<FaceRegistrationPage>();
    QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(page->cameraPart()->switchButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->camera().isBusy());
        // The list must hold exactly the page's own camera, which shows that the one used before
        // the switch has been closed and not left running.
        QCOMPARE(m_cameras->openCameras(), QList<int> { page->camera().cameraId() });
    }
    QStringList opened;
    for (const auto& created : m_cameras->created())
        opened << created.camera.id;
    QCOMPARE(opened, (QStringList { u"test-camera-1"_s, u"test-camera-2"_s, u"test-camera-1"_s }));
    // With two cameras the index goes 0, 1 and back to 0, so the switch wraps around at the end of
    // the list.
    QCOMPARE(page->camera().chosenIndex(), 0);
    QVERIFY(page->cameraPart()->preview());
}

void TstVleFlow::errorReopensAtTheIndexModuloTheNewCount_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("registration") << true;
    QTest::newRow("verification") << false;
}

void TstVleFlow::errorReopensAtTheIndexModuloTheNewCount()
{
    QFETCH(bool, registration);
    m_cameras->setCameraCount(3);
    FacePage* page = registration ? static_cast<FacePage*>(openFacePage<FaceRegistrationPage>())
                                  : openFacePage<FaceVerificationPage>();
    QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
    // Two presses move from index 0 to index 2, the last of three cameras. That index no longer
    // exists once only two are left.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(page->cameraPart()->switchButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->camera().isBusy());
    }
    QCOMPARE(m_cameras->created().last().camera.id, u"test-camera-3"_s);

    // The third camera fails and has gone when the cameras are listed again: two are left.
    m_cameras->setCameraCount(2);
    // The new count has to be in place before this call, because the page answers the error by
    // listing the cameras again. The bar is read right after it without waiting, so the error must
    // be shown at once.
    m_cameras->emitError(page->camera().cameraId(), u"device unplugged"_s);
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"Error: device unplugged"_s);
    QCOMPARE(bar->options().durationMs, 4000);
    // On the page's own host, not on the window's.
    QCOMPARE(platform::SnackBar::hostOf(page), page);
    QCOMPARE(bar->parentWidget(), page);
    QTRY_VERIFY(!page->camera().isBusy() && page->camera().cameraId() >= 0);
    QCOMPARE(m_cameras->created().last().camera.id, u"test-camera-1"_s);
    // The old index 2 modulo the new count 2 is 0, so the first camera is opened and the index
    // stays within the list.
    QCOMPARE(page->camera().chosenIndex(), 0);
    QCOMPARE(m_cameras->openCameras(), QList<int> { page->camera().cameraId() });
    QVERIFY(page->cameraPart()->preview());
    QVERIFY(!page->cameraPart()->switchButton()->isHidden());
}

void TstVleFlow::presetChoice_data()
{
    QTest::addColumn<bool>("cameraOpen");
    QTest::newRow("no camera: only kept") << false;
    QTest::newRow("camera open: opened again") << true;
}

void TstVleFlow::presetChoice()
{
    QFETCH(bool, cameraOpen);
    m_cameras->setCameraCount(cameraOpen ? 1 : 0);
    auto* page = openFacePage<FaceVerificationPage>();
    QTRY_VERIFY(page->camera().hasListed() && !page->camera().isBusy());
    QComboBox* list = page->cameraPart()->resolutionList();
    const int created = int(m_cameras->created().size());
    list->setCurrentIndex(list->findText(u"ResolutionPreset.high"_s));
    // setCurrentIndex changes the selection without sending activated, which Qt sends only for a
    // choice by the user. The test sends it itself, as the page would otherwise never hear of the
    // new preset.
    Q_EMIT list->activated(list->currentIndex());
    QCOMPARE(page->camera().resolutionPreset(), ResolutionPreset::high);
    QTRY_VERIFY(!page->camera().isBusy());
    // Without a camera the choice creates nothing and is only remembered, then used when the
    // re-check finds a camera. With one open, the camera is disposed of and created once more,
    // since the preset is given at creation.
    if (!cameraOpen) {
        QCOMPARE(int(m_cameras->created().size()), created);
        m_cameras->setCameraCount(1);
        QTest::mouseClick(page->cameraPart()->recheckButton(), Qt::LeftButton);
        QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
    } else {
        QCOMPARE(int(m_cameras->created().size()), created + 1);
        QVERIFY(m_cameras->calls().contains(u"dispose"_s));
    }
    QCOMPARE(m_cameras->created().last().preset, ResolutionPreset::high);
    QCOMPARE(m_cameras->openCameras(), QList<int> { page->camera().cameraId() });
    QCOMPARE(list->currentText(), u"ResolutionPreset.high"_s);
}

void TstVleFlow::openPresetListIsEven()
{
    m_cameras->setCameraCount(1);
    auto* page = openFacePage<FaceVerificationPage>();
    QTRY_VERIFY(page->camera().hasListed() && !page->camera().isBusy());
    QComboBox* list = page->cameraPart()->resolutionList();
    list->showPopup();
    QAbstractItemView* view = list->view();
    QWidget* popup = view->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // Every entry's text starts at the same place, the chosen one included.
    const QImage picture = screen::windowImage(*view);
    QVERIFY(!picture.isNull());
    QList<int> starts;
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        const QRect item = view->visualRect(view->model()->index(row, 0));
        // The row's rectangle is in the viewport's coordinates while the picture is read in the
        // popup's, so it is mapped before any pixel is looked at.
        const QRect area(view->viewport()->mapTo(popup, item.topLeft()), item.size());
        int start = -1;
        // Goes through the row column by column from the left and stops at the first column with a
        // dark pixel, a grey value below 110, which is where the text begins. The outer loop ends
        // too, because start is no longer negative.
        for (int x = area.left(); x <= area.right() && start < 0; ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (qGray(picture.pixel(x, y)) < 110) {
                    start = x;
                    break;
                }
        starts << start;
        shown << QString::number(start);
    }
    // A start of -1 means that no dark pixel was found in the row. It is ruled out first, because
    // the comparison below would accept a list in which no row had any text.
    QVERIFY(!starts.contains(-1));
    // One pixel of difference is allowed: starts of 20 and 21 pass, 20 and 22 do not.
    QVERIFY2(*std::max_element(starts.cbegin(), starts.cend()) - *std::min_element(starts.cbegin(), starts.cend()) <= 1,
        qPrintable(u"text starts: "_s + shown.join(u", "_s)));
    // Rounded: the corners of the open list are cut away.
    QTRY_VERIFY(!popup->mask().isEmpty());
    QVERIFY(!popup->mask().contains(QPoint(1, 1)));
    // Checked together with the corner, so that a mask which cuts away the middle of the list as
    // well does not pass for rounded corners.
    QVERIFY(popup->mask().contains(popup->rect().center()));
    popup->close();
}

void TstVleFlow::closingEventShowsAFiveSecondBar()
{
    auto* page = openFacePage<FaceVerificationPage>();
    QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
    const int opened = int(m_cameras->created().size());
    // Another camera's event is not this page's.
    m_cameras->emitClosing(page->camera().cameraId() + 7);
    QVERIFY(!platform::SnackBar::current(page));
    m_cameras->emitClosing(page->camera().cameraId());
    platform::SnackBar* bar = platform::SnackBar::current(page);
    QVERIFY(bar);
    QCOMPARE(bar->message(), u"Camera is closing"_s);
    QCOMPARE(bar->options().durationMs, 5000);
    QCOMPARE(bar->parentWidget(), page);
    // Only said: the camera is left as it is.
    QCOMPARE(int(m_cameras->created().size()), opened);
}

void TstVleFlow::failedOpenLeavesNoCameraOn_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("calls");
    // The list is the complete order of calls. If creating fails there is no camera to close, so
    // no dispose follows. If starting fails the camera already exists and has to be disposed of.
    QTest::newRow("create fails") << int(CameraTestDouble::Operation::Create) << QStringList { u"list"_s, u"create"_s };
    QTest::newRow("start fails: closed") << int(CameraTestDouble::Operation::Initialize)
                                         << QStringList { u"list"_s, u"create"_s, u"initialize"_s, u"dispose"_s };
    QTest::newRow("listing fails: no cameras") << int(CameraTestDouble::Operation::List) << QStringList { u"list"_s };
}

void TstVleFlow::failedOpenLeavesNoCameraOn()
{
    QFETCH(int, operation);
    QFETCH(QStringList, calls);
    m_cameras->setCameraCount(2);
    // Set before the page opens, since the listing begins with it. Only the next such operation
    // fails, which is why the switch further down can succeed.
    m_cameras->failNext(CameraTestDouble::Operation(operation), { u"cameraError"_s, u"busy"_s });
    auto* page = openFacePage<FaceRegistrationPage>();
    QTRY_VERIFY(page->camera().hasListed() && !page->camera().isBusy());
    QCOMPARE(m_cameras->calls(), calls);
    QVERIFY(m_cameras->openCameras().isEmpty());
    QCOMPARE(page->camera().cameraId(), -1);
    QCOMPARE(page->camera().chosenIndex(), 0);
    QVERIFY(!page->cameraPart()->preview());
    // A failed listing looks to the user like a computer without cameras, so the re-check button
    // shows. When only the opening failed, both cameras are known and the switch button is offered
    // instead.
    const bool listed = CameraTestDouble::Operation(operation) != CameraTestDouble::Operation::List;
    QCOMPARE(page->cameraPart()->recheckButton()->isVisible(), !listed);
    QCOMPARE(page->cameraPart()->switchButton()->isVisible(), listed);
    // The switch tries again.
    if (listed) {
        QTest::mouseClick(page->cameraPart()->switchButton(), Qt::LeftButton);
        QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
        QCOMPARE(m_cameras->openCameras().size(), 1);
    }
}

void TstVleFlow::noCameraIsLeftOn_data()
{
    QTest::addColumn<int>("presses"); // of "Switch camera" while the first camera opens
    QTest::addColumn<int>("released"); // operations let go before the page closes; -1: it stays
    // The only row in which the page stays open. In the others, released tells how far the opening
    // has come when the page closes: 0 stops at listing, 1 at creating and 2 at starting.
    QTest::newRow("quick presses") << 3 << -1;
    QTest::newRow("closed while listing") << 0 << 0;
    QTest::newRow("closed while creating") << 0 << 1;
    QTest::newRow("closed while starting") << 0 << 2;
    QTest::newRow("closed with presses waiting") << 2 << 2;
}

void TstVleFlow::noCameraIsLeftOn()
{
    QFETCH(int, presses);
    QFETCH(int, released);
    m_cameras->setCameraCount(2);
    // Has to come before the page opens, or the listing would run through and there would be no
    // step left to stop at.
    m_cameras->setHeld(true);
    auto* page = openFacePage<FaceRegistrationPage>();
    // Turns null when the page is destroyed. After the close only this may be asked, as the plain
    // pointer would then dangle.
    QPointer<FacePage> alive(page);
    // The listing waits; "Switch camera" shows only once it has found two cameras.
    QTRY_COMPARE(m_cameras->waitingOperations(), 1);
    if (released != 0) { // the first camera is being created
        m_cameras->releaseOne();
        QTRY_COMPARE(m_cameras->waitingOperations(), 1);
    }
    // The first camera is still held in creation, so these presses cannot be carried out yet and
    // have to wait their turn.
    for (int i = 0; i < presses; ++i)
        QTest::mouseClick(page->cameraPart()->switchButton(), Qt::LeftButton);
    if (released == 2) { // it is being started
        m_cameras->releaseOne();
        QTRY_COMPARE(m_cameras->waitingOperations(), 1);
    }
    if (released >= 0)
        m_page.close();
    // When the page has closed, the operation it had under way ends only now, with nobody left to
    // use the camera. That camera must still be switched off, which the checks below wait for.
    releaseCameras();
    if (released >= 0) {
        QVERIFY(!alive);
        QTRY_VERIFY(m_cameras->openCameras().isEmpty());
        // Nothing opens later either.
        QTest::qWait(50);
        // Asked again after a short pause, because the list could be empty for a moment and then
        // fill through a press that was still waiting.
        QVERIFY(m_cameras->openCameras().isEmpty());
        return;
    }
    QTRY_VERIFY(!page->camera().isBusy());
    QCOMPARE(m_cameras->openCameras(), QList<int> { page->camera().cameraId() });
    // The first camera, then one switch after another, each after the one before it had ended.
    QCOMPARE(m_cameras->created().size(), presses + 1);
    // Three presses create the cameras 1, 2, 1, 2, four in all, so an odd number of presses ends
    // on the second camera and an even one on the first.
    QCOMPARE(m_cameras->created().last().camera.id, presses % 2 ? u"test-camera-2"_s : u"test-camera-1"_s);
}

void TstVleFlow::crop_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("square"); // where the square lies in the picture
    // The square is as long as the shorter side and centred on the longer one: (1280 - 720) / 2 =
    // 280 from the left. For 721 the half pixel is dropped and the square begins at 0. In portrait
    // it is (640 - 480) / 2 = 80 from the top.
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(280, 0, 720, 720);
    QTest::newRow("721x720: rounded down") << QSize(721, 720) << QRect(0, 0, 720, 720);
    QTest::newRow("portrait 480x640") << QSize(480, 640) << QRect(0, 80, 480, 480);
    QTest::newRow("square") << QSize(300, 300) << QRect(0, 0, 300, 300);
}

void TstVleFlow::crop()
{
    QFETCH(QSize, size);
    QFETCH(QRect, square);
    // Red outside the expected square, green inside: any shift shows red at the square's edges.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // picture is encoded.
    QPainter(&picture).fillRect(square, Qt::green);
    QString error;
    const std::optional<QByteArray> jpeg = FacePageCamera::cropImageToSquareInMemory(encodedPicture(picture), &error);
    QVERIFY2(jpeg, qPrintable(error));
    // These two bytes begin every JPEG, so the result is JPEG although the input was PNG.
    QVERIFY(jpeg->startsWith("\xFF\xD8"));
    const QImage result = QImage::fromData(*jpeg, "JPEG");
    QCOMPARE(result.size(), square.size());
    for (const QPoint at : { QPoint(0, 0), QPoint(result.width() - 1, 0), QPoint(0, result.height() - 1),
             QPoint(result.width() - 1, result.height() - 1), QPoint(result.width() / 2, result.height() / 2) }) {
        // JPEG is lossy and does not give back pure green, so the colour is checked against
        // limits. The four corners show a shift in any direction, since red would then reach at
        // least one of them.
        const QColor c = result.pixelColor(at);
        QVERIFY2(c.green() > 200 && c.red() < 60, qPrintable(u"%1,%2: %3"_s.arg(at.x()).arg(at.y()).arg(c.name())));
    }

    // Data that cannot be decoded gives no result and a reason in error, which the caller can
    // show.
    QVERIFY(!FacePageCamera::cropImageToSquareInMemory("not a picture", &error));
    QCOMPARE(error, u"Failed to decode image"_s);
}

QTEST_MAIN(TstVleFlow)
#include "tst_vle_flow.moc"
