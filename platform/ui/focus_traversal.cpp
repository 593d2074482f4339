#include "platform/ui/focus_traversal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>

#include "platform/modules/web_view.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"

namespace platform {

namespace {
const char* const kSkipInTabOrder = "skipInTabOrder";
}

void ReadingOrderFocus::skipInTabOrder(QWidget* widget)
{
    if (widget)
        widget->setProperty(kSkipInTabOrder, true);
}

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
    const QList<QWidget*> all = scope->findChildren<QWidget*>();
    const auto skipped = [scope](const QWidget* w) {
        for (; w && w != scope; w = w->parentWidget())
            if (w->property(kSkipInTabOrder).toBool())
                return true;
        return false;
    };
    const auto isControl = [scope, &skipped](const QWidget* w) {
        return w->isVisibleTo(scope) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && !skipped(w);
    };
    for (QWidget* w : all) {
        if (!isControl(w))
            continue;
        // A page's scroll area is no stop of its own when it holds controls: it scrolls to each of
        // them as it gets the focus, and a stop on the whole page would show nothing to press.
        if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
            const QList<QWidget*> inside = area->widget()->findChildren<QWidget*>();
            if (std::any_of(inside.cbegin(), inside.cend(), isControl))
                continue;
        }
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
    // A dialog that is up is modal, so the page below it, though visible, takes no focus; that
    // holds for a dialog over an inner navigator too (a browser tab's log-in), whose toolbar stays
    // in view around it.
    if (DialogOverlay* dialog = DialogOverlay::topmost(m_scope))
        if (m_scope->isAncestorOf(dialog))
            return dialog;
    auto* navigator = qobject_cast<Navigator*>(m_scope.data());
    if (!navigator)
        navigator = m_scope->findChild<Navigator*>();
    const Route* top = navigator ? navigator->currentRoute() : nullptr;
    if (top && top->isOverlay() && top->widget() && top->widget()->isVisible())
        return top->widget();
    return m_scope;
}

namespace {

// The control among `controls` that holds `focus` (the control itself, or a child of it such as a
// spin box's line edit); -1 when none does.
qsizetype controlOf(const QList<QWidget*>& controls, const QWidget* focus)
{
    if (!focus)
        return -1;
    const qsizetype index = controls.indexOf(const_cast<QWidget*>(focus));
    if (index >= 0)
        return index;
    for (qsizetype i = 0; i < controls.size(); ++i)
        if (controls[i]->isAncestorOf(focus))
            return i;
    return -1;
}

// Focuses `control` and scrolls every area around it far enough to show it.
void focusControl(QWidget* control, QWidget* scope, Qt::FocusReason reason)
{
    control->setFocus(reason);
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(control, 8, 8);
        if (w == scope)
            break;
    }
}

QRectF rectIn(const QWidget* widget, const QWidget* scope)
{
    return QRectF(QPointF(widget->mapTo(scope, QPoint(0, 0))), QSizeF(widget->size()));
}

}

bool ReadingOrderFocus::moveFocus(bool forward)
{
    if (!m_scope)
        return false;
    QWidget* scope = activeScope();
    const QList<QWidget*> controls = orderedControls(scope);
    if (controls.isEmpty())
        return false;
    const qsizetype index = controlOf(controls, QApplication::focusWidget());
    qsizetype next = 0;
    if (index < 0)
        next = forward ? 0 : controls.size() - 1;
    else
        next = (index + (forward ? 1 : -1) + controls.size()) % controls.size();
    focusControl(controls[next], scope, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* ReadingOrderFocus::controlInDirection(
    const QList<QWidget*>& controls, QWidget* current, int key, QWidget* scope)
{
    const qsizetype from = controlOf(controls, current);
    if (from < 0)
        return nullptr;
    const QRectF here = rectIn(controls[from], scope);
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool towardsEnd = key == Qt::Key_Down || key == Qt::Key_Right;
    // The controls that lie wholly on that side of the focused one's edge (by their centres),
    // nearest first.
    struct Candidate {
        QWidget* control;
        QRectF rect;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (i == from)
            continue;
        const QRectF r = rectIn(controls[i], scope);
        const double centre = vertical ? r.center().y() : r.center().x();
        const bool beyond = vertical ? (towardsEnd ? centre >= here.bottom() : centre <= here.top())
                                     : (towardsEnd ? centre >= here.right() : centre <= here.left());
        if (beyond)
            candidates.append({ controls[i], r });
    }
    if (candidates.isEmpty())
        return nullptr;
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        const double da = qAbs((vertical ? a.rect.center().y() : a.rect.center().x())
            - (vertical ? here.center().y() : here.center().x()));
        const double db = qAbs((vertical ? b.rect.center().y() : b.rect.center().x())
            - (vertical ? here.center().y() : here.center().x()));
        return da < db;
    });
    // The nearest one that shares the focused control's band (its columns for Up and Down, its
    // rows for Left and Right); else the one whose centre lines up best with the focused one's.
    for (const Candidate& c : std::as_const(candidates)) {
        const bool inBand = vertical ? c.rect.left() < here.right() && c.rect.right() > here.left()
                                     : c.rect.top() < here.bottom() && c.rect.bottom() > here.top();
        if (inBand)
            return c.control;
    }
    const auto across = [&](const Candidate& c) {
        return qAbs(vertical ? c.rect.center().x() - here.center().x() : c.rect.center().y() - here.center().y());
    };
    return std::min_element(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        return across(a) < across(b);
    })->control;
}

bool ReadingOrderFocus::moveFocusInDirection(int key)
{
    if (!m_scope)
        return false;
    QWidget* scope = activeScope();
    QWidget* target = controlInDirection(orderedControls(scope), QApplication::focusWidget(), key, scope);
    if (!target)
        return false;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    focusControl(target, scope, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

namespace {
// Inside a web page Tab and the arrows belong to the page: they move between its own fields.
bool isInWebView(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const WebView*>(w))
            return true;
    return false;
}

// Controls that use the arrow keys themselves: a text field moves its cursor, a list or a
// calendar its current item, a slider its value.
bool keepsArrowKeys(const QWidget* widget)
{
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QAbstractSlider*>(widget);
}

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}
}

bool ReadingOrderFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_scope)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !(target == m_scope || m_scope->isAncestorOf(target)) || isInWebView(target))
        return QObject::eventFilter(watched, event);
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool backtab = key->key() == Qt::Key_Backtab;
    if (tab || backtab) {
        // Taken even when nothing can have the focus, so that it never leaves an open dialog.
        moveFocus(tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // Arrows as the focused control receives them first, before it or the page around it (a
    // scroll area scrolls with them) uses them.
    const bool plainArrow = isArrow(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plainArrow && target == QApplication::focusWidget() && !keepsArrowKeys(target)) {
        if (moveFocusInDirection(key->key()))
            return true;
        // Nothing that way: a button would hand the focus on in the order the widgets were made;
        // other controls and the page keep their own use of the key.
        if (qobject_cast<QAbstractButton*>(target))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}
