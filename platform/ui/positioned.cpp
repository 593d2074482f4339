#include "platform/ui/positioned.h"

#include <QEvent>

#include <cmath>

namespace platform {

Positioned::Positioned(QWidget* child, QWidget* stack, const Anchors& anchors)
    : QObject(child)
    , m_child(child)
    , m_stack(stack)
    , m_anchors(anchors)
{
    stack->installEventFilter(this);
}

Positioned* Positioned::place(QWidget* child, QWidget* stack, const Anchors& anchors)
{
    child->setParent(stack);
    auto* positioned = new Positioned(child, stack, anchors);
    positioned->apply();
    child->show();
    return positioned;
}

void Positioned::apply()
{
    if (!m_child || !m_stack)
        return;
    const Anchors& a = m_anchors;
    const bool widthGiven = a.width || (a.left && a.right);
    const bool heightGiven = a.height || (a.top && a.bottom);
    // The child's own size only where the anchors leave an axis open: a size hint can lay out a
    // whole screen's texts (and load their fonts) only to be thrown away.
    QSize own;
    if (!widthGiven || !heightGiven)
        own = m_child->maximumSize() == m_child->minimumSize() ? m_child->minimumSize() : m_child->sizeHint();
    const double sw = m_stack->width(), sh = m_stack->height();
    double w = a.width ? *a.width : own.width();
    double h = a.height ? *a.height : own.height();
    if (a.left && a.right)
        w = sw - *a.left - *a.right;
    if (a.top && a.bottom)
        h = sh - *a.top - *a.bottom;
    const double x = a.left ? *a.left : a.right ? sw - *a.right - w : (sw - w) / 2;
    const double y = a.top ? *a.top : a.bottom ? sh - *a.bottom - h : (sh - h) / 2;
    const QSize size(qMax(0, int(std::lround(w))), qMax(0, int(std::lround(h))));
    // A stretched child must be free to take the size the edges give it.
    if (m_child->minimumSize() == m_child->maximumSize() && m_child->minimumSize() != size
        && ((a.left && a.right) || (a.top && a.bottom)))
        m_child->setFixedSize(size);
    m_child->setGeometry(int(std::lround(x)), int(std::lround(y)), size.width(), size.height());
}

bool Positioned::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stack && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        apply();
    return QObject::eventFilter(watched, event);
}

}
