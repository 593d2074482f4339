/*
 * Turns a plain Enter into a click on the focused button by filtering key presses for the whole
 * application, so buttons added below the scope later are covered too.
 */
#include "platform/ui/activation_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace platform {

ActivationKeys::ActivationKeys(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    qApp->installEventFilter(this);
}

bool ActivationKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_scope)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Enter comes with KeypadModifier set, so that bit is masked out; Ctrl+Enter or
    // Shift+Enter goes through untouched.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (enter && button && button->hasFocus() && button->isEnabled() && m_scope->isAncestorOf(button)) {
        button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}
