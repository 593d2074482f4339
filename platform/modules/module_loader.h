#pragma once

#include <QString>

#include <QCoroTask>

namespace platform {

class CameraFactory;
class CameraStandInFactory;
class CipherBackend;
class PrintFactory;
class SecretsBackend;
class VectorAnimationFactory;
class WebViewFactory;
class VideoPlayerFactory;

// Finds and loads the engine modules (data/modules) the first time a screen asks for one; a loaded
// module stays loaded until the process ends. Without a folder set, the engines are looked for in
// data/modules beside the program, the platform's own parts (secrets, ciphers, animation) in modules/
// beside the platform library (the same folder in the program; a build tree's for its tests).
class ModuleLoader {
public:
    static void setModuleDirectory(const QString& path);
    static QString moduleDirectory();

    // Each loads its module here and now when it has not loaded yet; nullptr when the module is
    // missing or broken, lastError() says why.
    static WebViewFactory* webViewFactory();
    static VideoPlayerFactory* videoPlayerFactory();
    static CameraFactory* cameraFactory();
    // The camera stand-in's module, from the module folder (without one set, modules/ beside this
    // library); nullptr, and nothing said, where it is not: only a build tree has it.
    static CameraStandInFactory* cameraStandInFactory();
    // The same modules for a screen: a first load maps the module and its libraries on a worker
    // thread (for the web views also the OpenGL driver, with the context the engine shares; for
    // the camera also the system's media framework), so the window's thread goes on drawing and
    // answering meanwhile; the caller waits for the module's object, made on this thread once that
    // is done. prepareCameraFactory() only starts that work, for a screen on the way to the camera.
    static QCoro::Task<WebViewFactory*> loadWebViewFactory();
    static QCoro::Task<CameraFactory*> loadCameraFactory();
    static void prepareCameraFactory();
    static PrintFactory* printFactory();
    static VectorAnimationFactory* vectorAnimationFactory();
    // The secrets module, loaded here and now when it has not loaded yet.
    static SecretsBackend* secretsBackend();
    // The same, but a first load maps the module and its libraries on a worker thread: the caller
    // waits, the window's thread goes on drawing.
    static QCoro::Task<SecretsBackend*> loadSecretsBackend();
    // The ciphers module, loaded here and now when it has not loaded yet.
    static CipherBackend* cipherBackend();
    static QString lastError();

    static bool isWebViewLoaded();
    // Whether the web-view module's file is there (loading it may still fail).
    static bool hasWebViewModule();
    static bool isMediaLoaded();

    // The end of a signed-in session: the web views' session environment is dropped (nothing to
    // do while the web-view module has not loaded, as no such environment exists then).
    static void endWebSession();
    static bool isCameraLoaded();
    static bool isPrintLoaded();
    static bool isSecretsLoaded();
    static bool isCiphersLoaded();
    static bool isVectorAnimationLoaded();
};

}
