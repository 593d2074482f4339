#include "platform/ui/busy_focus.h"

#include <QEvent>
#include <QPointer>

#include "platform/ui/focus_ring.h"

namespace platform {

namespace {

class BusyFocus final : public QObject {
public:
    BusyFocus(QWidget* control, QWidget* standIn)
        : QObject(control)
        , m_control(control)
        , m_standIn(standIn)
    {
        control->installEventFilter(this);
        standIn->installEventFilter(this);
        FocusRing::showOn(standIn);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_control || !m_standIn || (event->type() != QEvent::Hide && event->type() != QEvent::Show))
            return QObject::eventFilter(watched, event);
        // The window's own focus widget, which is kept even while another window is active.
        QWidget* focus = m_control->window()->focusWidget();
        const bool hide = event->type() == QEvent::Hide;
        if (watched == m_control && hide && focus && (focus == m_control || m_control->isAncestorOf(focus))) {
            // Sent before Qt moves the focus on from the hidden control.
            m_returnTo = focus;
            m_waiting = true;
            holdOn(m_standIn, focus);
        } else if (watched == m_standIn && !hide && m_waiting && !focus) {
            m_standIn->setFocus(Qt::OtherFocusReason);
        } else if (watched == m_control && !hide && m_waiting && (!focus || focus == m_standIn)) {
            m_waiting = false;
            if (m_returnTo && m_returnTo->isVisible() && m_returnTo->isEnabled())
                m_returnTo->setFocus(Qt::OtherFocusReason);
        } else if (watched == m_standIn && hide && m_waiting && focus == m_standIn) {
            if (m_control->isVisible() && m_returnTo && m_returnTo->isVisible() && m_returnTo->isEnabled()) {
                m_waiting = false;
                m_returnTo->setFocus(Qt::OtherFocusReason);
            } else {
                focus->clearFocus();
            }
        } else if (m_waiting && focus && focus != m_standIn) {
            m_waiting = false; // the student moved on
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Gives `next` the focus when it is shown; else no control has it until it shows.
    static void holdOn(QWidget* next, QWidget* focus)
    {
        if (next->isVisible())
            next->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_standIn;
    // The control itself or the widget inside it that had the focus; null once deleted.
    QPointer<QWidget> m_returnTo;
    bool m_waiting = false;
};

}

void keepFocusWhileBusy(QWidget* control, QWidget* standIn)
{
    if (control && standIn)
        new BusyFocus(control, standIn);
}

}
