#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "backend_stub.h"
#include "platform/modules/camera.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/print_service.h"
#include "platform/modules/video_player.h"
#include "platform/modules/web_view.h"
#include "screen_capture.h"

namespace {
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(library);
}
}

// The heavy engines stay out of the process until a screen asks for them.
class TstModules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void presetChoosesAFormat_data();
    void presetChoosesAFormat();
    void cameraLoadsOnFirstUse();
    void webViewLoadsOnFirstUse();
    void playerLoadsOnFirstUse();
    void printingLoadsOnFirstUse();
};

void TstModules::initTestCase()
{
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_qs);
    QVERIFY(!mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libmpv"));
    QVERIFY(!mapped("libQt6Multimedia"));
    QVERIFY(!mapped("libQt6Pdf"));
    QVERIFY(!mapped("libQt6PrintSupport"));
}

void TstModules::presetChoosesAFormat_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QList<QSize>>("sizes"); // what the camera offers
    QTest::addColumn<QSize>("chosen");
    const QList<QSize> webcam { { 640, 480 }, { 1920, 1080 }, { 320, 240 }, { 1280, 720 }, { 800, 600 } };
    using P = platform::ResolutionPreset;
    QTest::newRow("low") << int(P::low) << webcam << QSize(320, 240);
    QTest::newRow("medium: the largest within 720x480") << int(P::medium) << webcam << QSize(640, 480);
    QTest::newRow("high") << int(P::high) << webcam << QSize(1280, 720);
    QTest::newRow("veryHigh") << int(P::veryHigh) << webcam << QSize(1920, 1080);
    QTest::newRow("ultraHigh: the largest there is") << int(P::ultraHigh) << webcam << QSize(1920, 1080);
    QTest::newRow("max") << int(P::max) << webcam << QSize(1920, 1080);
    QTest::newRow("low on a camera without small formats")
        << int(P::low) << QList<QSize> { { 1920, 1080 }, { 1280, 720 } } << QSize(1280, 720);
    QTest::newRow("no formats") << int(P::high) << QList<QSize>() << QSize();
}

void TstModules::presetChoosesAFormat()
{
    QFETCH(int, preset);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QSize, chosen);
    QCOMPARE(platform::chooseResolution(platform::ResolutionPreset(preset), sizes), chosen);
}

void TstModules::cameraLoadsOnFirstUse()
{
    platform::CameraFactory* factory = platform::ModuleLoader::cameraFactory();
    QVERIFY2(factory, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(mapped("libQt6Multimedia"));
    QVERIFY(!mapped("libQt6WebEngineCore"));
    // Its pictures are painted as images: no OpenGL context is made for it.
    QVERIFY(!QOpenGLContext::globalShareContext());

    // This computer has no camera: the listing is empty, and a camera that is not there fails to
    // open with a reason instead of hanging or crashing.
    std::unique_ptr<platform::Camera> camera(factory->createCamera(nullptr));
    const auto listed = QCoro::waitFor(camera->availableCameras());
    QVERIFY(listed.ok());
    QVERIFY(listed.value->isEmpty());
    const auto created = QCoro::waitFor(
        camera->createCamera({ u"no-such-camera"_qs, u"Nowhere"_qs }, platform::ResolutionPreset::veryHigh, false));
    QVERIFY(!created.ok());
    QCOMPARE(created.failure.code, u"cameraNotFound"_qs);
    QVERIFY(!QCoro::waitFor(camera->initializeCamera(7)).ok());
    QVERIFY(!QCoro::waitFor(camera->takePicture(7)).ok());
    QVERIFY(QCoro::waitFor(camera->dispose(7)).has_value());
    QVERIFY(camera->latestFrame(7).isNull());
}

void TstModules::webViewLoadsOnFirstUse()
{
    BackendStub stub;
    QVERIFY(stub.listenLocal());
    stub.serveHtml(u"/hello.html"_qs,
        u"<html><head><title>Hello</title></head><body style=\"background:#ff0000\">hi</body></html>"_qs);

    // As in the program: a plain window is on screen before anything asks for the engine, and
    // nothing has made an OpenGL context yet.
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!QOpenGLContext::globalShareContext());

    platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory();
    QVERIFY2(factory, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libmpv"));
    QVERIFY(QOpenGLContext::globalShareContext());

    platform::WebView* view = factory->createWebView(&window);
    view->setGeometry(0, 0, 400, 300);
    view->show();
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    view->load(QUrl(stub.origin() + u"/hello.html"_qs));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QTRY_COMPARE(view->title(), QStringLiteral("Hello"));
    // The page is drawn, not left blank: the first pixels turn red.
    QTRY_VERIFY_WITH_TIMEOUT(screen::widgetImage(*view).pixelColor(200, 150) == QColor(255, 0, 0), 15000);
}

void TstModules::playerLoadsOnFirstUse()
{
    platform::VideoPlayerFactory* factory = platform::ModuleLoader::videoPlayerFactory();
    QVERIFY2(factory, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(mapped("libmpv"));
    std::unique_ptr<platform::VideoPlayer> player(factory->createPlayer({ .headless = true }, nullptr));
    QSignalSpy loaded(player.get(), &platform::VideoPlayer::fileLoaded);
    QSignalSpy ended(player.get(), &platform::VideoPlayer::endOfFile);
    player->open(qEnvironmentVariable("VELMORA_TEST_OUT") + u"/clip.mp4"_qs);
    QVERIFY(loaded.wait(10000));
    QVERIFY(qAbs(player->duration() - 2.0) < 0.2);
    QVERIFY(ended.wait(10000));
}

void TstModules::printingLoadsOnFirstUse()
{
    QVERIFY(!platform::ModuleLoader::isPrintLoaded());
    platform::PrintFactory* factory = platform::ModuleLoader::printFactory();
    QVERIFY2(factory, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(platform::ModuleLoader::isPrintLoaded());
    QVERIFY(mapped("libQt6PrintSupport"));
    // The pages are drawn onto the printer as they were laid out: no PDF renderer comes with it.
    QVERIFY(!mapped("libQt6Pdf"));
    QCOMPARE(platform::ModuleLoader::printFactory(), factory);
}

int main(int argc, char** argv)
{
    // As in the host: no OpenGL set-up before the application; the loader makes what the engines
    // need when the first of them loads.
    QApplication app(argc, argv);
    TstModules t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_modules.moc"
