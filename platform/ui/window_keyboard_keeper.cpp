/*
 * Notices when a top-level window's native window is destroyed and made again, and activates the
 * window afterwards if it was active before. A filter on that window's events carries the state:
 * deactivation sets a short-lived mark, the loss of the native id turns it into m_hadKeyboard, and
 * the new id uses that up.
 */
#include "platform/ui/window_keyboard_keeper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace platform {

void WindowKeyboardKeeper::watch(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || window->findChild<WindowKeyboardKeeper*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new WindowKeyboardKeeper(window);
}

WindowKeyboardKeeper::WindowKeyboardKeeper(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(u"windowKeyboardKeeper"_s);
    window->installEventFilter(this);
}

bool WindowKeyboardKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        m_justDeactivated = true;
        // The mark lasts until the event loop comes round again, so an ordinary switch to another
        // window is forgotten before a later native change.
        QTimer::singleShot(0, this, [this] { m_justDeactivated = false; });
        break;
    case QEvent::WinIdChange:
        // An id of zero means the native window is gone; otherwise a new one exists.
        if (!m_window->internalWinId()) {
            m_hadKeyboard = m_hadKeyboard || m_justDeactivated || m_window->isActiveWindow();
        } else if (std::exchange(m_hadKeyboard, false)) {
            // Once the new native window is up; not when another window of the program has the
            // keyboard by then.
            QTimer::singleShot(0, this, [this] {
                QWindow* focused = QGuiApplication::focusWindow();
                if (m_window && m_window->isVisible() && (!focused || focused == m_window->windowHandle()))
                    m_window->activateWindow();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
