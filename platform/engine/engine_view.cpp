/*
 * Keeps the app's root widget in a margin-free layout and turns requests for a frame into one
 * queued pass of the event loop. New content, a new callback and a direct request share one flag,
 * so requests made before the pass runs are served together. The pass lays the content out, emits
 * the first-frame signal once, then runs the waiting callbacks.
 */
#include "platform/engine/engine_view.h"

#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {
QPointer<EngineView> g_current;
}

EngineView::EngineView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("engineView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    g_current = this;
}

EngineView* EngineView::current()
{
    return g_current;
}

void EngineView::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        content->show();
    }
    scheduleFrame();
}

void EngineView::addPostFrameCallback(std::function<void()> callback)
{
    m_postFrame.push_back(std::move(callback));
    scheduleFrame();
}

void EngineView::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    // A frame is ready once pending layout and polish events have run.
    QTimer::singleShot(0, this, &EngineView::runFrame);
}

void EngineView::runFrame()
{
    m_frameScheduled = false;
    // Callbacks stay queued while there is no content; setContent() schedules the pass that runs
    // them.
    if (!m_content)
        return;
    if (layout())
        layout()->activate();
    const bool first = !m_firstFrameDone;
    m_firstFrameDone = true;
    // Moved out first: a callback that registers another adds it to the next frame, not to the
    // vector being walked.
    auto callbacks = std::move(m_postFrame);
    m_postFrame.clear();
    if (first)
        Q_EMIT firstFrameReady();
    for (auto& callback : callbacks)
        callback();
}

}
