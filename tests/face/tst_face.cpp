/*
 * Drives the face registration and verification pages with simulated clicks and checks the
 * dialogs, routes, provider states, preferences and photo files that result. A shell fixture
 * supplies the backend stub, the face service stub is built on top of it, and a camera double
 * delivers a picture from disk. init() rebuilds this shared state before a test, and cleanup()
 * closes the windows and waits for running work before the next one starts. A typical test sets
 * its answers first, opens a flow on a route, waits for the camera, clicks, polls the top overlay
 * for a dialog title, and then reads what the stubs recorded. When the verification page is opened
 * directly, lookUpDevice() has to run before it, because that route skips the device check that
 * would otherwise fetch the registered photo's address.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <QCoroTask>

#include "app/providers/dashboard_provider.h"
#include "app/providers/face_registration_provider.h"
#include "app/providers/face_verification_provider.h"
#include "app/providers/login_provider.h"
#include "app/providers/settings_provider.h"
#include "core/api/face_service_client.h"
#include "core/data/preference_keys.h"
#include "platform/storage/private_temp_dir.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/snack_bar.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/face_register_verification/face_confirm_popup.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_panel.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "presentation/screens/face_register_verification/instruction_screen.h"
#include "presentation/widgets/custom_main_button.h"
#include "app/states/popup_state.h"
#include "build_settings.h"
#include "face_service_stub.h"
#include "log_capture.h"
#include "machine_identity.h"
#include "scoped_env.h"
#include "../vle_flow/vle_flow_support.h"

using namespace Qt::StringLiterals;
using platform::CameraTestDouble;
using platform::Navigator;

// QTest stores table cells in QVariant, so a StubAnswer can be a column of addColumn() and be read
// back by QFETCH just because of this declaration.
Q_DECLARE_METATYPE(StubAnswer)

namespace {

constexpr QSize kWindow(1280, 720);
// The endpoint shared by the settings, device lookup and record posts. The stub tells these apart
// by the second argument, such as getsetting or setuserdata, so a test can change one answer and
// leave the others as init() set them.
const QString kApis = u"vle_apis.php"_s;
// Path under which the stub serves the registered photo. photoUrl() puts the stub's origin in
// front of it to form the address written into a device record.
const QString kPhotoPath = u"/photos/registered.jpg"_s;

// Fetches a provider from the app's registry by its type. waitIdle() uses find() on the global
// registry instead, because there a provider that is absent is an acceptable result.
template <typename T> T& provider()
{
    return AppProvider::registry().of<T>();
}

// Compares with the face service through `client`, then marks that it was resumed.
QCoro::Task<> compareAndMark(FaceServiceClient* client, QString url, QString key, bool* resumed)
{
    // The strings are taken by value so that they live in the coroutine frame; references to the
    // caller's temporaries would dangle once the coroutine suspends here. The client is a plain
    // pointer and must not be touched after this await, since the test destroys it while the
    // comparison is pending.
    co_await client->compare(std::move(url), std::move(key), u"gallery"_s, u"probe"_s, 10000);
    *resumed = true;
}

// Encodes an image as JPEG in memory. The buffer writes straight into bytes, so bytes is declared
// first and outlives it.
QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A picture of a single colour. The fill is required: a QImage built from a size and a format
// starts with uninitialised pixels.
QImage plainPicture(QSize size, QColor color = QColor(0x80, 0x60, 0x40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Finds the dialog on top of a navigator. The result is null for a null navigator, for one without
// a route, and when the top route is a page or some other overlay. Polling checks can therefore
// call it before a dialog has appeared or after the flow is gone.
platform::DialogOverlay* topOverlay(const Navigator* nav)
{
    platform::Route* top = nav ? nav->currentRoute() : nullptr;
    return top && top->isOverlay() ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
}

// Reads a named label in the top dialog. No dialog and no such label both give an empty string, so
// a polled comparison with a real title keeps waiting until the dialog is there. Comparing with an
// empty title would pass at once, which is why verificationOutcomes() takes a separate branch for
// it.
QString overlayText(const Navigator* nav, const QString& name)
{
    platform::DialogOverlay* overlay = topOverlay(nav);
    auto* label = overlay ? overlay->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

QString dialogTitle(const Navigator* nav)
{
    return overlayText(nav, u"alertDialogTitle"_s);
}

QString dialogMessage(const Navigator* nav)
{
    return overlayText(nav, u"alertDialogMessage"_s);
}

// A failed QVERIFY in here records the failure but returns from this helper alone. The calling
// test goes on, so later checks may report failures that follow from the first.
void pressOk(const Navigator* nav)
{
    platform::DialogOverlay* overlay = topOverlay(nav);
    QVERIFY(overlay);
    auto* ok = overlay->findChild<QPushButton*>(u"alertDialogOk"_s);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Looks through the widgets of the whole application instead of one navigator's routes. A dialog
// that outlived its window, or was opened on a different navigator, is therefore counted too.
int dialogsShown()
{
    int count = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<platform::DialogOverlay*>(w) && w->isVisible())
            ++count;
    return count;
}

// Builds a lookup answer with one record whose device_id is the key of student 10452 on this
// computer. An Undefined value leaves its field out, while a null value keeps the field with null
// in it. For example, ("processing", Undefined, "0") gives a record with device_id, status and
// pic_status "0" but no profile_image.
StubAnswer deviceRecords(const QString& status, const QJsonValue& image, const QJsonValue& picStatus)
{
    QJsonObject record { { u"device_id"_s, MachineIdentity::deviceKey(u"10452"_s) }, { u"status"_s, status } };
    if (!image.isUndefined())
        record.insert(u"profile_image"_s, image);
    if (!picStatus.isUndefined())
        record.insert(u"pic_status"_s, picStatus);
    return StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, QJsonArray { record } } });
}

}

// Face registration and face verification: what the student sees for each answer of the face
// service and the backend, what reached them, and the photo files the pages leave behind.
class TstFace final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void registrationAnswers_data();
    void registrationAnswers();
    void blankServiceAddressAsksAgainThenSaysSo();
    void settingsFailureShowsOnTheRegistrationPage();
    void updateOrCreate_data();
    void updateOrCreate();
    void captureFailures_data();
    void captureFailures();
    void successOkInsideTheFlowShowsHome();
    void successOkOnTheRootNavigatorOpensADashboard();
    void registrationPageGoneMidRun();
    void noAndClosingKeepOnlyOthersFiles();

    void verificationOutcomes_data();
    void verificationOutcomes();
    void verificationChecksBeforeThePicture_data();
    void verificationChecksBeforeThePicture();
    void probeIsSentAt720_data();
    void probeIsSentAt720();
    void exemption_data();
    void exemption();
    void verificationPageGoneMidRun();
    void aClientGoneMidCompareEndsItsWait();
    void driveShareAddress_data();
    void driveShareAddress();

    void directDownloadLink_data();
    void directDownloadLink();
    void scoreText_data();
    void scoreText();
    void instructions();

private:
    // Opens a flow that starts at the given route and returns its page, or null when the current
    // route holds another type of page.
    template <typename Page> Page* openPage(const QString& route);
    Navigator* flowNavigator() const;
    // "Take Photo" and the popup's "Yes", then the end of the registration.
    void registerPhoto(FaceRegistrationPage* page);
    void waitForCamera(FacePage* page);
    // The device lookup's answer for this computer, and the dashboard provider's record of it.
    void lookUpDevice(const StubAnswer& answer);
    void serveRegisteredPhoto(const StubAnswer& answer);
    QString photoUrl() const { return m_shell.stub.origin() + kPhotoPath; }
    void waitIdle();

    // Declared before m_face, which is built on this fixture's stub. Members are destroyed in
    // reverse order, so the face service goes before the stub it relies on.
    shell::ShellFixture m_shell;
    std::unique_ptr<FaceServiceStub> m_face;
    vle::PageWindow m_window;
    // Turns null by itself when the flow is destroyed. flowNavigator() depends on this, and
    // successOkInsideTheFlowShowsHome() uses it to see that the flow is gone.
    QPointer<VerificationFlowPage> m_flow;
    // Holds the camera pictures and is handed to the TLS identity's creation. The folder is
    // removed together with the test object.
    QTemporaryDir m_temp;
    QString m_picture;
    // Set once in initTestCase(). init() and probeIsSentAt720() call serve() again with a picture
    // path but keep using this pointer, so it has to stay valid across those calls.
    CameraTestDouble* m_cameras = nullptr;
    // The exact JPEG bytes served as the registered photo. Tests compare the gallery sent to the
    // service with them byte for byte, and cleanup() searches the log for the beginning of their
    // base64 form.
    QByteArray m_registeredPhoto;
};

// Runs once before the tests. The temporary folder must be valid before the camera picture is
// written into it, and the backend is started before the face service is attached to its stub.
void TstFace::initTestCase()
{
    // Installed first, so that messages from everything that follows pass through the capture that
    // cleanup() searches.
    LogCapture::install();
    Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_temp.isValid());
    m_picture = vle::writeCameraPicture(m_temp.path());
    m_shell.withPopup = false;
    m_shell.startBackend();
    m_face = std::make_unique<FaceServiceStub>(m_shell.stub);
    // The camera picture is given twice: by this variable and directly to the double on the next
    // line. probeIsSentAt720() likewise replaces both when it needs another picture.
    qputenv("VELMORA_CAMERA_TEST_IMAGE", m_picture.toUtf8());
    m_cameras = CameraTestDouble::serve(m_picture);
    QVERIFY(m_cameras);
    // At 300 by 300 this photo differs in size from the 720 by 720 pictures the pages send, so a
    // gallery and a probe that were swapped would be noticed.
    m_registeredPhoto = jpegOf(plainPicture(QSize(300, 300), QColor(0x20, 0x90, 0x50)));
}

// Puts back what an earlier test may have changed: scripted answers, recorded requests, the camera
// double, the served photo, the preferences and the providers. Tests then override single answers
// on top of these defaults.
void TstFace::init()
{
    m_shell.scriptDefaults();
    // Tests compare exact numbers of requests, so those recorded for an earlier test have to go.
    m_shell.stub.clearRequests();
    m_face->reset();
    m_cameras->reset();
    CameraTestDouble::serve(m_picture);
    // The settings answer in the shape the app reads: face_verification is a list whose entry
    // carries the service's url and key. Here they point at the stub and use its default key, so a
    // test that leaves the settings alone reaches the face service.
    const QJsonObject settings { { u"status"_s, 200 },
        { u"face_verification"_s,
            QJsonArray { QJsonObject { { u"name"_s, u"face_verification_url"_s }, { u"url"_s, m_face->url() },
                { u"key"_s, QString::fromLatin1(FaceServiceStub::defaultKey) } } } } };
    m_shell.answerByDefault(kApis, u"getsetting"_s, StubAnswer::json(settings));
    // An empty app_data list means that this computer has no record yet. By default a successful
    // registration therefore creates one through setuserdata instead of updating one.
    m_shell.answerByDefault(kApis, u"getuserdata"_s,
        StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"app_data"_s, QJsonArray {} } }));
    const StubAnswer stored = StubAnswer::json(QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"saved"_s } });
    m_shell.answerByDefault(kApis, u"setuserdata"_s, stored);
    m_shell.answerByDefault(kApis, u"updateuserdata"_s, stored);
    serveRegisteredPhoto(FaceServiceStub::picture(m_registeredPhoto));
    shell::ShellFixture::signIn();
    auto& prefs = platform::PreferenceStore::instance();
    // updateOrCreate() expects these keys to be absent unless its own run stored them, so values
    // left by an earlier test would make it fail.
    for (const QString& key :
        { PreferenceKeys::deviceStatus, PreferenceKeys::deviceId, PreferenceKeys::deviceStatusUpdatedAt })
        prefs.remove(key);
    // The providers are renewed after the answers, the sign-in and the cleared preferences are in
    // place, so they start from this test's state and not from the previous one's.
    shell::ShellFixture::freshProviders();
    LogCapture::clear();
}

// Also runs after a failed test. Windows close first so that no page starts new work, then held
// camera operations are released so that nothing waits on them, and then running provider work is
// awaited. Without that wait, a late answer could end up in the next test's requests or state.
void TstFace::cleanup()
{
    m_window.close();
    m_shell.closeWindow();
    m_cameras->setHeld(false);
    m_cameras->releaseAll();
    waitIdle();
    // Nothing of the service's key or of a photo ever reached the log.
    const QString probeStart = QString::fromLatin1(m_registeredPhoto.toBase64().left(24));
    QCOMPARE(LogCapture::linesContaining({ QString::fromLatin1(FaceServiceStub::defaultKey), probeStart, u"/9j/"_s }),
        QStringList());
}

// Waits up to 10 seconds for each of the three providers that may have work running. A provider
// that find() does not return counts as idle, so a test that did not use one has nothing to wait
// for.
void TstFace::waitIdle()
{
    const auto* dashboard = platform::ProviderRegistry::global().find<DashboardProvider>();
    QTRY_VERIFY_WITH_TIMEOUT(!(dashboard && dashboard->isLoading()), 10000);
    const auto* registration = platform::ProviderRegistry::global().find<FaceRegistrationProvider>();
    QTRY_VERIFY_WITH_TIMEOUT(!registration || registration->registrationState() != RegistrationState::loading, 10000);
    const auto* verification = platform::ProviderRegistry::global().find<FaceVerificationProvider>();
    QTRY_VERIFY_WITH_TIMEOUT(!verification || !verification->isLoading(), 10000);
}

// Passing a route makes the flow start on that page at once; verificationOutcomes() builds the
// flow without a route when it wants the device check to come first. The camera wait runs only if
// the page has the expected type, and callers check the result for null.
template <typename Page> Page* TstFace::openPage(const QString& route)
{
    m_flow = m_window.open(new VerificationFlowPage(route), kWindow);
    auto* page = qobject_cast<Page*>(m_flow->navigator()->currentRoute()->widget());
    if (page)
        waitForCamera(page);
    return page;
}

// Null once the flow has been destroyed. The dialog helpers accept that, but a direct call on the
// result needs a living flow.
Navigator* TstFace::flowNavigator() const
{
    return m_flow ? m_flow->navigator() : nullptr;
}

// Waits until a camera has been opened, shown by an id of 0 or more, and is no longer busy. A
// click before that would meet a camera that is not ready. With no cameras this wait cannot
// succeed, so captureFailures() waits for the camera list instead.
void TstFace::waitForCamera(FacePage* page)
{
    QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
}

// Returns right after the click on "Yes", while the registration is still running. Callers poll
// for the dialog or the provider's state themselves.
void TstFace::registerPhoto(FaceRegistrationPage* page)
{
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_VERIFY(page->confirmPopup()->isVisible());
    QTest::mouseClick(page->confirmPopup()->yesButton(), Qt::LeftButton);
}

// Sets the lookup answer and runs the device check to its end, with the event loop turning
// meanwhile. A page opened afterwards finds the record already in the dashboard provider. The
// answer stays the default for later lookups in the same test.
void TstFace::lookUpDevice(const StubAnswer& answer)
{
    m_shell.answerByDefault(kApis, u"getuserdata"_s, answer);
    QCoro::waitFor(provider<DashboardProvider>().checkDeviceDetails());
}

void TstFace::serveRegisteredPhoto(const StubAnswer& answer)
{
    m_face->servePhoto(kPhotoPath, answer);
}

// ---------------------------------------------------------------------------------------------
// Registration

void TstFace::registrationAnswers_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message"); // empty: the title's own text
    // Builds a service answer in which an Undefined argument leaves its field out. faces(true,
    // Undefined) yields just verified: true, which lets the rows tell a missing field from one
    // that is false or 0.
    const auto faces = [](const QJsonValue& verified, const QJsonValue& probe) {
        QJsonObject fields;
        if (!verified.isUndefined())
            fields.insert(u"verified"_s, verified);
        if (!probe.isUndefined())
            fields.insert(u"faces_detected"_s, QJsonObject { { u"probe"_s, probe } });
        return FaceServiceStub::fields(fields);
    };
    const QString connection = FaceRegistrationProvider::connectionErrorText;
    const QString failed = FaceRegistrationProvider::validationFailedText;
    QTest::newRow("one face, verified") << faces(true, 1) << u"Success"_s << FaceRegistrationProvider::successText;
    QTest::newRow("no face") << faces(true, 0) << u"No Face Detected"_s
                             << u"No face was detected in the photo. Please frame your face clearly and try again."_s;
    // The number of faces outranks the verdict: verified is true here, yet two faces in the probe
    // still refuse the photo.
    QTest::newRow("two faces, verified")
        << faces(true, 2) << u"Multiple Faces Detected"_s
        << u"Multiple faces were found. Please ensure only one person is in front of the camera."_s;
    QTest::newRow("one face, not verified")
        << faces(false, 1) << u"Face Quality Issue"_s
        << u"Face verification could not validate the image. Please retake with good lighting."_s;
    // The text "true" is not accepted as a boolean. The answer counts as malformed and ends like a
    // failed connection, not like an unverified face.
    QTest::newRow("verified the text \"true\"") << faces(u"true"_s, 1) << u"Connection Error"_s << connection;
    // A missing count is handled like a count of 0, even though verified is true.
    QTest::newRow("no faces_detected")
        << faces(true, QJsonValue::Undefined) << u"No Face Detected"_s
        << u"No face was detected in the photo. Please frame your face clearly and try again."_s;
    // A missing verdict is handled like verified: false, so one detected face alone does not
    // register anybody.
    QTest::newRow("no verified: false")
        << faces(QJsonValue::Undefined, 1) << u"Face Quality Issue"_s
        << u"Face verification could not validate the image. Please retake with good lighting."_s;
    // For refusals in the 400 range the dialog shows the service's own words, taken from
    // detail.message or from detail when it is a text. When neither gives anything readable, as
    // with a blank detail or a list as the body, the general text takes their place.
    QTest::newRow("422, detail object") << FaceServiceStub::fields(
        QJsonObject { { u"detail"_s, QJsonObject { { u"message"_s, u"Image too dark"_s } } } }, 422)
                                        << u"Verification Failed"_s << u"Image too dark"_s;
    QTest::newRow("422, detail text") << FaceServiceStub::fields(QJsonObject { { u"detail"_s, u"Bad image"_s } }, 422)
                                      << u"Verification Failed"_s << u"Bad image"_s;
    QTest::newRow("422, no detail") << FaceServiceStub::fields(QJsonObject { { u"error"_s, 1 } }, 422)
                                    << u"Verification Failed"_s << failed;
    QTest::newRow("422, a blank detail") << FaceServiceStub::fields(QJsonObject { { u"detail"_s, u" \n"_s } }, 422)
                                         << u"Verification Failed"_s << failed;
    QTest::newRow("400, a list") << StubAnswer::raw("[1, 2]", 400) << u"Verification Failed"_s << failed;
    QTest::newRow("200, not an object") << StubAnswer::raw("\"ok\"") << u"Connection Error"_s << connection;
    QTest::newRow("500") << StubAnswer::raw("down", 500, "text/plain") << u"Connection Error"_s << connection;
    // The detail "busy" is not shown. A 503 ends as a connection error whatever its body says,
    // unlike a 422 with the same kind of body.
    QTest::newRow("503") << FaceServiceStub::fields(QJsonObject { { u"detail"_s, u"busy"_s } }, 503)
                         << u"Connection Error"_s << connection;
    // The delay of 6000 must be longer than the client's own time limit for this row to show a
    // time-out. The test waits up to 15000 for the dialog, so it outlasts both.
    QTest::newRow("time-out") << delayed(FaceServiceStub::match(0.9), 6000) << u"Connection Error"_s << connection;
    QTest::newRow("dropped") << StubAnswer::dropped() << u"Connection Error"_s << connection;
}

// Takes a photo, accepts it and follows one service answer to its dialog. It then checks what was
// sent, whether a record was posted, which state the provider is in, and whether the photo file is
// gone after "OK".
void TstFace::registrationAnswers()
{
    QFETCH(StubAnswer, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // A connection closed without an answer is tried once more by the network stack.
    m_face->script(answer, answer.dropConnection ? 2 : 1);
    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    QCOMPARE(page->panel()->text()->text(), FacePanel::idleText);
    QCOMPARE(page->panel()->button()->options().label, u"Take Photo"_s);

    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_VERIFY(page->confirmPopup()->isVisible());
    QCOMPARE(page->findChild<QLabel*>(u"faceConfirmTitle"_s)->text(), u"Photo Captured"_s);
    // Read while the popup is open, because the popup state has no image file once it is closed.
    // The path is kept to check later that the file was deleted.
    const QString photo = *provider<PopupState>().imageFile();
    QVERIFY(QFile::exists(photo));
    QTest::mouseClick(page->confirmPopup()->yesButton(), Qt::LeftButton);
    // The popup goes at once and the panel says the registration runs.
    QVERIFY(!page->confirmPopup()->isVisible());
    QCOMPARE(page->panel()->text()->text(), u"Registering your data..."_s);
    QVERIFY(page->panel()->progress()->isVisible());
    QVERIFY(!page->panel()->button()->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), title, 15000);
    QCOMPARE(dialogMessage(flowNavigator()), message);

    // What reached the service: the square photo as both gallery and probe, with the key.
    QCOMPARE(m_face->calls().size(), answer.dropConnection ? 2 : 1);
    const FaceServiceStub::Call& call = m_face->calls().first();
    QVERIFY(call.headersOk);
    QCOMPARE(call.searchMode, u"ACCURATE"_s);
    QCOMPARE(call.gallery.size(), 1);
    QCOMPARE(call.probe, call.gallery);
    // The service receives the picture at 720 by 720, and the next check makes sure that its
    // base64 text is not broken into lines.
    QCOMPARE(QImage::fromData(call.gallery.first()).size(), QSize(720, 720));
    QVERIFY(!call.galleryText.first().contains(u'\n'));

    // Only an accepted photo leads to a record. The provider then stays in success until "OK" is
    // pressed, whereas after a refused photo it is already idle while the dialog is still open.
    const bool registered = title == u"Success"_s;
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"setuserdata"_s).size(), registered ? 1 : 0);
    QCOMPARE(provider<FaceRegistrationProvider>().registrationState(),
        registered ? RegistrationState::success : RegistrationState::idle);
    pressOk(flowNavigator());
    QTRY_COMPARE(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::idle);
    // The photo of an ended registration is gone; the page offers "Take Photo" again.
    QVERIFY(!QFile::exists(photo));
    // After a success "OK" leads away from the page, so the panel is looked at only in the refused
    // cases.
    if (!registered) {
        QVERIFY(page->panel()->button()->isVisible());
        QCOMPARE(page->panel()->text()->text(), FacePanel::idleText);
    }
}

// An address of three spaces counts as no address. The registration asks for the settings, still
// finds nothing usable, and ends with a dialog before the face service is called.
void TstFace::blankServiceAddressAsksAgainThenSaysSo()
{
    // The key is filled in, so the blank address alone is what makes this setting unusable.
    const QJsonObject blank { { u"face_verification"_s,
        QJsonArray { QJsonObject { { u"url"_s, u"   "_s }, { u"key"_s, u"k"_s } } } } };
    m_shell.answerByDefault(kApis, u"getsetting"_s, StubAnswer::json(blank));
    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    registerPhoto(page);
    QTRY_COMPARE(dialogTitle(flowNavigator()), u"Configuration Error"_s);
    QCOMPARE(dialogMessage(flowNavigator()),
        u"Face verification settings could not be retrieved from the server. Please try again later."_s);
    // One request in all: the registration page does not ask for the settings as it opens, and the
    // registration does not repeat the question after a useless answer.
    QCOMPARE(m_shell.stub.requestsTo(kApis, u"getsetting"_s).size(), 1);
    QVERIFY(m_face->calls().isEmpty());
    QCOMPARE(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::idle);
}

void TstFace::settingsFailureShowsOnTheRegistrationPage()
{
    // The registration asks for the missing settings itself; the refusal is its page's to say, in
    // the red bar, before the registration ends for want of them.
    m_shell.stub.script(kApis, u"getsetting"_s, StubAnswer::raw(R"({"status": 401})"));
    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    registerPhoto(page);
    // The bar is checked before the dialog because it appears first. Its pointer is fetched anew
    // after the wait and used at once, without going back to the event loop in between.
    QTRY_VERIFY(platform::SnackBar::current(page));
    const platform::SnackBar* bar = platform::SnackBar::current(page);
    QCOMPARE(bar->message(), SettingsProvider::unauthorizedText);
    QCOMPARE(bar->options().background, platform::MaterialColors::red);
    QTRY_COMPARE(dialogTitle(flowNavigator()), u"Configuration Error"_s);
    QVERIFY(m_face->calls().isEmpty());
}

// Rows for the choice between updating and creating a record. An update needs the status
// "processing" in exactly these letters, a pic_status that is "0" or missing, and a photo that is
// missing or empty. A record failing one of these conditions, a lookup without a record and a
// lookup that failed all lead to a creation.
void TstFace::updateOrCreate_data()
{
    QTest::addColumn<StubAnswer>("lookup");
    QTest::addColumn<StubAnswer>("stored"); // the backend's answer to the record's post
    QTest::addColumn<QString>("posted"); // what_data of the post
    QTest::addColumn<QString>("title");
    const QJsonValue none = QJsonValue::Undefined;
    const StubAnswer ok = StubAnswer::json(QJsonObject { { u"status"_s, 200 } });
    const StubAnswer created = StubAnswer::json(QJsonObject { { u"status"_s, 201 } }, 201);
    const StubAnswer failed = StubAnswer::raw("error", 500, "text/plain");
    const QString update = u"updateuserdata"_s, create = u"setuserdata"_s;
    const QString success = u"Success"_s, error = u"Registration Error"_s;
    const QString photo = u"https://d.example/me.jpg"_s;
    QTest::newRow("processing, pic 0, no photo: update")
        << deviceRecords(u"processing"_s, none, u"0"_s) << ok << update << success;
    QTest::newRow("processing, no pic_status, empty photo: update")
        << deviceRecords(u"processing"_s, u""_s, none) << ok << update << success;
    QTest::newRow("update answered 500") << deviceRecords(u"processing"_s, none, u"0"_s) << failed << update << error;
    // Success is judged differently for the two posts: an update must be answered with 200, so 201
    // is an error here, while the row "new, created 201" accepts 201 for a creation.
    QTest::newRow("update answered 201") << deviceRecords(u"processing"_s, none, u"0"_s) << created << update << error;
    // The status alone would allow an update, but pic_status "1" rules it out, so a new record is
    // created.
    QTest::newRow("processing, pic 1") << deviceRecords(u"processing"_s, none, u"1"_s) << ok << create << success;
    QTest::newRow("processing with a photo")
        << deviceRecords(u"processing"_s, photo, u"0"_s) << ok << create << success;
    QTest::newRow("approved") << deviceRecords(u"approved"_s, photo, u"1"_s) << ok << create << success;
    QTest::newRow("denied") << deviceRecords(u"denied"_s, none, none) << ok << create << success;
    QTest::newRow("blocked") << deviceRecords(u"blocked"_s, none, none) << ok << create << success;
    QTest::newRow("Processing: not the same")
        << deviceRecords(u"Processing"_s, none, u"0"_s) << ok << create << success;
    // A lookup answered with 500 does not stop the registration; it goes on as if there were no
    // record.
    QTest::newRow("failed lookup") << failed << ok << create << success;
    QTest::newRow("new, created 201") << StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray {} } }) << created
                                      << create << success;
    QTest::newRow("creation answered 500")
        << StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray {} } }) << failed << create << error;
    QTest::newRow("creation refused") << StubAnswer::json(QJsonObject { { u"app_data"_s, QJsonArray {} } })
                                      << StubAnswer::dropped() << create << error;
}

// Runs a registration against one lookup answer and one storage answer. It checks that exactly one
// kind of post was made, with which fields, and what was remembered on this computer afterwards.
void TstFace::updateOrCreate()
{
    QFETCH(StubAnswer, lookup);
    QFETCH(StubAnswer, stored);
    QFETCH(QString, posted);
    QFETCH(QString, title);
    // The page is opened without lookUpDevice(), so the choice rests on the lookup that the
    // registration makes for itself.
    m_shell.answerByDefault(kApis, u"getuserdata"_s, lookup);
    m_shell.answerByDefault(kApis, posted, stored);
    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    registerPhoto(page);
    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), title, 15000);
    const bool success = title == u"Success"_s;
    // A record that could not be stored leaves the provider in error until "OK" is pressed. This
    // differs from a photo the service refused, after which the provider is idle at once.
    QCOMPARE(provider<FaceRegistrationProvider>().registrationState(),
        success ? RegistrationState::success : RegistrationState::error);
    if (!success)
        QCOMPARE(dialogMessage(flowNavigator()), FaceRegistrationProvider::registrationErrorText);

    // The post that was not chosen must not be sent at all, or the student would have a record
    // created and another one updated in the same run.
    const QString other = posted == u"setuserdata"_s ? u"updateuserdata"_s : u"setuserdata"_s;
    QCOMPARE(m_shell.stub.requestsTo(kApis, other).size(), 0);
    const QList<RecordedRequest> sent = m_shell.stub.requestsTo(kApis, posted);
    // A connection closed without an answer is tried once more by the network stack.
    QCOMPARE(sent.size(), stored.dropConnection ? 2 : 1);
    const RecordedRequest& post = sent.first();
    QCOMPARE(post.path, BackendStub::apiFolder() + u"//vle_apis.php"_s);
    const QString key = MachineIdentity::deviceKey(u"10452"_s);
    if (posted == u"updateuserdata"_s) {
        // The comparison covers the order of the fields as well as their names. An update sends 6
        // fields and a creation 14; student_code, name and the details of the device are among
        // those sent for a creation alone.
        QCOMPARE(post.fieldNames(),
            (QStringList {
                u"what_data"_s, u"profile_image"_s, u"student_id"_s, u"status"_s, u"device_id"_s, u"auth_token"_s }));
        // The posted status has a capital P, while the lookup must say "processing" and the
        // preference below is stored in small letters. These three spellings must not be merged,
        // because the comparison is sensitive to case.
        QCOMPARE(post.value(u"status"_s), u"Processing"_s);
    } else {
        QCOMPARE(post.fieldNames(),
            (QStringList { u"what_data"_s, u"profile_image"_s, u"student_id"_s, u"student_code"_s, u"name"_s,
                u"data_points"_s, u"device_id"_s, u"device_name"_s, u"ip_address"_s, u"device_mac_address"_s,
                u"device_type"_s, u"fb_device_token"_s, u"auth_token"_s, u"device_version"_s }));
        QCOMPARE(post.value(u"student_code"_s), u"KVR-2024-2526"_s);
        QCOMPARE(post.value(u"name"_s), u"Amara Okafor"_s);
        QCOMPARE(post.value(u"device_mac_address"_s), u"App version:"_s + BuildSettings::versionName());
    }
    QCOMPARE(post.value(u"student_id"_s), u"10452"_s);
    QCOMPARE(post.value(u"device_id"_s), key);
    QCOMPARE(post.value(u"auth_token"_s), u"tok-123"_s);
    // Points into the parts of the first recorded request, so it is valid as long as the list sent
    // is.
    const RecordedPart* file = nullptr;
    for (const RecordedPart& part : post.parts)
        if (part.name == u"profile_image"_s)
            file = &part;
    QVERIFY(file && file->isFile());
    QCOMPARE(QImage::fromData(file->data).size(), QSize(720, 720));

    // Only a taken update is kept on this computer.
    auto& prefs = platform::PreferenceStore::instance();
    // A creation leaves the three preferences empty even when it succeeds, and so does a failed
    // update.
    const bool kept = success && posted == u"updateuserdata"_s;
    QCOMPARE(prefs.getString(PreferenceKeys::deviceStatus), kept ? std::optional(u"processing"_s) : std::nullopt);
    QCOMPARE(prefs.getString(PreferenceKeys::deviceId), kept ? std::optional(key) : std::nullopt);
    if (kept) {
        // The stored time is ISO text with milliseconds. It must be read back as local time, which
        // means it was written without a UTC mark or an offset, and it must lie within 60 seconds
        // of now.
        const QDateTime at
            = QDateTime::fromString(*prefs.getString(PreferenceKeys::deviceStatusUpdatedAt), Qt::ISODateWithMs);
        QVERIFY(at.isValid());
        QCOMPARE(at.timeSpec(), Qt::LocalTime);
        QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTime())) < 60);
    }
    pressOk(flowNavigator());
    QTRY_COMPARE(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::idle);
}

void TstFace::captureFailures_data()
{
    QTest::addColumn<bool>("registration");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<bool>("pictureFails");
    QTest::addColumn<QString>("message");
    // Two pages and two kinds of failure make four rows. With 0 cameras the page has nothing to
    // open; with 1 camera the page opens it, and taking the picture fails.
    for (const bool registration : { true, false }) {
        const char* page = registration ? "registration" : "verification";
        QTest::addRow("%s, no camera", page) << registration << 0 << false << FacePage::cameraNotInitializedText;
        QTest::addRow("%s, no picture", page) << registration << 1 << true << FacePage::captureFailedText;
    }
}

// Shows that a camera failure ends in a dialog on either page, without the popup and without a
// call to the service, and that the page can be used again afterwards.
void TstFace::captureFailures()
{
    QFETCH(bool, registration);
    QFETCH(int, cameras);
    QFETCH(bool, pictureFails);
    QFETCH(QString, message);
    lookUpDevice(deviceRecords(u"approved"_s, m_face->url(), u"1"_s)); // a registered photo to compare with
    // Set before the window opens, because the page looks for its cameras when it appears.
    m_cameras->setCameraCount(cameras);
    if (pictureFails)
        m_cameras->failNext(CameraTestDouble::Operation::TakePicture, { u"captureFailed"_s, u"sensor busy"_s });
    // openPage() is not used here: its wait needs an opened camera, which never comes in the rows
    // with 0 cameras.
    m_flow = m_window.open(new VerificationFlowPage(registration ? VerificationFlowRoutes::faceRegistration
                                                                 : VerificationFlowRoutes::faceVerification),
        kWindow);
    auto* page = qobject_cast<FacePage*>(flowNavigator()->currentRoute()->widget());
    QVERIFY(page);
    // Having listed the cameras is enough for the click, whether or not one was found.
    QTRY_VERIFY(page->camera().hasListed() && !page->camera().isBusy());
    auto* button = page->findChild<FacePanel*>()->button();
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(dialogTitle(flowNavigator()), u"Camera Error"_s);
    QCOMPARE(dialogMessage(flowNavigator()), message);
    QVERIFY(!provider<PopupState>().isVisible());
    QVERIFY(m_face->calls().isEmpty());
    // If the loading state were left set, the page would go on showing that a verification is
    // running after the dialog has closed.
    if (!registration)
        QVERIFY(!provider<FaceVerificationProvider>().isLoading());
    pressOk(flowNavigator());
    QTRY_VERIFY(!topOverlay(flowNavigator()));
    QVERIFY(button->isVisible());
}

// Covers a flow that lives inside the dashboard's tab. "OK" after a success has to select Home on
// the dashboard that is already there instead of opening another one inside the flow.
void TstFace::successOkInsideTheFlowShowsHome()
{
    DashboardPage* dashboard = m_shell.openDashboard(kWindow);
    QVERIFY(dashboard);
    provider<DashboardProvider>().setIndex(DashboardTab::Vle);
    auto* flow = qobject_cast<VerificationFlowPage*>(dashboard->body());
    QVERIFY(flow);
    // Handing the dashboard's own flow to m_flow lets flowNavigator() work here, and lets the test
    // see later that the flow was destroyed.
    m_flow = flow;
    // No record for this computer: the device check leads on to registration.
    QTRY_COMPARE_WITH_TIMEOUT(flowNavigator()->currentRouteName(), VerificationFlowRoutes::faceRegistration, 10000);
    auto* page = qobject_cast<FaceRegistrationPage*>(flowNavigator()->currentRoute()->widget());
    QVERIFY(page);
    waitForCamera(page);
    registerPhoto(page);
    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), u"Success"_s, 15000);
    pressOk(flowNavigator());

    // Choosing Home is what removes the flow. The checks after it show that the app's navigator
    // still holds the same single dashboard and that no second one was nested in it.
    QTRY_COMPARE(provider<DashboardProvider>().selectedIndex(), int(DashboardTab::Home));
    QTRY_VERIFY(!m_flow);
    QCOMPARE(m_shell.nav->depth(), 1);
    QCOMPARE(m_shell.nav->currentRoute()->widget(), dashboard);
    QCOMPARE(dashboard->findChildren<DashboardPage*>().size(), 0);
    QCOMPARE(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::idle);
    QCOMPARE(dialogsShown(), 0);
}

// Covers a registration page pushed directly on the app's navigator, with no surrounding flow.
// Here there is no tab to return to, so "OK" clears the stack and leaves a new dashboard.
void TstFace::successOkOnTheRootNavigatorOpensADashboard()
{
    DashboardPage* first = m_shell.openDashboard(kWindow);
    QVERIFY(first);
    m_shell.nav->pushNamed(u"/faceRegistration"_s);
    auto* page = qobject_cast<FaceRegistrationPage*>(m_shell.nav->currentRoute()->widget());
    QVERIFY(page);
    waitForCamera(page);
    registerPhoto(page);
    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(m_shell.nav), u"Success"_s, 15000);
    pressOk(m_shell.nav);
    // A new dashboard alone on the app's navigator.
    QTRY_COMPARE(m_shell.nav->depth(), 1);
    auto* dashboard = qobject_cast<DashboardPage*>(m_shell.nav->currentRoute()->widget());
    QVERIFY(dashboard);
    // The old dashboard is compared by address and must not be dereferenced, since it has been
    // taken off the navigator.
    QVERIFY(dashboard != first);
    QCOMPARE(provider<DashboardProvider>().selectedIndex(), int(DashboardTab::Home));
}

// Closes the window while the service is still working on the photo. The provider outlives the
// page and has to return to idle without opening a dialog or storing a record.
void TstFace::registrationPageGoneMidRun()
{
    // The delay leaves time to close the window after the service has received the call and before
    // its answer arrives.
    m_face->script(delayed(FaceServiceStub::match(0.9), 400));
    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    registerPhoto(page);
    QCOMPARE(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::loading);
    QTRY_COMPARE_WITH_TIMEOUT(m_face->calls().size(), 1, 10000);
    m_window.close();
    QTRY_COMPARE_WITH_TIMEOUT(provider<FaceRegistrationProvider>().registrationState(), RegistrationState::idle, 10000);
    // A dialog or a request that came late would need the event loop to show itself, so it gets a
    // moment before the checks that nothing happened.
    QTest::qWait(100);
    QCOMPARE(dialogsShown(), 0);
    QVERIFY(m_shell.stub.requestsTo(kApis, u"setuserdata"_s).isEmpty());
    // Not even the device lookup was made, so the run stopped before the step that chooses between
    // updating and creating.
    QVERIFY(m_shell.stub.requestsTo(kApis, u"getuserdata"_s).isEmpty());
    // The next visit offers "Take Photo" again.
    auto* again = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(again->panel()->button()->isVisible());
}

// Checks who owns which photo files. The page must delete the photos it wrote itself and leave
// files with the same kind of names alone, so it cannot clean up by name pattern.
void TstFace::noAndClosingKeepOnlyOthersFiles()
{
    // Files of another program that bear the page's names, in both folders.
    const QString captures = FaceRegistrationPage::capturesDir();
    QVERIFY(!captures.isEmpty());
    // The mask covers the read, write and execute bits of owner, user, group and others. The
    // expected value has those of owner and user alone, so a single bit for group or others makes
    // the check fail.
    QCOMPARE(QFile::permissions(captures) & 0x7777,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QVERIFY(QDir(captures).absolutePath().startsWith(QDir(platform::privateTempDir()).absolutePath()));
    QStringList foreign;
    // Three folders and three names give nine files. They are written before the page opens, so a
    // cleanup on opening would be caught as well as one on closing.
    for (const QString& dir : { captures, platform::privateTempDir(), QDir::tempPath() }) {
        for (const QString& name : { u"temp_display_1.jpg"_s, u"cropped_image_2.jpg"_s, u"image_3.jpg"_s }) {
            const QString path = QDir(dir).filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("another program's");
            foreign << path;
        }
    }

    auto* page = openPage<FaceRegistrationPage>(VerificationFlowRoutes::faceRegistration);
    QVERIFY(page);
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_VERIFY(page->confirmPopup()->isVisible());
    const QString first = *provider<PopupState>().imageFile();
    // The photo is placed in the same folder as some of the foreign files and starts with the same
    // prefix as one of them. Just the page's own list of written files tells them apart.
    QCOMPARE(QFileInfo(first).absolutePath(), QDir(captures).absolutePath());
    QVERIFY(QFileInfo(first).fileName().startsWith(u"temp_display_"_s));
    QCOMPARE(QFile::permissions(first) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // "No" keeps the photo; a second photo is shown in the popup.
    QTest::mouseClick(page->confirmPopup()->noButton(), Qt::LeftButton);
    QVERIFY(!page->confirmPopup()->isVisible());
    QVERIFY(QFile::exists(first));
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_VERIFY(page->confirmPopup()->isVisible());
    const QString second = *provider<PopupState>().imageFile();
    QVERIFY(second != first);
    // Answering "No" does not take the first photo off the list, so closing the page still deletes
    // both of them.
    QCOMPARE(page->writtenFiles(), (QStringList { first, second }));

    // Closing: the popup is hidden and this page's photos go; the others' files stay.
    m_window.close();
    QVERIFY(!provider<PopupState>().isVisible());
    QVERIFY(!provider<PopupState>().imageFile());
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));
    // The foreign files are removed as they are checked, because two of the three folders are not
    // the test's own.
    for (const QString& path : std::as_const(foreign)) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QFile::remove(path);
    }
}

// ---------------------------------------------------------------------------------------------
// Verification

void TstFace::verificationOutcomes_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<StubAnswer>("photo"); // what the registered photo's address answers
    QTest::addColumn<bool>("throughTheDeviceCheck");
    QTest::addColumn<QString>("title"); // empty: the browser opened
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("compared"); // the service was asked
    // The body "placeholder" is a marker that verificationOutcomes() replaces with the real
    // registered photo. Rows with another photo answer are served as they stand.
    const StubAnswer picture = FaceServiceStub::picture("placeholder");
    const QString unreachable = u"Details: "_s + FaceVerificationProvider::referenceMissingText;
    // The score must be above 0.6 to pass: 0.61 opens the browser, while the row with exactly 0.6
    // is not matched.
    QTest::newRow("0.61: the browser alone")
        << FaceServiceStub::match(0.61) << picture << false << QString() << QString() << true;
    QTest::newRow("0.61 after the device check")
        << FaceServiceStub::match(0.61) << picture << true << QString() << QString() << true;
    QTest::newRow("0.6: not matched") << FaceServiceStub::match(0.6) << picture << false << u"Face Not Matched"_s
                                      << u"The verification score was 0.6. Please ensure good lighting and try again."_s
                                      << true;
    // A missing score counts as 0 and is shown as 0.0, so the student gets the usual text for a
    // failed match and not an error.
    QTest::newRow("no score: 0.0") << FaceServiceStub::fields(QJsonObject { { u"verified"_s, false } }) << picture
                                   << false << u"Face Not Matched"_s
                                   << u"The verification score was 0.0. Please ensure good lighting and try again."_s
                                   << true;
    // A number sent as text is not converted, even though 0.9 would pass. It ends as an error that
    // names the wrong type.
    QTest::newRow("score the text \"0.9\"")
        << FaceServiceStub::fields(QJsonObject { { u"score"_s, u"0.9"_s } }) << picture << false
        << u"Verification Error"_s << u"Details: The score is a text, not a number."_s << true;
    QTest::newRow("404 with a message") << FaceServiceStub::fields(
        QJsonObject { { u"message"_s, u"Gallery face not found"_s } }, 404)
                                        << picture << false << u"Server Issue"_s << u"Gallery face not found"_s << true;
    QTest::newRow("500, not an object") << StubAnswer::raw("<h1>down</h1>", 500, "text/html") << picture << false
                                        << u"Server Issue"_s << u"Server error (500)."_s << true;
    // Redirects are treated differently in the two places. The service's redirect is not followed
    // and is reported as error 302, while a redirect of the registered photo, in the last row, is
    // followed to the picture.
    QTest::newRow("a redirect is an answer") << StubAnswer::redirect("/elsewhere") << picture << false
                                             << u"Server Issue"_s << u"Server error (302)."_s << true;
    QTest::newRow("time-out") << delayed(FaceServiceStub::match(0.9), 6000) << picture << false
                              << u"Verification Error"_s << u"Details: "_s + FaceServiceClient::timeoutText << true;
    // A registered photo must arrive with a good status, a picture type and some content. HTML
    // with status 200, an empty picture and a 404 labelled as JPEG all end the same way, before
    // the service is called.
    QTest::newRow("photo is a web page") << FaceServiceStub::match(0.9)
                                         << StubAnswer::raw("<html></html>", 200, "text/html; charset=utf-8") << false
                                         << u"Verification Error"_s << unreachable << false;
    QTest::newRow("photo empty") << FaceServiceStub::match(0.9) << FaceServiceStub::picture("") << false
                                 << u"Verification Error"_s << unreachable << false;
    QTest::newRow("photo 404") << FaceServiceStub::match(0.9) << StubAnswer::raw("no", 404, "image/jpeg") << false
                               << u"Verification Error"_s << unreachable << false;
    QTest::newRow("photo redirected: followed")
        << FaceServiceStub::match(0.9) << StubAnswer::redirect("/photos/moved.jpg") << false << QString() << QString()
        << true;
}

// Follows one verification to the browser or to a dialog. An empty title stands for success, since
// no dialog appears then.
void TstFace::verificationOutcomes()
{
    QFETCH(StubAnswer, answer);
    QFETCH(StubAnswer, photo);
    QFETCH(bool, throughTheDeviceCheck);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, compared);
    if (photo.body == "placeholder")
        photo = FaceServiceStub::picture(m_registeredPhoto);
    serveRegisteredPhoto(photo);
    m_face->servePhoto(u"/photos/moved.jpg"_s, FaceServiceStub::picture(m_registeredPhoto));
    m_face->script(answer);
    const StubAnswer approved = deviceRecords(u"approved"_s, photoUrl(), u"1"_s);
    FaceVerificationPage* page = nullptr;
    // Without a route the flow runs its own device check, which must lead to the verification page
    // by itself. Otherwise the lookup is made beforehand and the page is opened directly.
    if (throughTheDeviceCheck) {
        m_shell.answerByDefault(kApis, u"getuserdata"_s, approved);
        m_flow = m_window.open(new VerificationFlowPage, kWindow);
        QTRY_COMPARE_WITH_TIMEOUT(flowNavigator()->currentRouteName(), VerificationFlowRoutes::faceVerification, 10000);
        page = qobject_cast<FaceVerificationPage*>(flowNavigator()->currentRoute()->widget());
        waitForCamera(page);
    } else {
        lookUpDevice(approved);
        page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    }
    QVERIFY(page);
    // The settings are asked for as the page opens.
    QTRY_COMPARE(m_shell.stub.requestsTo(kApis, u"getsetting"_s).size(), 1);
    // The click has to come after the settings have arrived, or the run would depend on which of
    // the two was faster.
    QTRY_VERIFY(provider<SettingsProvider>().faceVerificationUrl().has_value());
    QCOMPARE(page->panel()->button()->options().label, u"Verify"_s);

    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QCOMPARE(page->panel()->text()->text(), u"Verifying you..."_s);
    QVERIFY(page->panel()->progress()->isVisible());
    if (title.isEmpty()) {
        // The browser must be the sole route left, so that going back cannot return to the
        // verification page. That page has been replaced by then, so this branch does not use its
        // pointer.
        QTRY_COMPARE_WITH_TIMEOUT(
            flowNavigator()->routeNames(), QStringList { VerificationFlowRoutes::vleBrowser }, 15000);
        QVERIFY(!provider<FaceVerificationProvider>().isLoading());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), title, 15000);
        QCOMPARE(dialogMessage(flowNavigator()), message);
        QVERIFY(!provider<FaceVerificationProvider>().isLoading());
        pressOk(flowNavigator());
        QTRY_VERIFY(!topOverlay(flowNavigator()));
        QVERIFY(page->panel()->button()->isVisible());
    }
    QCOMPARE(m_face->calls().size(), compared ? 1 : 0);
    if (compared) {
        const FaceServiceStub::Call& call = m_face->calls().first();
        QVERIFY(call.headersOk);
        QCOMPARE(call.searchMode, u"ACCURATE"_s);
        // The registered photo goes out with its bytes unchanged, at its own 300 by 300, while the
        // picture from the camera is brought to 720 by 720.
        QCOMPARE(call.gallery, QList<QByteArray> { m_registeredPhoto });
        QCOMPARE(QImage::fromData(call.probe.value(0)).size(), QSize(720, 720));
    }
}

void TstFace::verificationChecksBeforeThePicture_data()
{
    // An answer with an empty body means that the row keeps the settings from init().
    QTest::addColumn<StubAnswer>("settings");
    QTest::addColumn<QString>("registeredPhoto"); // "{photo}": the served one
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("pictureTaken");
    const StubAnswer noService = StubAnswer::json(QJsonObject { { u"status"_s, 200 } });
    const QString served = u"{photo}"_s;
    QTest::newRow("no service in the settings")
        << noService << served << u"Settings Error"_s
        << u"Could not load verification settings from server. Check your connection."_s << false;
    QTest::newRow("no registered photo") << StubAnswer() << QString() << u"Profile Error"_s
                                         << u"Profile image not found. Please contact support."_s << false;
    // Some problems are found before the camera is used and others after it. A missing service or
    // photo stops the run at once, but an address that is present and unacceptable is refused only
    // when it is fetched, by which time the picture has been taken.
    QTest::newRow("a file address") << StubAnswer() << u"file:///etc/hostname"_s << u"Verification Error"_s
                                    << u"Details: "_s + FaceVerificationProvider::referenceMissingText << true;
    QTest::newRow("plain http elsewhere")
        << StubAnswer() << u"http://photos.example/me.jpg"_s << u"Verification Error"_s
        << u"Details: "_s + FaceVerificationProvider::referenceMissingText << true;
    const StubAnswer emptyAddress = StubAnswer::json(QJsonObject {
        { u"face_verification"_s, QJsonArray { QJsonObject { { u"url"_s, u""_s }, { u"key"_s, u"k"_s } } } } });
    // An empty address differs from a missing service: it gets past the check of the settings and
    // is refused later by the service client, after the picture was taken.
    QTest::newRow("an empty service address") << emptyAddress << served << u"Verification Error"_s
                                              << u"Details: "_s + FaceServiceClient::refusedAddressText << true;
}

void TstFace::verificationChecksBeforeThePicture()
{
    QFETCH(StubAnswer, settings);
    QFETCH(QString, registeredPhoto);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, pictureTaken);
    if (!settings.body.isEmpty())
        m_shell.answerByDefault(kApis, u"getsetting"_s, settings);
    registeredPhoto.replace(u"{photo}"_s, photoUrl());
    // An empty text in the table becomes a null profile_image in the record, not an empty one.
    lookUpDevice(deviceRecords(u"approved"_s, registeredPhoto.isEmpty() ? QJsonValue() : registeredPhoto, u"1"_s));
    auto* page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(page);
    QTRY_COMPARE(m_shell.stub.requestsTo(kApis, u"getsetting"_s).size(), 1);
    QTRY_VERIFY(!provider<FaceVerificationProvider>().isLoading());
    m_shell.stub.clearRequests();
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), title, 15000);
    QCOMPARE(dialogMessage(flowNavigator()), message);
    // Tells from the camera double's record whether the run stopped before or after the picture.
    QCOMPARE(m_cameras->calls().contains(u"takePicture"_s), pictureTaken);
    QVERIFY(m_face->calls().isEmpty());
    QVERIFY(!provider<FaceVerificationProvider>().isLoading());
}

void TstFace::probeIsSentAt720_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("1080 square: shrunk") << 1080;
    QTest::newRow("480 square: enlarged") << 480;
}

// Shows that the picture sent to the service is 720 by 720 whether the camera's picture is larger
// or smaller than that.
void TstFace::probeIsSentAt720()
{
    QFETCH(int, side);
    const QString path = QDir(m_temp.path()).filePath(u"square_%1.png"_s.arg(side));
    QVERIFY(plainPicture(QSize(side, side)).save(path));
    // Holds the other picture's path until the test ends. init() serves the standard picture again
    // before the next test.
    const ScopedEnv camera("VELMORA_CAMERA_TEST_IMAGE", path.toUtf8());
    QVERIFY(CameraTestDouble::serve(path));
    lookUpDevice(deviceRecords(u"approved"_s, photoUrl(), u"1"_s));
    auto* page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(page);
    QTRY_VERIFY(provider<SettingsProvider>().faceVerificationUrl().has_value());
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_face->calls().size(), 1, 15000);
    const QByteArray probe = m_face->calls().first().probe.value(0);
    QCOMPARE(QImage::fromData(probe, "JPEG").size(), QSize(720, 720));
    // Bytes that cannot be decoded as a picture come back unchanged instead of as an empty result.
    QCOMPARE(FaceVerificationProvider::decodeAndResizeInIsolate("not a picture"), QByteArray("not a picture"));
    // Waiting for the browser lets the run finish before the camera variable's scope ends.
    QTRY_COMPARE_WITH_TIMEOUT(flowNavigator()->currentRouteName(), VerificationFlowRoutes::vleBrowser, 15000);
}

void TstFace::exemption_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exempt");
    const QString address = u"exempt.student@velmora.example"_s;
    // An empty setting must exempt nobody, not even a student whose typed address is empty too,
    // although the two texts are equal.
    QTest::newRow("nobody while the setting is empty") << QString() << QString() << false;
    QTest::newRow("small letters") << address << address << true;
    // The first letter may be a capital, as with an address typed on a keyboard that capitalises
    // it. The rest must match exactly, so "EXEMPT.student" in the next row is refused.
    QTest::newRow("capital first letter") << address << u"Exempt.student@velmora.example"_s << true;
    QTest::newRow("other letter case") << address << u"EXEMPT.student@velmora.example"_s << false;
    QTest::newRow("another student") << address << u"amara@velmora.example"_s << false;
}

void TstFace::exemption()
{
    QFETCH(QString, setting);
    QFETCH(QString, typed);
    QFETCH(bool, exempt);
    const ScopedEnv env("VELMORA_FACE_EXEMPT_EMAIL", setting.toUtf8());
    QCOMPARE(FaceVerificationPage::isExemptEmail(typed), exempt);
    // The page takes the address from the login form's text field, so the test types it there
    // after checking the rule on its own.
    provider<LoginProvider>().emailController().setText(typed);
    // A score that would fail: only an exempt student gets through.
    m_face->setDefaultAnswer(FaceServiceStub::match(0.1));
    // Set to false first, so that finding true at the end proves that the exempt path wrote it.
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isLoggedIn, false);
    lookUpDevice(deviceRecords(u"approved"_s, photoUrl(), u"1"_s));
    auto* page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(page);
    QTRY_VERIFY(provider<SettingsProvider>().faceVerificationUrl().has_value());
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    if (exempt) {
        QTRY_COMPARE(flowNavigator()->routeNames(), QStringList { VerificationFlowRoutes::vleBrowser });
        // The exemption skips the comparison altogether; it does not merely overlook the low score
        // of 0.1.
        QVERIFY(m_face->calls().isEmpty());
        QCOMPARE(platform::PreferenceStore::instance().getBool(PreferenceKeys::isLoggedIn), std::optional(true));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(flowNavigator()), u"Face Not Matched"_s, 15000);
        QCOMPARE(m_face->calls().size(), 1);
    }
    QVERIFY(!provider<FaceVerificationProvider>().isLoading());
}

// The verification's counterpart to registrationPageGoneMidRun(): the window closes between the
// service's receipt of the call and its answer, and the provider must stop loading without showing
// a dialog.
void TstFace::verificationPageGoneMidRun()
{
    m_face->script(delayed(FaceServiceStub::match(0.9), 400));
    lookUpDevice(deviceRecords(u"approved"_s, photoUrl(), u"1"_s));
    auto* page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(page);
    QTRY_VERIFY(provider<SettingsProvider>().faceVerificationUrl().has_value());
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_face->calls().size(), 1, 10000);
    m_window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!provider<FaceVerificationProvider>().isLoading(), 10000);
    QTest::qWait(100);
    QCOMPARE(dialogsShown(), 0);
    auto* again = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(again->panel()->button()->isVisible());
}

void TstFace::aClientGoneMidCompareEndsItsWait()
{
    // The client goes with its page while the service thinks: the frames waiting for the answer
    // end there (freed, not left suspended for ever), and none of the caller's code runs on.
    m_face->script(delayed(FaceServiceStub::match(0.9), 400));
    auto client = std::make_unique<FaceServiceClient>();
    // Declared before the task, and so destroyed after it, because the coroutine keeps the address
    // of this flag.
    bool resumed = false;
    QCoro::Task<> pending = compareAndMark(client.get(), m_face->url(), QString::fromLatin1(m_face->key()), &resumed);
    // Makes sure the request has reached the service, so the client is destroyed during the wait
    // for the answer and not before the call was made.
    QTRY_COMPARE_WITH_TIMEOUT(m_face->calls().size(), 1, 10000);
    QVERIFY(!pending.isReady());
    client.reset();
    // Checked directly after the reset, with no turn of the event loop in between: destroying the
    // client itself has to end the waiting task.
    QVERIFY(pending.isReady());
    QVERIFY(!resumed);
}

// ---------------------------------------------------------------------------------------------
// Pieces

void TstFace::driveShareAddress_data()
{
    QTest::addColumn<QString>("path"); // of the registered photo's address, "{id}" the file's
    QTest::addColumn<QString>("fetched"); // the path and query asked for
    // The id is the part between /d/ and the next slash, here 1AbC-d_9. It moves into the query of
    // /uc, and the original usp=sharing is dropped.
    QTest::newRow("share link: the direct-view address")
        << u"/file/d/1AbC-d_9/view?usp=sharing"_s << u"/uc?export=view&id=1AbC-d_9"_s;
    QTest::newRow("without /d/: unchanged") << u"/open?id=1AbC"_s << u"/open?id=1AbC"_s;
}

// Runs a complete verification with the registered photo behind a file-sharing address, to show
// that the rewritten address is the one really fetched.
void TstFace::driveShareAddress()
{
    QFETCH(QString, path);
    QFETCH(QString, fetched);
    // The file-sharing service's stand-in: https on this computer, under the host name the
    // setting gives it.
    const std::optional<StubTlsIdentity> identity = makeSelfSignedIdentity(m_temp.path());
    QVERIFY(identity);
    // Trusts the self-signed certificate as long as this object lives. Without it the photo's
    // https request would be refused.
    const TrustedCertificate trusted(identity->certificate);
    BackendStub drive;
    QVERIFY(drive.listenLocalTls(identity->certificate, identity->key) != 0);
    const ScopedEnv host("VELMORA_FILE_SHARING_HOST", "127.0.0.1");
    // The unconverted share path is served as well. If the rewriting failed, the photo would still
    // load and the mistake would show in the comparison of the request's target.
    for (const QString& served : { u"/uc"_s, u"/open"_s, u"/file/d/1AbC-d_9/view"_s })
        drive.serve(served, FaceServiceStub::picture(m_registeredPhoto));

    lookUpDevice(deviceRecords(u"approved"_s, QString(drive.origin() + path), u"1"_s));
    auto* page = openPage<FaceVerificationPage>(VerificationFlowRoutes::faceVerification);
    QVERIFY(page);
    QTRY_VERIFY(provider<SettingsProvider>().faceVerificationUrl().has_value());
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(flowNavigator()->routeNames(), QStringList { VerificationFlowRoutes::vleBrowser }, 15000);
    // Exactly one request, so the app did not try the share link first and then the direct one.
    QCOMPARE(drive.requests().size(), 1);
    QCOMPARE(drive.requests().first().target, fetched);
    QCOMPARE(m_face->calls().value(0).gallery, QList<QByteArray> { m_registeredPhoto });
}

void TstFace::directDownloadLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("direct");
    QTest::newRow("share link") << u"https://drive.google.com/file/d/1AbC-d_9/view?usp=sharing"_s
                                << u"https://drive.google.com/uc?export=view&id=1AbC-d_9"_s;
    QTest::newRow("open link without /d/")
        << u"https://drive.google.com/open?id=1AbC"_s << u"https://drive.google.com/open?id=1AbC"_s;
    // The id ends at the next slash, so this address gives "one"; the second /d/ is ignored.
    QTest::newRow("the first /d/ counts")
        << u"https://drive.google.com/a/d/one/d/two"_s << u"https://drive.google.com/uc?export=view&id=one"_s;
    // The path has a /d/ part with an id, yet the address stays as it is because its host is not
    // the file-sharing service's.
    QTest::newRow("another host") << u"https://photos.example/file/d/1AbC/view"_s
                                  << u"https://photos.example/file/d/1AbC/view"_s;
    // Nothing stands between /d/ and the question mark. With no id to put into the direct link,
    // the address is returned unchanged.
    QTest::newRow("/d/ without an id") << u"https://drive.google.com/file/d/?x"_s
                                       << u"https://drive.google.com/file/d/?x"_s;
}

void TstFace::directDownloadLink()
{
    QFETCH(QString, address);
    QFETCH(QString, direct);
    QCOMPARE(FaceVerificationProvider::convertToDirectDownloadLink(address), direct);
}

// Zero keeps a decimal place, as "0.0", but one is written as "1". Fractions are neither rounded
// nor padded.
void TstFace::scoreText_data()
{
    QTest::addColumn<double>("score");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << u"0.0"_s;
    QTest::newRow("1") << 1.0 << u"1"_s;
    QTest::newRow("0.61") << 0.61 << u"0.61"_s;
    QTest::newRow("0.6") << 0.6 << u"0.6"_s;
    QTest::newRow("0.123456789") << 0.123456789 << u"0.123456789"_s;
}

void TstFace::scoreText()
{
    QFETCH(double, score);
    QFETCH(QString, text);
    QCOMPARE(FaceVerificationProvider::scoreText(score), text);
    // Characters other than letters, digits, plus, slash and the equals sign are expected to go:
    // the line break, the space, the exclamation mark, the hyphen and the underscore are dropped,
    // leaving ab+/=c. The hyphen and the underscore of the URL form of base64 are removed, not
    // translated.
    QCOMPARE(FaceVerificationProvider::cleanBase64(u"ab+/\n= c!-_"_s), u"ab+/=c"_s);
}

void TstFace::instructions()
{
    m_shell.openDashboard(kWindow);
    m_shell.nav->pushNamed(u"/instruction"_s);
    auto* screen = qobject_cast<InstructionScreen*>(m_shell.nav->currentRoute()->widget());
    QVERIFY(screen);
    QCOMPARE(screen->findChild<QLabel*>(u"instructionTitle"_s)->text(), u"Instructions of Face Registration"_s);
    const QString text = screen->instructions()->text();
    QVERIFY(text.startsWith(u"Please make sure that:\n\n⚈ There is no light"_s));
    // Counts the marks that follow a blank line and are followed by a space, so a lost paragraph
    // break would change the number as much as a lost instruction.
    QCOMPARE(text.count(u"\n\n⚈ "_s), 4);
    QVERIFY(text.contains(u"⚈  If you are wearing spectacles"_s));
    // The mark is drawn from a font that has it (a fallback one where the text font has none).
    QTextLayout layout(u"⚈"_s, screen->instructions()->font());
    // Glyph runs exist only for text that has been laid out, so a line must be created between
    // beginLayout() and endLayout().
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    QVERIFY(!runs.first().glyphIndexes().isEmpty());
    // Glyph index 0 is the font's sign for a missing character, so any other index shows that the
    // mark can be drawn. On failure the font's name is printed.
    QVERIFY2(runs.first().glyphIndexes().first() != 0, qPrintable(runs.first().rawFont().familyName()));
    QVERIFY(screen->findChild<QWidget*>(u"instructionPicture"_s));

    auto* start = screen->findChild<CustomMainButton*>(u"getStartedButton"_s);
    QVERIFY(start);
    QCOMPARE(start->options().label, u"Get Started"_s);
    QTest::mouseClick(start, Qt::LeftButton);
    // It takes the instructions' place.
    QTRY_VERIFY(qobject_cast<FaceRegistrationPage*>(m_shell.nav->currentRoute()->widget()));
    // The dashboard and the instructions made a depth of 2. It is still 2 with the registration
    // page on top, so that page replaced the instructions and was not pushed above them.
    QCOMPARE(m_shell.nav->depth(), 2);
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstFace)
#include "tst_face.moc"
