#include <QLibraryInfo>
#include <QPluginLoader>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

#include "platform/engine/symbol_export.h"

// What the camera's first use does that may run on any thread, run by the module loader on the
// thread that maps this module: on Linux, Qt's media back end is GStreamer, whose first start
// reads (or, the first time on a computer, builds) its plug-in registry, hundreds of milliseconds
// that the window's thread would otherwise wait for when the camera is first listed. Here the back
// end's plug-in and its libraries are mapped and GStreamer is started; Qt's own start of it later
// finds that done.
extern "C" VELMORA_SYMBOL_EXPORT void velmora_module_prepare()
{
#ifdef Q_OS_LINUX
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer")
        return;
    QPluginLoader plugin(
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia/libgstreamermediaplugin.so"));
    if (!plugin.load())
        return;
    // Loaded with the plug-in; this only finds it.
    void* gstreamer = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!gstreamer)
        return;
    using Init = void (*)(int*, char***);
    if (const auto init = reinterpret_cast<Init>(dlsym(gstreamer, "gst_init")))
        init(nullptr, nullptr);
    dlclose(gstreamer);
#endif
}
