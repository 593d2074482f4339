#pragma once

#include <QLibrary>
#include <QObject>
#include <QString>

#include "platform/engine/engine_project.h"

namespace platform {

class EngineView;

// Loads the app library of a project and runs its entry inside a view.
class Engine final : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineProject project, QObject* parent = nullptr);
    ~Engine() override;

    // The engine that is running (one per process), or nullptr.
    static Engine* current();

    const EngineProject& project() const { return m_project; }
    EngineView* view() const { return m_view; }

    // Loads the library, resolves the entry and runs it. False with errorString() on failure.
    bool run(EngineView* view);
    QString errorString() const { return m_error; }

private:
    EngineProject m_project;
    QLibrary m_library;
    EngineView* m_view = nullptr;
    QString m_error;
};

// Registers the platform's services with the engine, one after the other in a fixed order, each
// doing only what it needs at start (the folder of the engine modules). Loads no engine, OpenGL
// driver or multimedia back end.
void registerNativePlugins(Engine& engine);

}
