#include "platform/ui/back_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

#include "platform/modules/web_view.h"
#include "platform/ui/navigator.h"

namespace platform {

BackKeys::BackKeys(QWidget* scope)
    : QObject(scope)
    , m_scope(scope)
{
    // Events that nothing below the scope accepted come up to it, and its filters see them there.
    scope->installEventFilter(this);
    // Escape on its way into a web view is seen before the engine takes it.
    qApp->installEventFilter(this);
    for (const QKeySequence& keys : { QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back) }) {
        auto* shortcut = new QShortcut(keys, scope);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { requestBack(QApplication::focusWidget()); });
    }
}

namespace {

const char* const kPagesKeepEscape = "velmoraPagesKeepEscape";

bool isPlainEscape(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}

void BackKeys::leaveEscapeToPages(QWidget* area)
{
    if (area)
        area->setProperty(kPagesKeepEscape, true);
}

bool BackKeys::passEscapeOn(QWidget* receiver, const QKeyEvent& key)
{
    if (!m_scope || !m_scope->isAncestorOf(receiver))
        return false;
    // The outermost view that holds the receiver (a view may stand in for another inside it).
    WebView* view = nullptr;
    for (QWidget* w = receiver; w && w != m_scope; w = w->parentWidget()) {
        if (w->property(kPagesKeepEscape).toBool())
            return false;
        if (auto* v = qobject_cast<WebView*>(w)) {
            // Escape is the page's own way out of an element's full screen.
            if (v->elementFullScreen())
                return false;
            view = v;
        }
    }
    if (!view || !view->parentWidget())
        return false;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(view->parentWidget(), &copy);
    return true;
}

bool BackKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_scope) {
        // The first widget a key goes to is the focused one: a web view's own when it has the focus.
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
            && isPlainEscape(*static_cast<QKeyEvent*>(event)))
            return passEscapeOn(static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isPlainEscape(*key)) {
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
