#include "platform/ui/back_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

#include "platform/ui/navigator.h"

namespace platform {

BackKeys::BackKeys(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    // Events that nothing below the scope accepted come up to it, and its filters see them there.
    scope->installEventFilter(this);
    for (const QKeySequence& keys : { QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back) }) {
        auto* shortcut = new QShortcut(keys, scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { requestBack(QApplication::focusWidget()); });
    }
}

bool BackKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_scope)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            requestBack(QApplication::focusWidget());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::BackButton) {
            requestBack(m_scope->childAt(mouse->position().toPoint()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BackKeys::requestBack(QWidget* from)
{
    if (!m_scope)
        return;
    if (!from || (from != m_scope && !m_scope->isAncestorOf(from)) || !Navigator::backTarget(from))
        from = m_scope->findChild<Navigator*>();
    if (from)
        Navigator::back(from);
}

}
