#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform {

// The surface the app draws into: the host window's only child. The app installs its root widget
// with setContent(); callbacks registered for the first frame run once the content is laid out.
class EngineView final : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr);

    // The view of the running engine (one per process).
    static EngineView* current();

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Runs `callback` once after the first frame of the current content is ready.
    void addPostFrameCallback(std::function<void()> callback);
    bool firstFrameDone() const { return m_firstFrameDone; }
    // Asks for a frame even when nothing changed (the host does this once after start).
    void scheduleFrame();

Q_SIGNALS:
    void firstFrameReady();

private:
    void runFrame();

    QPointer<QWidget> m_content;
    std::vector<std::function<void()>> m_postFrame;
    bool m_frameScheduled = false;
    bool m_firstFrameDone = false;
};

}
