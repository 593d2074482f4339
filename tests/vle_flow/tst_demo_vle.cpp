/*
 * Runs the VLE flow from device check to face verification or registration against a DemoBackend
 * that is shared by every test here. The backend is started and signed in to once, and Qt Test
 * runs the slots in the order they are declared, so what one test leaves in the backend or the
 * providers is there for the next. That is why the test that drops the device record comes last,
 * and why the count of face-service calls holds only while no earlier test presses the verify
 * button.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/providers/dashboard_provider.h"
#include "app/providers/settings_provider.h"
#include "app/providers/vle/browser_model.h"
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_confirm_popup.h"
#include "presentation/screens/face_register_verification/face_panel.h"
#include "presentation/screens/face_register_verification/face_registration_page.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "presentation/widgets/custom_main_button.h"
#include "platform/ui/dialog_route.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "vle_flow_support.h"

using namespace Qt::StringLiterals;

// The demo student's VLE tab against the demo backend: the registered computer goes on to face
// verification and passes it, a new computer registers, and the face service's settings and the
// support contacts are there to fetch.
class TstDemoVle final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void registeredComputerGoesToFaceVerification();
    void settingsOfTheDemoStudentOnly();
    void demoStudentVerifies();
    void newComputerRegisters();

private:
    std::unique_ptr<DemoBackend> m_backend;
    QTemporaryDir m_temp;
    vle::PageWindow m_page;
};

void TstDemoVle::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    QVERIFY(m_temp.isValid());
    qputenv("VELMORA_CAMERA_TEST_IMAGE", vle::writeCameraPicture(m_temp.path()).toUtf8());
    m_backend = std::make_unique<DemoBackend>(QStringLiteral(VELMORA_DEMO_DATA));
    QVERIFY(m_backend->stub().listenLocal() != 0);
    // The address comes from the stub, so the stub has to be listening before this line, and the
    // sign-in and the providers that use the address come after it.
    qputenv("VELMORA_BASE_URL", m_backend->stub().apiBase().toUtf8());
    QVERIFY(!signInAtDemoBackend().value(u"token"_s).toString().isEmpty());
    shell::ShellFixture::freshProviders();
}

void TstDemoVle::registeredComputerGoesToFaceVerification()
{
    auto* flow = m_page.open(new VerificationFlowPage, QSize(1280, 720));
    auto* check = qobject_cast<DeviceStatusHandlerPage*>(flow->navigator()->currentRoute()->widget());
    QVERIFY(check);
    QCOMPARE(check->findChild<QLabel*>(u"deviceStatusTitle"_s)->text(), u"Checking Your Device..."_s);
    QTRY_COMPARE_WITH_TIMEOUT(flow->navigator()->currentRouteName(), VerificationFlowRoutes::faceVerification, 10000);
    // The status page stays alive underneath the pushed face page, so its pointer can still be
    // read after the route has changed.
    QCOMPARE(check->status(), std::optional<QString>(u"approved"_s));
    auto* face = qobject_cast<FaceVerificationPage*>(flow->navigator()->currentRoute()->widget());
    QVERIFY(face);
    QTRY_VERIFY(face->cameraPart()->preview());
    m_page.close();
    const auto* dashboard = platform::ProviderRegistry::global().find<DashboardProvider>();
    // The dashboard's load can outlast the closed page. Waiting for it keeps a running lookup from
    // reaching into the next test.
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard->isLoading(), 10000);
}

void TstDemoVle::settingsOfTheDemoStudentOnly()
{
    // As the dashboard around the tab has it: read from the stored login.
    DashboardProvider& dashboard = AppProvider::registry().of<DashboardProvider>();
    QCoro::waitFor(dashboard.getUserSavedData());
    QVERIFY(dashboard.studentId());
    SettingsProvider& settings = AppProvider::registry().of<SettingsProvider>();
    // settingsRequestPath gives nullopt when there is no student id, so the check of studentId
    // above has to come before this dereference.
    QCoro::waitFor(settings.fetchData(*SettingsProvider::settingsRequestPath(dashboard.studentId())));
    QCOMPARE(settings.errorMessage(), std::nullopt);
    // The slash added to the origin ends the port number, so an origin on port 80 cannot match an
    // address on port 8080.
    QVERIFY(settings.faceVerificationUrl()
        && settings.faceVerificationUrl()->startsWith(m_backend->stub().origin() + u'/'));
    QVERIFY(settings.faceVerificationKey() && !settings.faceVerificationKey()->isEmpty());
    QVERIFY(settings.whatsappNumber() && settings.supportEmail() && settings.supportPhone());

    // A provider of its own starts empty, so the missing key below shows that the refused reply
    // stored none. The shared provider would still hold the key fetched above.
    SettingsProvider other;
    QCoro::waitFor(other.fetchData(*SettingsProvider::settingsRequestPath(u"99999"_s)));
    QCOMPARE(other.errorMessage(), std::optional<QString>(SettingsProvider::unauthorizedText));
    QVERIFY(!other.faceVerificationKey());
}

namespace {

// Gives an empty string when there is no route, the top route is no dialog, or the dialog has no
// title label. QTRY_COMPARE can therefore poll it while the dialog has yet to appear.
QString dialogTitle(const platform::Navigator* nav)
{
    platform::Route* top = nav->currentRoute();
    auto* overlay = top && top->isOverlay() ? qobject_cast<platform::DialogOverlay*>(top->widget()) : nullptr;
    auto* title = overlay ? overlay->findChild<QLabel*>(u"alertDialogTitle"_s) : nullptr;
    return title ? title->text() : QString();
}

}

void TstDemoVle::demoStudentVerifies()
{
    auto* flow = m_page.open(new VerificationFlowPage, QSize(1280, 720));
    platform::Navigator* nav = flow->navigator();
    QTRY_COMPARE_WITH_TIMEOUT(nav->currentRouteName(), VerificationFlowRoutes::faceVerification, 10000);
    auto* face = qobject_cast<FaceVerificationPage*>(nav->currentRoute()->widget());
    QVERIFY(face);
    // An id of 0 or more means that a camera is open, and not busy means that no operation on it
    // is still running. The button is pressed only after both.
    QTRY_VERIFY(face->camera().cameraId() >= 0 && !face->camera().isBusy());
    QTRY_VERIFY(AppProvider::registry().of<SettingsProvider>().faceVerificationUrl().has_value());
    QTest::mouseClick(face->panel()->button(), Qt::LeftButton);
    // Compares the whole stack and not just its top, so the status page and the face page must
    // both be gone once the browser is reached.
    QTRY_COMPARE_WITH_TIMEOUT(nav->routeNames(), QStringList { VerificationFlowRoutes::vleBrowser }, 15000);
    // The registered photo was the demo's own picture.
    QCOMPARE(m_backend->faceService().calls().size(), 1);
    // value(0) gives an empty array if the call carried no gallery picture, so that case fails as
    // a null image instead of reading past the end of the list.
    QVERIFY(!QImage::fromData(m_backend->faceService().calls().first().gallery.value(0)).isNull());
    m_page.close();
    // The browser's first tab goes with the page (its wait, on a clock of the test's own, is in the
    // browser screen's tests).
    QCoreApplication::processEvents();
    QVERIFY(AppProvider::registry().of<BrowserModel>().webViewTabs().isEmpty());
}

void TstDemoVle::newComputerRegisters()
{
    m_backend->startWithoutDeviceRecord();
    auto* flow = m_page.open(new VerificationFlowPage, QSize(1280, 720));
    platform::Navigator* nav = flow->navigator();
    QTRY_COMPARE_WITH_TIMEOUT(nav->currentRouteName(), VerificationFlowRoutes::faceRegistration, 10000);
    auto* page = qobject_cast<FaceRegistrationPage*>(nav->currentRoute()->widget());
    QVERIFY(page);
    QTRY_VERIFY(page->camera().cameraId() >= 0 && !page->camera().isBusy());
    QTest::mouseClick(page->panel()->button(), Qt::LeftButton);
    QTRY_VERIFY(page->confirmPopup()->isVisible());
    QTest::mouseClick(page->confirmPopup()->yesButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialogTitle(nav), u"Success"_s, 15000);
    m_page.close();

    // The next visit finds the record being processed, with its photo.
    auto* again = m_page.open(new VerificationFlowPage, QSize(1280, 720));
    auto* check = qobject_cast<DeviceStatusHandlerPage*>(again->navigator()->currentRoute()->widget());
    QVERIFY(check);
    QTRY_VERIFY_WITH_TIMEOUT(!check->isChecking(), 10000);
    QCOMPARE(check->status(), std::optional<QString>(u"processing"_s));
    QCOMPARE(check->findChild<QLabel*>(u"deviceStatusTitle"_s)->text(), u"Device Verification"_s);
    // A depth of 1 means that nothing was pushed over the status page. A processing record without
    // a photo would have led to registration and a depth of 2.
    QCOMPARE(again->navigator()->depth(), 1);
    m_page.close();
}

QTEST_MAIN(TstDemoVle)
#include "tst_demo_vle.moc"
