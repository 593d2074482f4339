#include "platform/modules/module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPluginLoader>

#include "platform/modules/video_player.h"
#include "platform/modules/web_view.h"

Q_LOGGING_CATEGORY(lcModules, "velmora.platform.modules")

namespace platform {

namespace {
struct LoaderState {
    QString directory;
    QString lastError;
    WebViewFactory* webView = nullptr;
    VideoPlayerFactory* media = nullptr;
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

template <typename Interface> Interface* loadModule(const QString& baseName)
{
    const QString dir = ModuleLoader::moduleDirectory();
    const QString file = QDir(dir).filePath(QStringLiteral("lib") + baseName + QStringLiteral(VELMORA_MODULE_SUFFIX));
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
        state().webView = loadModule<WebViewFactory>(QStringLiteral("velmora_webview"));
    return state().webView;
}

VideoPlayerFactory* ModuleLoader::videoPlayerFactory()
{
    if (!state().media)
        state().media = loadModule<VideoPlayerFactory>(QStringLiteral("velmora_media"));
    return state().media;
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

}
