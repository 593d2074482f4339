#pragma once

#include <QWidget>

#include <cstdint>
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

protected:
    bool event(QEvent* event) override;

private:
    // Keeps the native window out of screen captures and its title bar in the system's theme. Qt
    // makes the native window anew now and then (when the first web view joins the window, whose
    // drawing then needs a surface of another kind), so this runs again for each new one.
    void hookNativeWindow();

    platform::EngineProject m_project;
    std::unique_ptr<platform::Engine> m_engine;
    std::unique_ptr<QAbstractNativeEventFilter> m_nativeMessages;
    platform::EngineView* m_view = nullptr;
    std::uintptr_t m_hookedWindow = 0; // the native window the calls were last made for; 0: none now
    QString m_error;
};
