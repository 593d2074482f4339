/*
 * Mirrors the focus of one attached widget in a flag and signals each change; attaching another
 * widget moves the event filter and takes over that widget's present state.
 */
#include "platform/ui/focus_node.h"

#include <QEvent>

namespace platform {

FocusNode::FocusNode(QObject* parent)
    : QObject(parent)
{ }

void FocusNode::attach(QWidget* widget)
{
    if (m_widget == widget)
        return;
    if (m_widget)
        m_widget->removeEventFilter(this);
    m_widget = widget;
    if (m_widget) {
        m_widget->installEventFilter(this);
        setHasFocus(m_widget->hasFocus());
    } else {
        setHasFocus(false);
    }
}

void FocusNode::requestFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

void FocusNode::unfocus()
{
    if (m_widget && m_widget->hasFocus())
        m_widget->clearFocus();
}

bool FocusNode::eventFilter(QObject* watched, QEvent* event)
{
    // On Hide the flag is checked against the widget itself, so that it does not stay true after
    // the focus has gone.
    if (watched == m_widget) {
        if (event->type() == QEvent::FocusIn)
            setHasFocus(true);
        else if (event->type() == QEvent::FocusOut)
            setHasFocus(false);
        else if (event->type() == QEvent::Hide && m_hasFocus && !m_widget->hasFocus())
            setHasFocus(false);
    }
    return QObject::eventFilter(watched, event);
}

void FocusNode::setHasFocus(bool focus)
{
    if (focus == m_hasFocus)
        return;
    // Stored before the signal, so listeners that ask hasFocus() get the new value.
    m_hasFocus = focus;
    Q_EMIT focusChanged(focus);
}

}
