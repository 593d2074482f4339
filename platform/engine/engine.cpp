#include "platform/engine/engine.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include "platform/engine/app_entry.h"
#include "platform/engine/bench_mark.h"
#include "platform/engine/engine_view.h"
#include "platform/modules/module_loader.h"

Q_LOGGING_CATEGORY(lcEngine, "velmora.platform.engine")

namespace platform {

namespace {
QPointer<Engine> g_engine;

// What a service of the platform needs done before the app's first screen. Most need nothing: their
// libraries are linked, or their engine modules load the first time a screen uses them.
void nothingAtStart(Engine&) { }

// Services whose engine (web engine, media player, camera) is a module: it is looked for in the
// folder of the modules of this project's data.
void findModulesInProject(Engine& engine)
{
    ModuleLoader::setModuleDirectory(QDir(engine.project().dataDirectory).filePath(QStringLiteral("modules")));
}

struct NativeService {
    const char* name;
    void (*atStart)(Engine& engine);
};

// In the order the services are registered; the window kit, part of the host, comes first.
constexpr NativeService kNativeServices[] = {
    { "window kit", nothingAtStart },
    { "camera", findModulesInProject },
    { "network connectivity", nothingAtStart },
    { "file saving", nothingAtStart },
    { "file selection", nothingAtStart },
    { "web view", findModulesInProject },
    { "secure storage", nothingAtStart },
    { "media playback", findModulesInProject },
    { "video output", findModulesInProject },
    { "permissions", nothingAtStart },
    { "printing", nothingAtStart },
    { "vector animation", nothingAtStart },
    { "sharing", nothingAtStart },
    { "URL launching", nothingAtStart },
    { "second web view", findModulesInProject },
};
}

EngineProject EngineProject::fromDataDirectory(const QString& dataDirectory, const QStringList& arguments)
{
    const QDir dir(dataDirectory);
    EngineProject p;
    p.dataDirectory = dir.absolutePath();
    p.assetsPath = dir.absoluteFilePath(QStringLiteral("assets"));
    p.icuDataPath = dir.absoluteFilePath(QStringLiteral("icudtl.dat"));
    // The file name the build gives the app library on this system ("libapp.so", "app.dll").
    p.appLibraryPath = dir.absoluteFilePath(QStringLiteral(VELMORA_APP_LIBRARY));
    p.entryArguments = arguments;
    return p;
}

Engine::Engine(EngineProject project, QObject* parent)
    : QObject(parent)
    , m_project(std::move(project))
{ }

Engine::~Engine()
{
    if (g_engine == this)
        g_engine = nullptr;
}

Engine* Engine::current()
{
    return g_engine;
}

bool Engine::run(EngineView* view)
{
    m_view = view;
    if (!QFileInfo::exists(m_project.appLibraryPath)) {
        m_error = QStringLiteral("The app library %1 is missing.").arg(m_project.appLibraryPath);
        return false;
    }
    m_library.setFileName(m_project.appLibraryPath);
    if (!m_library.load()) {
        m_error = QStringLiteral("The app library could not be loaded: %1").arg(m_library.errorString());
        return false;
    }
    // Its static initialisers have run.
    benchMark("app_loaded");
    auto entry = reinterpret_cast<VelmoraAppEntry>(m_library.resolve(VELMORA_APP_ENTRY_NAME));
    if (!entry) {
        m_error = QStringLiteral("The app library %1 has no entry %2.")
                      .arg(m_project.appLibraryPath, QString::fromLatin1(VELMORA_APP_ENTRY_NAME));
        return false;
    }
    g_engine = this;
    const int result = entry(this);
    if (result != 0) {
        m_error = QStringLiteral("The app's entry failed with code %1.").arg(result);
        return false;
    }
    return true;
}

void registerNativePlugins(Engine& engine)
{
    QStringList names;
    for (const NativeService& service : kNativeServices) {
        service.atStart(engine);
        names << QString::fromLatin1(service.name);
    }
    qCDebug(lcEngine).noquote() << "services registered:" << names.join(QStringLiteral(", "));
}

}
