/*
 * Holds the paid and unpaid lists in one stack and turns sideways gestures over them into page
 * changes. An event filter on each list, its scroll area and that area's viewport sees mouse and
 * wheel events first; a drag or a scroll that goes far enough ends in swipe(). The stack keeps the
 * current index, and its signal is passed on as this widget's own, so swipes and outside calls are
 * reported alike.
 */
#include "presentation/screens/dashboard/pages/fees/fee_tab_bar_view_content.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/providers/fee_provider.h"
#include "presentation/screens/dashboard/pages/fees/fee_list.h"

using namespace Qt::StringLiterals;

namespace {

// A pause this long between sideways scroll steps ends one swipe of the touchpad.
constexpr quint64 kScrollGestureGapMs = 300;

}

FeeTabBarViewContent::FeeTabBarViewContent(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"feeTabBarViewContent"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_paid = new FeeList(FeeProvider::paid, m_stack);
    m_unpaid = new FeeList(FeeProvider::unpaid, m_stack);
    m_stack->addWidget(m_paid);
    m_stack->addWidget(m_unpaid);
    layout->addWidget(m_stack);
    for (FeeList* list : { m_paid, m_unpaid }) {
        watch(list);
        watch(list->scrollArea()->viewport());
        watch(list->scrollArea());
    }
    connect(m_stack, &QStackedWidget::currentChanged, this, &FeeTabBarViewContent::currentChanged);
}

void FeeTabBarViewContent::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

int FeeTabBarViewContent::currentIndex() const
{
    return m_stack->currentIndex();
}

void FeeTabBarViewContent::setCurrentIndex(int index)
{
    // A swipe past the first or last page asks for an index outside the stack and changes nothing.
    if (index >= 0 && index < m_stack->count())
        m_stack->setCurrentIndex(index);
}

void FeeTabBarViewContent::swipe(double dx)
{
    // Content pulled to the left brings the next tab in from the right.
    setCurrentIndex(currentIndex() + (dx < 0 ? 1 : -1));
}

bool FeeTabBarViewContent::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Global positions, because press and release may arrive through different watched
        // widgets.
        if (e->button() == Qt::LeftButton)
            m_dragStart = e->globalPosition();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_dragStart && e->button() == Qt::LeftButton) {
            const QPointF moved = e->globalPosition() - *m_dragStart;
            // Cleared at once, so a release that travels on to another watched widget cannot turn
            // a second page.
            m_dragStart.reset();
            // The move must be more than twice as wide as it is high: 100 across and 50 down is no
            // swipe, 100 and 49 is, if kSwipeDistance is reached.
            if (qAbs(moved.x()) >= kSwipeDistance && qAbs(moved.x()) > 2 * qAbs(moved.y()))
                swipe(moved.x());
        }
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // The angle stands in for devices that report no pixel distance.
        const QPoint delta = e->pixelDelta().isNull() ? e->angleDelta() : e->pixelDelta();
        // Scrolling that is mostly vertical is left to the scroll area.
        if (qAbs(delta.x()) <= qAbs(delta.y()))
            break;
        // One swipe of the touchpad turns one page, however far it goes.
        const quint64 at = e->timestamp();
        if (at - m_lastScroll > kScrollGestureGapMs || e->phase() == Qt::ScrollBegin) {
            m_scrolled = 0;
            m_scrollTurned = false;
        }
        // Noted even after the page has turned, so the tail of a long swipe does not count as a
        // new one.
        m_lastScroll = at;
        m_scrolled += delta.x();
        if (!m_scrollTurned && qAbs(m_scrolled) >= kSwipeDistance) {
            m_scrollTurned = true;
            // A scroll to the right (negative x) moves the content left, as a drag to the left.
            swipe(m_scrolled);
        }
        // Swallowed here, so the step neither scrolls the list nor reaches a watched parent, where
        // it would be added twice.
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
