#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <dlfcn.h>

#include "backend_stub.h"
#include "platform/modules/camera.h"
#include "platform/modules/deferred_web_view.h"
#include "platform/modules/module_loader.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

bool mapped(const char* library)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The event loop's turns while `task` runs: a load done here and now would leave none.
template <typename T> int turnsWhile(QCoro::Task<T>& task, T* result)
{
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(0);
    *result = QCoro::waitFor(task);
    return turns;
}

// Counts the native windows a top-level window is given after this is made, and those given
// once `seen()` held.
class NativeWindows final : public QObject {
public:
    NativeWindows(QWidget* window, std::function<bool()> seen)
        : m_window(window)
        , m_seen(std::move(seen))
    {
        window->installEventFilter(this);
    }

    int made = 0;
    int withView = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WinIdChange && m_window->internalWinId()) {
            ++made;
            withView += m_seen() ? 1 : 0;
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<bool()> m_seen;
};

}

// The modules screens load: mapped on a worker thread while the window's event loop goes on, and a
// web view made before the engine is there, which does what it was asked once it is.
class TstModulesOffThread final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void missingWebViewModule();
    void viewMadeBeforeTheEngineLoads();
    void cameraModuleWithTheMediaFramework();
};

void TstModulesOffThread::initTestCase()
{
    QVERIFY(!mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libQt6Multimedia"));
}

void TstModulesOffThread::missingWebViewModule()
{
    QTemporaryDir empty;
    platform::ModuleLoader::setModuleDirectory(empty.path());
    QWidget window;
    QVERIFY(!platform::ModuleLoader::hasWebViewModule());
    QCOMPARE(platform::makeWebView(&window), nullptr);
    QVERIFY(platform::ModuleLoader::lastError().contains(u"libvelmora_webview"_s));
    QCOMPARE(QCoro::waitFor(platform::ModuleLoader::loadWebViewFactory()), nullptr);
    QVERIFY(!mapped("libQt6WebEngineCore"));
}

void TstModulesOffThread::viewMadeBeforeTheEngineLoads()
{
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    BackendStub stub;
    QVERIFY(stub.listenLocal());
    const QString page = u"<html><head><title>%1</title></head><body style=\"background:#ff0000\">hi</body></html>"_s;
    stub.serveHtml(u"/hello.html"_s, page.arg(u"Hello"_s));
    stub.serveHtml(u"/refused.html"_s, page.arg(u"Refused"_s));
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    platform::WebView* view = platform::makeWebView(&window);
    auto* standIn = qobject_cast<platform::DeferredWebView*>(view);
    QVERIFY(standIn);
    // The window composes through OpenGL for the engine, for which Qt makes its native window
    // anew: that comes in a turn of its own before the engine's view is made, not with it.
    NativeWindows natives(&window, [standIn] { return standIn->engineView() != nullptr; });
    QVERIFY(!platform::ModuleLoader::isWebViewLoaded());
    view->setGeometry(0, 0, 400, 300);
    view->show();
    // Asked for before the engine is there: kept, and answered as given meanwhile.
    platform::WebViewSettings settings;
    settings.errorPage = false;
    settings.styleSheet = u"body { margin: 0 }"_s;
    view->setSettings(settings);
    view->setNavigationFilter([](const platform::WebNavigation& n) { return !n.url.path().contains(u"refused"_s); });
    const QUrl hello(stub.origin() + u"/hello.html"_s);
    view->load(hello);
    QCOMPARE(view->url(), hello);
    QCOMPARE(view->settings(), settings);
    QVERIFY(view->title().isEmpty());
    QVERIFY(!view->canGoBack());
    QVERIFY(view->screenshot().isNull());
    QSignalSpy finished(view, &platform::WebView::loadFinished);
    QSignalSpy titles(view, &platform::WebView::titleChanged);
    QCoro::Task<std::optional<QVariant>> sum = view->runScript(u"6 * 7"_s, std::chrono::seconds(60));

    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(standIn->engineView());
    QCOMPARE(window.windowHandle()->surfaceType(), QSurface::OpenGLSurface);
    QCOMPARE(natives.made, 1);
    QCOMPARE(natives.withView, 0);
    QCOMPARE(standIn->engineView()->parentWidget(), view);
    QCOMPARE(standIn->engineView()->settings(), settings);
    QTRY_COMPARE(view->title(), u"Hello"_s);
    QVERIFY(titles.count() >= 1);
    QCOMPARE(QCoro::waitFor(sum).value_or(QVariant()).toInt(), 42);
    // The engine draws with a context that everything shares, made off the window's thread.
    QVERIFY(QOpenGLContext::globalShareContext());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // The page on the screen, inside the view made before the engine was there.
    QVERIFY2(screen::coveringWidgets(*view).isEmpty(), qPrintable(screen::coveringWidgets(*view).join(u'\n')));
    const QImage shown = screen::waitForImage(
        *view, [](const QImage& image) { return screen::mostly(image, QColor(255, 0, 0), 0.9, 8); }, 15000);
    QVERIFY2(screen::mostly(shown, QColor(255, 0, 0), 0.9, 8), qPrintable(screen::commonColours(shown)));
    // The filter given before the engine came holds.
    view->load(QUrl(stub.origin() + u"/refused.html"_s));
    QTest::qWait(500);
    QCOMPARE(view->url(), hello);
    QCOMPARE(view->title(), u"Hello"_s);

    // Once the engine is there, a screen gets the module's own view.
    std::unique_ptr<platform::WebView> later(platform::makeWebView(nullptr));
    QVERIFY(later);
    QVERIFY(!qobject_cast<platform::DeferredWebView*>(later.get()));
}

void TstModulesOffThread::cameraModuleWithTheMediaFramework()
{
    QCoro::Task<platform::Camera*> loading = platform::loadCameraComponent(QString());
    platform::Camera* camera = nullptr;
    QVERIFY2(turnsWhile(loading, &camera) > 0, "the window's event loop stood still while the module loaded");
    QVERIFY2(camera, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(platform::ModuleLoader::isCameraLoaded());
    QVERIFY(mapped("libQt6Multimedia"));
    // The media framework was started with the module, before anything listed a camera.
    void* gstreamer = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(gstreamer);
    using Initialized = int (*)();
    const auto initialized = reinterpret_cast<Initialized>(dlsym(gstreamer, "gst_is_initialized"));
    QVERIFY(initialized && initialized());
    dlclose(gstreamer);
    // This computer has no camera.
    const auto listed = QCoro::waitFor(camera->availableCameras());
    QVERIFY(listed.ok());
    QVERIFY(listed.value->isEmpty());
}

QTEST_MAIN(TstModulesOffThread)
#include "tst_modules_off_thread.moc"
