/*
 * Reports the start and the end of a window's first paint through an event filter on the whole
 * application. The watcher is a child of the window and goes with it; otherwise it removes its
 * filter at the first match and deletes itself after the second callback.
 */
#include "platform/engine/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(QWidget* window, std::function<void()> started, std::function<void()> done)
        : QObject(window)
        , m_window(window)
        , m_started(std::move(started))
        , m_done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared with the top-level window of the painting widget, so `window` must itself be
        // top-level to match.
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType()
            || qobject_cast<QWidget*>(watched)->window() != m_window)
            return false;
        m_seen = true;
        qApp->removeEventFilter(this);
        if (m_started)
            m_started();
        // A zero timer runs once the paint pass that this event opens, and its flush, are over.
        QTimer::singleShot(0, this, [this] {
            if (m_done)
                m_done();
            deleteLater();
        });
        // The event is only observed: returning true would keep the widget from painting.
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_started;
    std::function<void()> m_done;
    bool m_seen = false;
};

}

void watchFirstPaint(QWidget* window, std::function<void()> started, std::function<void()> done)
{
    new FirstPaintWatcher(window, std::move(started), std::move(done));
}

}
