#include "platform/modules/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>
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
    // The secrets module being mapped on a worker thread.
    QFuture<void> secretsMapping;
};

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

enum class Drawing { OpenGL, Software };

template <typename Interface>
Interface* loadModule(const QString& baseName, Drawing drawing, Home home = Home::ModuleFolder)
{
    if (drawing == Drawing::OpenGL)
        ensureShareContext();
    const QString file = moduleFile(baseName, home);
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
    if (!state().secrets) {
        if (!state().secretsMapping.isValid()) {
            // Mapping and relocating the libraries is most of a module's load; the plugin's object
            // is then made on this thread, by secretsBackend().
            state().secretsMapping
                = QtConcurrent::run([file = moduleFile(QStringLiteral("velmora_secrets"), Home::BesideThisLibrary)] {
                      QPluginLoader(file).load(); // the library stays loaded: the loader's end does not unload it
                  });
        }
        QFuture<void> mapping = state().secretsMapping;
        co_await mapping;
    }
    co_return secretsBackend();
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
}

}
