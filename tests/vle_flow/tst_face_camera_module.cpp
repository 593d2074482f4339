#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "platform/modules/module_loader.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/face_register_verification/face_verification_page.h"
#include "vle_flow_support.h"

using namespace Qt::StringLiterals;

// A face page over the computer's real cameras, through the camera module: it loads only when the
// page lists the cameras, and on this computer, which has none, the page says so.
class TstFaceCameraModule final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void noCameraOnThisComputer();
};

void TstFaceCameraModule::initTestCase()
{
    qunsetenv("VELMORA_CAMERA_TEST_IMAGE");
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    shell::ShellFixture::freshProviders();
}

void TstFaceCameraModule::noCameraOnThisComputer()
{
    QVERIFY(!vle::mapped("libQt6Multimedia"));
    vle::PageWindow window;
    auto* page = window.open(new FaceVerificationPage, QSize(1280, 720));
    QTRY_VERIFY_WITH_TIMEOUT(page->camera().hasListed() && !page->camera().isBusy(), 20000);
    QVERIFY(platform::ModuleLoader::isCameraLoaded());
    QVERIFY(vle::mapped("libQt6Multimedia"));
    FaceCameraPart* part = page->cameraPart();
    QVERIFY(part->noCameraLabel()->isVisible());
    QCOMPARE(part->noCameraLabel()->text(), u"No camera was found on this computer."_s);
    QVERIFY(part->recheckButton()->isVisible());
    QCOMPARE(part->recheckButton()->text(), u"Re-check available cameras"_s);
    QVERIFY(!part->switchButton()->isVisible());
    QVERIFY(!part->preview());
    QCOMPARE(page->camera().cameraId(), -1);
    // Asking again finds none again.
    QTest::mouseClick(part->recheckButton(), Qt::LeftButton);
    QTRY_VERIFY(!page->camera().isBusy());
    QVERIFY(part->noCameraLabel()->isVisible());
}

QTEST_MAIN(TstFaceCameraModule)
#include "tst_face_camera_module.moc"
