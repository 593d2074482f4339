#include "platform/ui/focus_traversal.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include "platform/modules/web_view.h"
#include "platform/ui/navigator.h"

namespace platform {

ReadingOrderFocus::ReadingOrderFocus(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    qApp->installEventFilter(this);
}

QList<QWidget*> ReadingOrderFocus::orderedControls(QWidget* scope)
{
    QList<QWidget*> controls;
    if (!scope)
        return controls;
    for (QWidget* w : scope->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(scope) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->focusProxy())
            continue;
        controls << w;
    }
    // Rows first: two controls whose tops are within a few pixels are on one line.
    std::stable_sort(controls.begin(), controls.end(), [scope](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(scope, QPoint(0, 0));
        const QPoint pb = b->mapTo(scope, QPoint(0, 0));
        if (qAbs(pa.y() - pb.y()) > 4)
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    return controls;
}

QWidget* ReadingOrderFocus::activeScope() const
{
    // The scope's outermost navigator: a dialog on top of it is modal, so the page below it, though
    // visible, takes no focus.
    auto* navigator = qobject_cast<Navigator*>(m_scope.data());
    if (!navigator)
        navigator = m_scope->findChild<Navigator*>();
    const Route* top = navigator ? navigator->currentRoute() : nullptr;
    if (top && top->isOverlay() && top->widget() && top->widget()->isVisible())
        return top->widget();
    return m_scope;
}

bool ReadingOrderFocus::moveFocus(bool forward)
{
    if (!m_scope)
        return false;
    const QList<QWidget*> controls = orderedControls(activeScope());
    if (controls.isEmpty())
        return false;
    QWidget* current = QApplication::focusWidget();
    qsizetype index = controls.indexOf(current);
    if (index < 0) {
        // Focus inside a control's child (a spin box's line edit): find its control.
        for (qsizetype i = 0; i < controls.size() && index < 0; ++i)
            if (current && controls[i]->isAncestorOf(current))
                index = i;
    }
    qsizetype next = 0;
    if (index < 0)
        next = forward ? 0 : controls.size() - 1;
    else
        next = (index + (forward ? 1 : -1) + controls.size()) % controls.size();
    controls[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

namespace {
// Inside a web page Tab belongs to the page: it moves between the page's own fields.
bool isInWebView(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const WebView*>(w))
            return true;
    return false;
}
}

bool ReadingOrderFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_scope)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backtab = key->key() == Qt::Key_Backtab;
    auto* target = qobject_cast<QWidget*>(watched);
    if ((tab || backtab) && target && (target == m_scope || m_scope->isAncestorOf(target)) && !isInWebView(target)) {
        // Taken even when nothing can have the focus, so that it never leaves an open dialog.
        moveFocus(tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}
