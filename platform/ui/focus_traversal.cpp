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
#include <functional>
#include <utility>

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
    // Rows first: two controls whose tops are within a few pixels are on one line, and so are two
    // that share most of the smaller one's height (a tall box beside small buttons in a toolbar).
    std::stable_sort(controls.begin(), controls.end(), [scope](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(scope, QPoint(0, 0));
        const QPoint pb = b->mapTo(scope, QPoint(0, 0));
        const int shared = qMin(pa.y() + a->height(), pb.y() + b->height()) - qMax(pa.y(), pb.y());
        const bool oneLine = qAbs(pa.y() - pb.y()) <= 4 || 2 * shared >= qMin(a->height(), b->height());
        if (!oneLine)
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

namespace {

// The kind of Tab cycle (ReadingOrderFocus::TabCycle) a widget is, and whether a control keeps its
// arrow keys: properties, so that any widget can be one.
const char* const kTabCycle = "velmoraTabCycle";
const char* const kKeepsArrowKeys = "velmoraKeepsArrowKeys";

// The innermost Tab cycle below `scope` that holds `widget`, or nullptr.
QWidget* cycleOf(const QWidget* widget, const QWidget* scope)
{
    if (!scope || !widget || !scope->isAncestorOf(widget))
        return nullptr;
    for (const QWidget* w = widget; w && w != scope; w = w->parentWidget())
        if (w->property(kTabCycle).isValid())
            return const_cast<QWidget*>(w);
    return nullptr;
}

// The first and the last of `controls` that `holds` says yes to; -1 for none.
std::pair<qsizetype, qsizetype> spanOf(
    const QList<QWidget*>& controls, const std::function<bool(const QWidget*)>& holds)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!holds(controls[i]))
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return { first, last };
}

bool isRegion(const QWidget* cycle)
{
    return cycle && cycle->property(kTabCycle).toInt() == int(ReadingOrderFocus::TabCycle::Region);
}

}

void ReadingOrderFocus::setTabCycle(QWidget* area, TabCycle kind)
{
    if (area)
        area->setProperty(kTabCycle, int(kind));
}

void ReadingOrderFocus::keepArrowKeys(QWidget* control)
{
    if (control)
        control->setProperty(kKeepsArrowKeys, true);
}

QList<QWidget*> ReadingOrderFocus::cycleControls(const QWidget* focus) const
{
    QWidget* scope = activeScope();
    // A closed cycle that is up holds the focus wherever it was, as a dialog does.
    for (QWidget* w : scope->findChildren<QWidget*>())
        if (w->isVisible() && w->property(kTabCycle).toInt() == int(TabCycle::Closed))
            if (QList<QWidget*> inside = orderedControls(w); !inside.isEmpty())
                return inside;
    if (QWidget* cycle = cycleOf(focus, scope))
        if (QList<QWidget*> inside = orderedControls(cycle); !inside.isEmpty())
            return inside;
    return orderedControls(scope);
}

bool ReadingOrderFocus::passFocusOn(QWidget* from, bool forward)
{
    // The traversal of the nearest scope around `from`: it is a child of its scope.
    ReadingOrderFocus* traversal = nullptr;
    for (QWidget* w = from; w && !traversal; w = w->parentWidget())
        traversal = w->findChild<ReadingOrderFocus*>(QString(), Qt::FindDirectChildrenOnly);
    if (!traversal || !traversal->m_scope)
        return false;
    QWidget* scope = traversal->activeScope();
    // Behind a dialog: the focus is the dialog's to keep.
    if (scope != from && !scope->isAncestorOf(from))
        return true;
    const QList<QWidget*> controls = traversal->cycleControls(from);
    const auto isOfFrom
        = [from](const QWidget* c) { return c == from || from->isAncestorOf(c) || c->isAncestorOf(from); };
    const qsizetype n = controls.size();
    const auto [first, last] = spanOf(controls, isOfFrom);
    // From the control after `from` (before it) round to the other side; a `from` that is no stop
    // of its own starts at the ends.
    const qsizetype start = forward ? (last < 0 ? 0 : last + 1) : (first < 0 ? n - 1 : first - 1);
    for (qsizetype k = 0; k < n; ++k) {
        QWidget* control = controls[((forward ? start + k : start - k) % n + n) % n];
        if (isOfFrom(control))
            continue;
        focusControl(control, scope, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return true;
}

bool ReadingOrderFocus::leaveRegion(bool forward)
{
    if (!m_scope)
        return false;
    QWidget* scope = activeScope();
    const QList<QWidget*> all = orderedControls(scope);
    const qsizetype n = all.size();
    QWidget* focus = QApplication::focusWidget();
    QWidget* region = cycleOf(focus, scope);
    const auto regionOf = [scope](QWidget* control) -> QWidget* {
        QWidget* cycle = cycleOf(control, scope);
        return isRegion(cycle) ? cycle : nullptr;
    };
    if (region && !isRegion(region))
        return false;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (region) {
        // Past the region's last control (before its first) to the first one outside it.
        const auto [first, last] = spanOf(all, [region](const QWidget* c) { return region->isAncestorOf(c); });
        if (first < 0)
            return false;
        for (qsizetype k = 1; k < n; ++k) {
            QWidget* control = all[((forward ? last + k : first - k) % n + n) % n];
            if (!region->isAncestorOf(control)) {
                focusControl(control, scope, reason);
                return true;
            }
        }
        return false;
    }
    // Outside every region: into the next region (the previous one), at its first control.
    const qsizetype at = controlOf(all, focus);
    for (qsizetype k = 1; k <= n; ++k) {
        const qsizetype start = at < 0 ? (forward ? -1 : 0) : at;
        QWidget* next = regionOf(all[((forward ? start + k : start - k) % n + n) % n]);
        if (!next)
            continue;
        const auto firstInside
            = std::find_if(all.begin(), all.end(), [next](QWidget* c) { return next->isAncestorOf(c); });
        focusControl(*firstInside, scope, Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool ReadingOrderFocus::moveFocus(bool forward)
{
    if (!m_scope)
        return false;
    QWidget* scope = activeScope();
    const QList<QWidget*> controls = cycleControls(QApplication::focusWidget());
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
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = controlInDirection(cycleControls(focus), focus, key, scope);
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
        || qobject_cast<const QAbstractSlider*>(widget) || widget->property(kKeepsArrowKeys).toBool();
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
    if (!target || !(target == m_scope || m_scope->isAncestorOf(target)))
        return QObject::eventFilter(watched, event);
    // F6 leads out of a region, from a web page of it too.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F6 && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier
        && leaveRegion(!(modifiers & Qt::ShiftModifier)))
        return true;
    if (isInWebView(target))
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
