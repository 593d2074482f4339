/*
 * Drives the VLE tab against a scripted backend and saves a picture of the page it ends on, once
 * for each data row. A row gives the window size, the device status the stub answers with, the
 * number of cameras and the title to expect; an empty title means the flow must move on to face
 * verification. The backend, the face service and the camera picture are set up once and shared by
 * the rows, while answers, providers and sign-in are renewed before each window opens. Each
 * picture is taken only after the page's state has been checked.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/providers/dashboard_provider.h"
#include "platform/modules/camera_preview.h"
#include "presentation/screens/dashboard/pages/vle/device_status_handler_page.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "../widgets_shell/screenshot.h"
#include "machine_identity.h"
#include "screen_capture.h"
#include "vle_flow_support.h"

using namespace Qt::StringLiterals;

// The VLE tab as a student sees it: the device check while it runs and the four states it can
// end in, and the face verification page with a camera (the test double) and without one, at the
// start size and a small window.
class TstVleFlowScreenshot final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void screenshots_data();
    void screenshots();

private:
    shell::ShellFixture m_shell;
    // Built on m_shell.stub, so it is declared after m_shell and destroyed before it.
    std::unique_ptr<FaceServiceStub> m_face;
    // Holds the camera picture, which has to stay on disk until the last row has run.
    QTemporaryDir m_temp;
    platform::CameraTestDouble* m_cameras = nullptr;
};

void TstVleFlowScreenshot::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    QVERIFY(m_temp.isValid());
    // The picture has to exist before its path is handed on, both through the environment and
    // directly to serve().
    const QString picture = vle::writeCameraPicture(m_temp.path());
    qputenv("VELMORA_CAMERA_TEST_IMAGE", picture.toUtf8());
    m_cameras = platform::CameraTestDouble::serve(picture);
    QVERIFY(m_cameras);
    m_shell.startBackend();
    m_face = std::make_unique<FaceServiceStub>(m_shell.stub);
}

void TstVleFlowScreenshot::cleanup()
{
    m_shell.closeWindow();
    const auto* dashboard = platform::ProviderRegistry::global().find<DashboardProvider>();
    // The provider sits in a global registry, so a load begun by one row could run into the next.
    // With no provider registered the condition holds at once.
    QTRY_VERIFY_WITH_TIMEOUT(!(dashboard && dashboard->isLoading()), 10000);
}

void TstVleFlowScreenshot::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("status"); // of this computer's record; "checking" answers late
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QString>("title"); // what the status page says, or empty where a face page opens
    // Two sizes with seven rows each make 14 screenshots.
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        const QString tag = u"%1x%2"_s.arg(size.width()).arg(size.height());
        QTest::addRow("checking %s", qPrintable(tag)) << size << u"checking"_s << 1 << u"Checking Your Device..."_s;
        QTest::addRow("processing %s", qPrintable(tag)) << size << u"processing"_s << 1 << u"Device Verification"_s;
        QTest::addRow("denied %s", qPrintable(tag)) << size << u"denied"_s << 1 << u"Device Denied"_s;
        QTest::addRow("blocked %s", qPrintable(tag)) << size << u"blocked"_s << 1 << u"Device Blocked"_s;
        // "suspended" stands for a status the page has no title of its own for.
        QTest::addRow("unknown %s", qPrintable(tag)) << size << u"suspended"_s << 1 << u"Unknown Status"_s;
        QTest::addRow("face camera %s", qPrintable(tag)) << size << u"approved"_s << 1 << QString();
        QTest::addRow("face no camera %s", qPrintable(tag)) << size << u"approved"_s << 0 << QString();
    }
}

void TstVleFlowScreenshot::screenshots()
{
    QFETCH(QSize, size);
    QFETCH(QString, status);
    QFETCH(int, cameras);
    QFETCH(QString, title);
    // The row "denied 800x620" becomes "denied_800x620" and is saved under "vle_denied_800x620".
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    m_shell.scriptDefaults();
    m_cameras->reset();
    m_cameras->setCameraCount(cameras);
    QByteArray body = R"({"status": 200, "app_data": [{"device_id": "{key}", "status": "{status}",
        "profile_image": "https://d.example/me.jpg", "pic_status": "1"}]})";
    // The record has to carry this computer's own key, which differs between machines, so it is
    // filled in at run time.
    body.replace("{key}", MachineIdentity::deviceKey(u"10452"_s).toUtf8()).replace("{status}", status.toUtf8());
    StubAnswer answer = StubAnswer::raw(body);
    // The delay keeps the check running while the title is read and the 200 ms pause below passes.
    if (status == u"checking"_s)
        answer.delayMs = 1500;
    m_shell.stub.script(u"vle_apis.php"_s, u"getuserdata"_s, answer);
    m_shell.answerByDefault(u"vle_apis.php"_s, u"getsetting"_s, StubAnswer::json(vle::faceServiceSettings(*m_face)));
    shell::ShellFixture::freshProviders();
    shell::ShellFixture::signIn();
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);

    DashboardPage* page = m_shell.openDashboard(size);
    QVERIFY(page);
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.window.get()));
    AppProvider::registry().of<DashboardProvider>().setIndex(DashboardTab::Vle);
    auto* flow = qobject_cast<VerificationFlowPage*>(page->body());
    QVERIFY(flow);
    auto* check = qobject_cast<DeviceStatusHandlerPage*>(flow->navigator()->currentRoute()->widget());
    QVERIFY(check);
    // The checking row must not wait here, since it is the unfinished check that it pictures.
    if (status != u"checking"_s)
        QTRY_VERIFY_WITH_TIMEOUT(!check->isChecking(), 10000);

    QWidget* shown = check;
    if (!title.isEmpty()) {
        QCOMPARE(check->findChild<QLabel*>(u"deviceStatusTitle"_s)->text(), title);
        QTest::qWait(200);
        // The texts pass the frame's text scale too: none may end up too small to read.
        QVERIFY2(smallestText(*check).first >= 11, qPrintable(smallestText(*check).second));
    } else {
        // An approved device gets no status title: the flow changes route by itself, so the new
        // route is awaited.
        QTRY_COMPARE(flow->navigator()->currentRouteName(), VerificationFlowRoutes::faceVerification);
        auto* face = qobject_cast<FaceVerificationPage*>(flow->navigator()->currentRoute()->widget());
        QVERIFY(face);
        shown = face;
        // Before the cameras have been listed, a missing preview would not yet mean that there is
        // no camera.
        QTRY_VERIFY(face->camera().hasListed() && !face->camera().isBusy());
        if (cameras > 0)
            QTRY_VERIFY(face->cameraPart()->preview()
                && static_cast<platform::CameraPreview*>(face->cameraPart()->preview())->paintedFrames() > 0);
        else
            QVERIFY(face->cameraPart()->noCameraLabel()->isVisible());
        QTest::qWait(200);
    }
    // A blank or nearly uniform picture has too few colours and fails here instead of being saved.
    QVERIFY(colourCount(screen::widgetImage(*shown)) > 8);
    QVERIFY(screen::saveScreenshot(*shown, u"vle_"_s + name));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below.
QTEST_MAIN(TstVleFlowScreenshot)
#include "tst_vle_flow_screenshot.moc"
