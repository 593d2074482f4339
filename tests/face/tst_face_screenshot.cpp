/*
 * Drives the real dashboard against a stub backend, a stub face service and a camera test double,
 * and saves one picture for each combination of window size and page state. The fixture sets up
 * the camera, fonts and backend once; each data row then scripts its answers, signs in, opens a
 * new dashboard and steps to the wanted state by route or by mouse click. Before saving, the row
 * checks that the smallest text is readable and that the page isn't blank. The cleanup between
 * rows waits for unfinished loads and registrations, because the providers and stubs are shared by
 * the whole process.
 */
#include <QTemporaryDir>
#include <QTest>

#include "app/providers/dashboard_provider.h"
#include "app/providers/face_registration_provider.h"
#include "app/providers/settings_provider.h"
#include "platform/modules/camera_preview.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_confirm_popup.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_panel.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "presentation/screens/face_register_verification/instruction_screen.h"
#include "presentation/widgets/custom_main_button.h"
#include "../vle_flow/vle_flow_support.h"
#include "../widgets_shell/screenshot.h"
#include "face_service_stub.h"
#include "machine_identity.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

// The face pages as a student sees them inside the VLE tab, and the instructions, at the start
// size and a small window: the registration panel, its confirm popup, the panel while a
// registration runs, and the verification panel.
class TstFaceScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void screenshots_data();
    void screenshots();

private:
    shell::ShellFixture m_shell;
    // Built on the stub server inside m_shell, so it's declared after m_shell and destroyed before
    // it.
    std::unique_ptr<FaceServiceStub> m_face;
    // Holds the camera picture, so it has to last as long as the test object and not just one row.
    QTemporaryDir m_temp;
    platform::CameraTestDouble* m_cameras = nullptr;
};

void TstFaceScreenshot::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_temp.isValid());
    const QString picture = vle::writeCameraPicture(m_temp.path());
    qputenv("VELMORA_CAMERA_TEST_IMAGE", picture.toUtf8());
    m_cameras = platform::CameraTestDouble::serve(picture);
    QVERIFY(m_cameras);
    m_shell.startBackend();
    m_face = std::make_unique<FaceServiceStub>(m_shell.stub);
}

// Runs after every row, including one that failed halfway, so either provider may be missing; a
// null pointer counts as finished.
void TstFaceScreenshot::cleanup()
{
    m_shell.closeWindow();
    const auto* dashboard = platform::ProviderRegistry::global().find<DashboardProvider>();
    QTRY_VERIFY_WITH_TIMEOUT(!(dashboard && dashboard->isLoading()), 10000);
    const auto* registration = platform::ProviderRegistry::global().find<FaceRegistrationProvider>();
    // The loading row ends while its registration is still waiting for the answer delayed by 3000
    // ms, and the 10000 ms limit leaves room for that.
    QTRY_VERIFY_WITH_TIMEOUT(!registration || registration->registrationState() != RegistrationState::loading, 10000);
}

void TstFaceScreenshot::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("shown");
    // Two sizes times five states give ten rows, with names such as "confirm 800x620", which
    // becomes the picture name "face_confirm_800x620".
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) })
        for (const QString& shown :
            { u"registration"_s, u"confirm"_s, u"loading"_s, u"instructions"_s, u"verification"_s })
            QTest::addRow("%s %dx%d", qPrintable(shown), size.width(), size.height()) << size << shown;
}

void TstFaceScreenshot::screenshots()
{
    QFETCH(QSize, size);
    QFETCH(QString, shown);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    m_shell.scriptDefaults();
    m_face->reset();
    // The delay keeps a registration running long enough for the loading row to find the progress
    // indicator and take its picture.
    m_face->setDefaultAnswer(delayed(FaceServiceStub::match(0.9), 3000));
    m_cameras->reset();
    m_shell.answerByDefault(u"vle_apis.php"_s, u"getsetting"_s, StubAnswer::json(vle::faceServiceSettings(*m_face)));
    // The records decide where the flow lands: an empty list leads to registration, while an
    // approved record carrying this machine's device key leads to verification.
    QJsonArray records;
    if (shown == u"verification"_s)
        records.append(QJsonObject { { u"device_id"_s, MachineIdentity::deviceKey(u"10452"_s) },
            { u"status"_s, u"approved"_s }, { u"profile_image"_s, QString(m_shell.stub.origin() + u"/p.jpg"_s) } });
    m_shell.answerByDefault(
        u"vle_apis.php"_s, u"getuserdata"_s, StubAnswer::json(QJsonObject { { u"app_data"_s, records } }));
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);

    DashboardPage* dashboard = m_shell.openDashboard(size);
    QVERIFY(dashboard);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    QWidget* checked = nullptr;
    if (shown == u"instructions"_s) {
        m_shell.nav->pushNamed(u"/instruction"_s);
        checked = m_shell.nav->currentRoute()->widget();
        QVERIFY(qobject_cast<InstructionScreen*>(checked));
    } else {
        AppProvider::registry().of<DashboardProvider>().setIndex(DashboardTab::Vle);
        auto* flow = qobject_cast<VerificationFlowPage*>(dashboard->body());
        QVERIFY(flow);
        const QString route = shown == u"verification"_s ? VerificationFlowRoutes::faceVerification
                                                         : VerificationFlowRoutes::faceRegistration;
        QTRY_COMPARE_WITH_TIMEOUT(flow->navigator()->currentRouteName(), route, 10000);
        auto* page = qobject_cast<FacePage*>(flow->navigator()->currentRoute()->widget());
        QVERIFY(page);
        // The preview can still be null at first, so it's tested before the cast; waiting for a
        // painted frame keeps an empty camera area out of the picture.
        QTRY_VERIFY(page->cameraPart()->preview()
            && static_cast<platform::CameraPreview*>(page->cameraPart()->preview())->paintedFrames() > 0);
        auto* registration = qobject_cast<FaceRegistrationPage*>(page);
        // The loading state is reached through the popup, so both rows click the panel button and
        // only loading goes on to press yes. On the verification page the cast gives null and the
        // block is skipped.
        if (registration && shown != u"registration"_s) {
            QTest::mouseClick(registration->panel()->button(), Qt::LeftButton);
            QTRY_VERIFY(registration->confirmPopup()->isVisible());
            if (shown == u"loading"_s) {
                QTest::mouseClick(registration->confirmPopup()->yesButton(), Qt::LeftButton);
                QTRY_VERIFY(registration->panel()->progress()->isVisible());
            }
        }
        checked = page;
    }
    // Lets pending layout and painting finish, yet stays far below the 3000 ms answer delay.
    QTest::qWait(200);
    // The texts pass the frame's text scale too: none may end up too small to read.
    QVERIFY2(smallestText(*checked).first >= 11, qPrintable(smallestText(*checked).second));
    // A blank or nearly uniform rendering has too few colours and fails here.
    QVERIFY(colourCount(screen::widgetImage(*checked)) > 8);
    // The confirm popup stands over the page: the picture is of it, and nothing may cover it.
    const QWidget* pictured = checked;
    if (auto* registration = qobject_cast<FaceRegistrationPage*>(checked);
        registration && registration->confirmPopup()->isVisible())
        pictured = registration->confirmPopup();
    QVERIFY(screen::saveScreenshot(*pictured, u"face_"_s + name));
}

QTEST_MAIN(TstFaceScreenshot)
#include "tst_face_screenshot.moc"
