#pragma once

#include <QWidget>

#include <memory>

#include "platform/engine/engine.h"

class QAbstractNativeEventFilter;

namespace platform {
class EngineView;
}

// The program's one top-level window: starts the engine with the project, registers the plugins,
// hosts the engine's view and shows itself when the first frame is ready.
class EngineHostWindow final : public QWidget {
    Q_OBJECT
public:
    explicit EngineHostWindow(platform::EngineProject project);
    ~EngineHostWindow() override;

    // False (with errorString()) when the engine or the app cannot start.
    bool create(const QString& title, QSize size);
    QString errorString() const { return m_error; }

private:
    platform::EngineProject m_project;
    std::unique_ptr<platform::Engine> m_engine;
    std::unique_ptr<QAbstractNativeEventFilter> m_nativeMessages;
    platform::EngineView* m_view = nullptr;
    QString m_error;
};
