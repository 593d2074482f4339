#include "platform/modules/module_loader.h"

#include "platform/modules/web_engine_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QHash>
#include <QLibrary>
#include <QPluginLoader>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

#include "platform/modules/camera.h"
#include "platform/modules/ciphers.h"
#include "platform/modules/print_service.h"
#include "platform/modules/secrets.h"
#include "platform/modules/vector_animation.h"
#include "platform/modules/video_player.h"
#include "platform/modules/web_view.h"

Q_LOGGING_CATEGORY(lcModules, "velmora.platform.modules")

// Qt Gui's setter of the process-wide context that every OpenGL context shares with; exported by
// the library but declared only in its private headers.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform {

namespace {
struct LoaderState {
    QString directory;
    QString lastError;
    WebViewFactory* webView = nullptr;
    VideoPlayerFactory* media = nullptr;
    CameraFactory* camera = nullptr;
    CameraStandInFactory* cameraStandIn = nullptr;
    PrintFactory* print = nullptr;
    SecretsBackend* secrets = nullptr;
    CipherBackend* ciphers = nullptr;
    VectorAnimationFactory* vectorAnimation = nullptr;
};

// What a worker thread made while it mapped a module: the context the web engine shares, where it
// was asked for and none existed yet (made there, moved to the window's thread).
struct Mapping {
    QOpenGLContext* shareContext = nullptr;
};

// The modules mapped or being mapped on a worker thread, by file.
QHash<QString, QFuture<Mapping>>& mappings()
{
    static QHash<QString, QFuture<Mapping>> m;
    return m;
}

LoaderState& state()
{
    static LoaderState s;
    return s;
}

QString defaultDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/modules"));
}

// Where a module is looked for. The engines: in the module folder (set by the engine for its project,
// else data/modules beside the program). The parts of this library split off so that start-up does
// not load their libraries (secrets, ciphers, animation): in the set folder too, else in modules/ beside this
// library, so that every program linking it (the tests, the fuzz targets) finds them.
enum class Home { ModuleFolder, BesideThisLibrary };

QString moduleFile(const QString& baseName, Home home)
{
    QString folder = ModuleLoader::moduleDirectory();
#ifndef Q_OS_WIN
    Dl_info info {};
    if (home == Home::BesideThisLibrary && state().directory.isEmpty()
        && dladdr(reinterpret_cast<void*>(&moduleFile), &info) != 0 && info.dli_fname)
        folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("modules"));
#else
    Q_UNUSED(home)
#endif
    return QDir(folder).filePath(QStringLiteral("lib") + baseName + QStringLiteral(VELMORA_MODULE_SUFFIX));
}

QOpenGLContext* g_shareContext = nullptr;

void deleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == g_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

// The web engine draws with OpenGL contexts that share with one global context (the video player
// draws in software and needs none).
// Qt would make that context while the application starts (Qt::AA_ShareOpenGLContexts), which loads
// the whole OpenGL driver before the first frame; it is made here instead, before the first module
// that draws loads, and nothing has an OpenGL context before that.
void ensureShareContext()
{
    if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return;
    // The widgets that draw with OpenGL read the attribute to share with the global context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        // Without OpenGL (a display without it) the engines draw in software.
        qCDebug(lcModules) << "no OpenGL context to share";
        delete context;
        return;
    }
    g_shareContext = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(deleteShareContext);
}

// Takes the share context a worker made: the global one from now on, unless one exists already.
void adoptShareContext(QOpenGLContext* context)
{
    // Every caller that waited for the same mapping gets the same context.
    if (!context || context == g_shareContext)
        return;
    if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) || QOpenGLContext::globalShareContext()) {
        delete context;
        return;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_shareContext = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(deleteShareContext);
}

enum class Drawing { OpenGL, Software };

// What a module's first load does besides mapping it, on the worker thread.
enum class Preparation {
    None,
    // The OpenGL context the web engine shares: creating the first context maps the OpenGL driver.
    ShareContext,
    // The module's own "velmora_module_prepare" (the camera's: the system's media framework).
    ModuleEntry,
};

// Maps `file` and its libraries on a worker thread, once (later calls get the same work).
QFuture<Mapping> mapOnWorker(const QString& file, Preparation preparation)
{
    if (const auto it = mappings().constFind(file); it != mappings().cend())
        return *it;
    const bool makeContext = preparation == Preparation::ShareContext
        && !QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) && !QOpenGLContext::globalShareContext();
    QThread* windowThread = QCoreApplication::instance()->thread();
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    QFuture<Mapping> mapping = QtConcurrent::run([file, preparation, makeContext, windowThread, format] {
        Mapping mapped;
        if (makeContext) {
            auto* context = new QOpenGLContext;
            context->setFormat(format);
            if (context->create()) {
                // The context's share group too: made here with it, it would be deleted by a
                // deferred call to this thread, long gone, when its last context goes.
                context->shareGroup()->moveToThread(windowThread);
                context->moveToThread(windowThread);
                mapped.shareContext = context;
            } else {
                delete context; // without OpenGL the engines draw in software
            }
        }
        // The library stays loaded: the loader's end does not unload it.
        if (QPluginLoader(file).load() && preparation == Preparation::ModuleEntry) {
            using Prepare = void (*)();
            if (const auto prepare = reinterpret_cast<Prepare>(QLibrary(file).resolve("velmora_module_prepare")))
                prepare();
        }
        return mapped;
    });
    mappings().insert(file, mapping);
    return mapping;
}

template <typename Interface>
Interface* loadModule(const QString& baseName, Drawing drawing, Home home = Home::ModuleFolder)
{
    const QString file = moduleFile(baseName, home);
    // A module that is not there needs no OpenGL driver.
    if (drawing == Drawing::OpenGL && QFileInfo::exists(file))
        ensureShareContext();
    QPluginLoader loader(file);
    QObject* instance = loader.instance();
    if (!instance) {
        state().lastError = QStringLiteral("Cannot load module %1: %2").arg(file, loader.errorString());
        qCWarning(lcModules).noquote() << state().lastError;
        return nullptr;
    }
    auto* iface = qobject_cast<Interface*>(instance);
    if (!iface) {
        state().lastError = QStringLiteral("Module %1 does not provide the expected interface").arg(file);
        qCWarning(lcModules).noquote() << state().lastError;
        return nullptr;
    }
    qCDebug(lcModules).noquote() << "loaded module" << baseName;
    return iface;
}

// Loads a module whose mapping a worker does: the caller resumes once it is done, and the module's
// object is made here. A missing module fails at once, as a load here and now would.
template <typename Interface>
QCoro::Task<Interface*> loadOffThread(
    Interface* LoaderState::*slot, QString baseName, Drawing drawing, Home home, Preparation preparation)
{
    if (!(state().*slot)) {
        const QString file = moduleFile(baseName, home);
        if (QFileInfo::exists(file)) {
            QFuture<Mapping> mapping = mapOnWorker(file, preparation);
            const Mapping mapped = co_await mapping;
            adoptShareContext(mapped.shareContext);
        }
        // Another caller may have made it while this one waited.
        if (!(state().*slot))
            state().*slot = loadModule<Interface>(baseName, drawing, home);
    }
    co_return state().*slot;
}
}

void ModuleLoader::setModuleDirectory(const QString& path)
{
    state().directory = path;
}

QString ModuleLoader::moduleDirectory()
{
    return state().directory.isEmpty() ? defaultDirectory() : state().directory;
}

WebViewFactory* ModuleLoader::webViewFactory()
{
    if (!state().webView)
        state().webView = loadModule<WebViewFactory>(QStringLiteral("velmora_webview"), Drawing::OpenGL);
    return state().webView;
}

VideoPlayerFactory* ModuleLoader::videoPlayerFactory()
{
    if (!state().media)
        state().media = loadModule<VideoPlayerFactory>(QStringLiteral("velmora_media"), Drawing::Software);
    return state().media;
}

CameraFactory* ModuleLoader::cameraFactory()
{
    // The camera's pictures are painted as images: no OpenGL context is needed for them.
    if (!state().camera)
        state().camera = loadModule<CameraFactory>(QStringLiteral("velmora_camera"), Drawing::Software);
    return state().camera;
}

CameraStandInFactory* ModuleLoader::cameraStandInFactory()
{
    if (!state().cameraStandIn) {
        const QString name = QStringLiteral("velmora_camera_test_double");
        if (!QFileInfo::exists(moduleFile(name, Home::BesideThisLibrary)))
            return nullptr;
        state().cameraStandIn = loadModule<CameraStandInFactory>(name, Drawing::Software, Home::BesideThisLibrary);
    }
    return state().cameraStandIn;
}

PrintFactory* ModuleLoader::printFactory()
{
    // Pages reach the printer as images drawn by the PDF renderer: no OpenGL either.
    if (!state().print)
        state().print = loadModule<PrintFactory>(QStringLiteral("velmora_print"), Drawing::Software);
    return state().print;
}

VectorAnimationFactory* ModuleLoader::vectorAnimationFactory()
{
    // rlottie draws into images in software.
    if (!state().vectorAnimation)
        state().vectorAnimation = loadModule<VectorAnimationFactory>(
            QStringLiteral("velmora_animation"), Drawing::Software, Home::BesideThisLibrary);
    return state().vectorAnimation;
}

SecretsBackend* ModuleLoader::secretsBackend()
{
    if (!state().secrets)
        state().secrets
            = loadModule<SecretsBackend>(QStringLiteral("velmora_secrets"), Drawing::Software, Home::BesideThisLibrary);
    return state().secrets;
}

QCoro::Task<SecretsBackend*> ModuleLoader::loadSecretsBackend()
{
    return loadOffThread<SecretsBackend>(&LoaderState::secrets, QStringLiteral("velmora_secrets"), Drawing::Software,
        Home::BesideThisLibrary, Preparation::None);
}

QCoro::Task<WebViewFactory*> ModuleLoader::loadWebViewFactory()
{
    return loadOffThread<WebViewFactory>(&LoaderState::webView, QStringLiteral("velmora_webview"), Drawing::OpenGL,
        Home::ModuleFolder, Preparation::ShareContext);
}

QCoro::Task<CameraFactory*> ModuleLoader::loadCameraFactory()
{
    return loadOffThread<CameraFactory>(&LoaderState::camera, QStringLiteral("velmora_camera"), Drawing::Software,
        Home::ModuleFolder, Preparation::ModuleEntry);
}

void ModuleLoader::prepareCameraFactory()
{
    const QString file = moduleFile(QStringLiteral("velmora_camera"), Home::ModuleFolder);
    if (!state().camera && QFileInfo::exists(file))
        mapOnWorker(file, Preparation::ModuleEntry);
}

CipherBackend* ModuleLoader::cipherBackend()
{
    if (!state().ciphers)
        state().ciphers
            = loadModule<CipherBackend>(QStringLiteral("velmora_ciphers"), Drawing::Software, Home::BesideThisLibrary);
    return state().ciphers;
}

QString ModuleLoader::lastError()
{
    return state().lastError;
}
bool ModuleLoader::isWebViewLoaded()
{
    return state().webView != nullptr;
}
bool ModuleLoader::hasWebViewModule()
{
    return state().webView || QFileInfo::exists(moduleFile(QStringLiteral("velmora_webview"), Home::ModuleFolder));
}
bool ModuleLoader::isMediaLoaded()
{
    return state().media != nullptr;
}
bool ModuleLoader::isCameraLoaded()
{
    return state().camera != nullptr;
}
bool ModuleLoader::isPrintLoaded()
{
    return state().print != nullptr;
}
bool ModuleLoader::isSecretsLoaded()
{
    return state().secrets != nullptr;
}
bool ModuleLoader::isCiphersLoaded()
{
    return state().ciphers != nullptr;
}
bool ModuleLoader::isVectorAnimationLoaded()
{
    return state().vectorAnimation != nullptr;
}

void ModuleLoader::endWebSession()
{
    if (state().webView)
        state().webView->endSession();
    forgetWebStorage(state().webView != nullptr);
}

}
