#pragma once

#include <QString>

namespace platform {

class CameraFactory;
class PrintFactory;
class WebViewFactory;
class VideoPlayerFactory;

// Finds and loads the engine modules (data/modules) the first time a screen asks for one; a loaded
// module stays loaded until the process ends.
class ModuleLoader {
public:
    static void setModuleDirectory(const QString& path);
    static QString moduleDirectory();

    // nullptr when the module is missing or broken; lastError() says why.
    static WebViewFactory* webViewFactory();
    static VideoPlayerFactory* videoPlayerFactory();
    static CameraFactory* cameraFactory();
    static PrintFactory* printFactory();
    static QString lastError();

    static bool isWebViewLoaded();
    static bool isMediaLoaded();

    // The end of a signed-in session: the web views' session environment is dropped (nothing to
    // do while the web-view module has not loaded, as no such environment exists then).
    static void endWebSession();
    static bool isCameraLoaded();
    static bool isPrintLoaded();
};

}
