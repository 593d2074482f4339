/*
 * Runs the tour as a small state machine over a list of steps. start() and next() go through
 * showStep(), which takes the first step from an index on whose target can be seen, watches that
 * target and lays out the hole and the box. The Next button and clicks in the hole meet in
 * requestNext(), which signals and then either advances or waits for the owner. Event filters on
 * the host, its window and the target's ancestors keep the layout current and pass over a target
 * that vanishes. Each way out runs through end(), which resets the state before it signals.
 */
#include "platform/widgets/coach_mark_overlay.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/dialog_route.h"
#include "platform/ui/exposure_watch.h"
#include "platform/ui/focus_traversal.h"

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr int kScreenEdge = 12; // the description box keeps this far from the window's edges

// The white rounded box under (or over) the hole.
class DescriptionBox final : public QWidget {
public:
    explicit DescriptionBox(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(u"coachMarkBox"_s);
        // Leaves the corners outside the rounded rectangle unpainted, so the dimmed window shows
        // there.
        setAttribute(Qt::WA_TranslucentBackground);
    }

    QColor color = Qt::white;
    qreal radius = 10;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

}

CoachMarkOverlay::CoachMarkOverlay(QWidget* host)
    : QWidget(host)
    , m_host(host)
{
    setObjectName(u"coachMarkOverlay"_s);
    setFocusPolicy(Qt::StrongFocus);
    // The window's Tab goes round Skip and Next while the tutorial is up, not into the dimmed window.
    ReadingOrderFocus::setTabCycle(this, ReadingOrderFocus::TabCycle::Closed);
    // The hole is simply not painted, so no background may be filled in behind it.
    setAttribute(Qt::WA_NoSystemBackground);
    // A child that was never explicitly hidden would appear together with its host, before
    // start().
    hide();
    // While the tour shows, what plays on the page under it holds still.
    ExposureWatch::markCovering(this);

    m_box = new DescriptionBox(this);
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(15, 15, 15, 15);
    boxLayout->setSpacing(16);
    // A layout of its own, so that content added later by addStep() stays above the buttons.
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addLayout(m_contentLayout);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    buttons->addStretch(1);
    m_skip = new QPushButton(u"Skip"_s, m_box);
    m_skip->setObjectName(u"coachMarkSkip"_s);
    m_next = new QPushButton(u"Next"_s, m_box);
    m_next->setObjectName(u"coachMarkNext"_s);
    for (QPushButton* b : { m_skip, m_next }) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    boxLayout->addLayout(buttons);
    connect(m_skip, &QPushButton::clicked, this, &CoachMarkOverlay::skip);
    connect(m_next, &QPushButton::clicked, this, [this] { requestNext(false); });

    // This filter stays on between tours; eventFilter() ignores what it sees while none is
    // running.
    if (m_host)
        m_host->installEventFilter(this);
}

CoachMarkOverlay::~CoachMarkOverlay()
{
    unwatchTarget();
}

int CoachMarkOverlay::addStep(CoachMarkStep step)
{
    // All steps' contents share one layout. Hidden widgets take no room in it, so the box is sized
    // for the current step's content alone.
    if (step.content) {
        step.content->setParent(m_box);
        step.content->hide();
        m_contentLayout->addWidget(step.content);
    }
    m_steps.append(std::move(step));
    return int(m_steps.size()) - 1;
}

QString CoachMarkOverlay::currentName() const
{
    return m_current >= 0 ? m_steps[m_current].name : QString();
}

void CoachMarkOverlay::setSkipText(const QString& text)
{
    m_skip->setText(text);
}

void CoachMarkOverlay::setNextText(const QString& text)
{
    m_next->setText(text);
}

void CoachMarkOverlay::setDimColor(const QColor& color)
{
    m_dim = color;
    update();
}

void CoachMarkOverlay::setBoxColor(const QColor& color)
{
    static_cast<DescriptionBox*>(m_box)->color = color;
    m_box->update();
}

void CoachMarkOverlay::setBoxRadius(qreal radius)
{
    static_cast<DescriptionBox*>(m_box)->radius = radius;
    m_box->update();
}

void CoachMarkOverlay::setMaximumBoxWidth(int width)
{
    m_maxBoxWidth = width;
    relayout();
}

// Compares the dialog state with m_underDialog, so repeated notices of the same state do nothing.
// Hiding leaves the tour running on its step, which is laid out afresh on return because the
// window may have been resized meanwhile.
void CoachMarkOverlay::followDialogs()
{
    if (!m_running || !m_host)
        return;
    const bool dialog = DialogOverlay::isShownIn(m_host);
    if (dialog && !m_underDialog) {
        m_underDialog = true;
        hide();
    } else if (!dialog && m_underDialog) {
        m_underDialog = false;
        show();
        raise();
        relayout();
        m_next->setFocus(Qt::OtherFocusReason);
    }
}

void CoachMarkOverlay::start()
{
    if (m_running || !m_host)
        return;
    if (QWidget* window = m_host->window(); window != m_host)
        window->installEventFilter(this); // where a dialog's coming and going is told
    // Set before showStep(), since relayout() and followDialogs() do nothing useful while it is
    // false. If no step can be shown, finished() is emitted before start() returns.
    m_running = true;
    setGeometry(m_host->rect());
    showStep(0);
}

void CoachMarkOverlay::next()
{
    // Also how the owner continues a step with advanceOnNext false: showStep() clears m_waiting.
    if (!m_running)
        return;
    showStep(m_current + 1);
}

void CoachMarkOverlay::skip()
{
    if (m_running)
        end(Ending::Skipped);
}

void CoachMarkOverlay::dismiss()
{
    if (m_running)
        end(Ending::Dismissed);
}

void CoachMarkOverlay::requestNext(bool viaTarget)
{
    // While the owner's next() is awaited, further clicks are dropped, so a double click on such a
    // step signals once.
    if (!m_running || m_waiting || m_current < 0)
        return;
    const int index = m_current;
    const CoachMarkStep& step = m_steps[index];
    // Copied before the signal: a handler may add a step, which can move the list's storage and
    // leave `step` dangling.
    const QString name = step.name;
    const bool advance = step.advanceOnNext;
    // Set before the signal, because a handler may call next() at once. Set afterwards, it would
    // undo the reset in showStep() and block the new step's Next.
    m_waiting = !advance;
    QPointer self(this);
    if (viaTarget)
        Q_EMIT targetClicked(index, name);
    else
        Q_EMIT nextClicked(index, name);
    // A handler may have moved on, skipped or deleted the tutorial already.
    if (self && advance && m_running && m_current == index)
        next();
}

void CoachMarkOverlay::showStep(int from)
{
    m_waiting = false;
    unwatchTarget();
    // m_current is still the step being left here.
    if (m_current >= 0 && m_steps[m_current].content)
        m_steps[m_current].content->hide();
    for (int i = from; i < m_steps.size(); ++i) {
        // Looked up as the loop reaches the step, so a target created during the previous step is
        // found.
        QWidget* target = resolveTarget(m_steps[i]);
        if (!canShow(target))
            continue;
        m_current = i;
        m_target = target;
        watchTarget(target);
        if (QWidget* content = m_steps[i].content)
            content->show();
        show();
        raise();
        relayout();
        m_next->setFocus(Qt::OtherFocusReason);
        // Cleared first so that followDialogs() acts on a dialog that is already up; with the flag
        // still set it would see no change and leave the overlay shown.
        m_underDialog = false;
        followDialogs();
        // Emitted last, once the step is laid out, because a handler may move on or end the tour
        // from here.
        Q_EMIT stepShown(i, m_steps[i].name);
        return;
    }
    end(Ending::Finished);
}

void CoachMarkOverlay::end(Ending ending)
{
    unwatchTarget();
    if (m_current >= 0 && m_steps[m_current].content)
        m_steps[m_current].content->hide();
    // All state is reset before the closing signal, so a handler sees a tour that is not running
    // and may start it again.
    m_running = false;
    m_waiting = false;
    m_underDialog = false;
    m_current = -1;
    m_hole = QRect();
    QPointer self(this);
    // With Qt::WA_DeleteOnClose this only schedules the deletion, so the ending signal still goes
    // out; the pointer covers a deletion that happens at once.
    close();
    if (!self)
        return;
    switch (ending) {
    case Ending::Finished:
        Q_EMIT finished();
        break;
    case Ending::Skipped:
        Q_EMIT skipped();
        break;
    case Ending::Dismissed:
        Q_EMIT dismissed();
        break;
    }
}

QWidget* CoachMarkOverlay::resolveTarget(const CoachMarkStep& step) const
{
    // A lookup takes precedence over `target` even when it returns null, in which case the step is
    // passed over.
    return step.targetLookup ? step.targetLookup() : step.target.data();
}

bool CoachMarkOverlay::canShow(const QWidget* target) const
{
    if (!target || !m_host || !target->isVisible() || target->window() != m_host->window())
        return false;
    // Compared in the host's coordinates by way of global ones, as the target may be nested at any
    // depth. Partial overlap with the host is enough.
    const QRect r(m_host->mapFromGlobal(target->mapToGlobal(QPoint(0, 0))), target->size());
    return !r.isEmpty() && r.intersects(m_host->rect());
}

void CoachMarkOverlay::watchTarget(QWidget* target)
{
    // Moves of any ancestor move the target too (a drawer sliding in, a scroll area scrolling).
    for (QWidget* w = target; w && w != m_host; w = w->parentWidget()) {
        w->installEventFilter(this);
        // Remembered one by one, because the chain of parents may have changed by the time the
        // filters come off.
        m_watched.append(w);
    }
    connect(target, &QObject::destroyed, this, [this] {
        // The QPointer already reads null when its own target is destroyed; if it points to
        // something, the tour has moved on to another target.
        if (m_running && !m_target)
            showStep(m_current + 1);
    });
}

void CoachMarkOverlay::unwatchTarget()
{
    for (const auto& w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    if (m_target)
        disconnect(m_target, &QObject::destroyed, this, nullptr);
    m_target = nullptr;
}

// Only observes: the base class's answer is returned, so the watched widgets still get their
// events.
bool CoachMarkOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_running)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_host)
            setGeometry(m_host->rect());
        relayout();
        break;
    case QEvent::Move:
    case QEvent::LayoutRequest:
        if (watched != m_host)
            relayout();
        break;
    case QEvent::Hide:
        // The target left the screen while its step was up: go on as if it had been missing.
        if (watched != m_host && m_target && !m_target->isVisible())
            QTimer::singleShot(0, this, [this] {
                // Checked again from the event loop: a target shown again by then keeps its step,
                // and the tour may have ended meanwhile.
                if (m_running && m_target && !m_target->isVisible())
                    showStep(m_current + 1);
            });
        break;
    case QEvent::DynamicPropertyChange:
        // The property change is only the notice that a dialog came or went; followDialogs() asks
        // for the actual state.
        if (watched == m_host->window()
            && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == DialogOverlay::kChangedProperty)
            QTimer::singleShot(0, this, &CoachMarkOverlay::followDialogs);
        break;
    case QEvent::ChildAdded:
        // A widget added to the window later (an opening drawer) must not cover the tutorial.
        if (watched == m_host)
            QTimer::singleShot(0, this, [this] {
                // Runs from the event loop, when the child is in place and raising goes above it;
                // the tour may have ended by then.
                if (m_running)
                    raise();
            });
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CoachMarkOverlay::relayout()
{
    if (!m_running || !m_target || !m_host || m_current < 0) {
        m_hole = QRect();
        update();
        return;
    }
    const CoachMarkStep& step = m_steps[m_current];
    const QRect target(mapFromGlobal(m_target->mapToGlobal(QPoint(0, 0))), m_target->size());
    if (step.shape == CoachMarkStep::Shape::Circle) {
        // Half the longer side, rounded up, plus the padding: 41 by 25 with padding 8 gives 21 + 8
        // = 29, a hole 58 pixels across.
        const int radius = (std::max(target.width(), target.height()) + 1) / 2 + step.padding;
        m_hole = QRect(target.center() - QPoint(radius, radius), QSize(2 * radius, 2 * radius));
    } else {
        m_hole = target.adjusted(-step.padding, -step.padding, step.padding, step.padding);
    }

    // The box: as wide as its content wants within the limit, below or above the hole, inside the window.
    const int available = std::max(0, width() - 2 * kScreenEdge);
    const int boxWidth = std::min({ m_box->sizeHint().width(), m_maxBoxWidth, available });
    // Taken after the width is settled, since wrapped text grows taller in a narrower box.
    const int boxHeight = m_box->hasHeightForWidth() ? m_box->heightForWidth(boxWidth) : m_box->sizeHint().height();
    // QRect::bottom() is the last row inside, hence the 1. With a height of 600, a bottom of 299
    // and a margin of 20, 600 - 12 - 320 leaves 268.
    const int roomBelow = height() - kScreenEdge - (m_hole.bottom() + 1 + step.margin);
    const int roomAbove = m_hole.top() - step.margin - kScreenEdge;
    bool below = true;
    switch (step.placement) {
    case CoachMarkStep::Placement::Below:
        // Moves above only if the box does not fit below and there is more room above: a box of
        // 200 with 150 below and 300 above goes above.
        below = roomBelow >= boxHeight || roomBelow >= roomAbove;
        break;
    case CoachMarkStep::Placement::Above:
        // The mirror case: below only if the box does not fit above and there is more room below.
        below = roomAbove < boxHeight && roomBelow > roomAbove;
        break;
    case CoachMarkStep::Placement::Auto:
        below = roomBelow >= roomAbove;
        break;
    }
    int y = below ? m_hole.bottom() + 1 + step.margin : m_hole.top() - step.margin - boxHeight;
    // std::clamp() needs its lower bound not to exceed the upper, which the inner max() ensures
    // when the window is too small for the box. The box then starts at the top margin and may
    // overlap the hole.
    y = std::clamp(y, kScreenEdge, std::max(kScreenEdge, height() - kScreenEdge - boxHeight));
    int x = m_hole.center().x() - boxWidth / 2;
    x = std::clamp(x, kScreenEdge, std::max(kScreenEdge, width() - kScreenEdge - boxWidth));
    m_box->setGeometry(x, y, boxWidth, boxHeight);
    update();
}

QPainterPath CoachMarkOverlay::holePath() const
{
    QPainterPath path;
    // Must come before m_steps is indexed: m_current is -1 outside a step, and the hole is empty
    // whenever it is.
    if (m_hole.isEmpty())
        return path;
    if (m_current >= 0 && m_steps[m_current].shape == CoachMarkStep::Shape::Circle)
        path.addEllipse(QRectF(m_hole));
    else
        path.addRoundedRect(QRectF(m_hole), m_steps[m_current].radius, m_steps[m_current].radius);
    return path;
}

void CoachMarkOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(QRectF(rect()));
    // An empty hole path subtracts nothing, so the whole window is dimmed.
    p.fillPath(dim.subtracted(holePath()), m_dim);
}

void CoachMarkOverlay::mousePressEvent(QMouseEvent* event)
{
    // The back button goes on to the window's back handling, as Escape does.
    if (event->button() == Qt::BackButton) {
        event->ignore();
        return;
    }
    // Tested against the painted shape, not its bounding rectangle, so a press in a dimmed corner
    // of a circle does not count.
    m_pressInHole = event->button() == Qt::LeftButton && holePath().contains(event->position());
    event->accept(); // nothing under the overlay takes clicks while the tutorial runs
}

void CoachMarkOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::BackButton) {
        event->ignore();
        return;
    }
    event->accept();
    const bool inHole = event->button() == Qt::LeftButton && holePath().contains(event->position());
    // A click needs both press and release in the hole. The flag is cleared on each such release,
    // and requestNext() comes last because its handlers may delete the overlay.
    if (std::exchange(m_pressInHole, false) && inHole)
        requestNext(true);
}

void CoachMarkOverlay::wheelEvent(QWheelEvent* event)
{
    // Accepted so that it does not travel up to the host and scroll the page underneath.
    event->accept();
}

bool CoachMarkOverlay::focusNextPrevChild(bool next)
{
    // Tab stays on the tutorial's two buttons instead of wandering into the dimmed window.
    QPushButton* other = focusWidget() == m_next ? m_skip : m_next;
    // With two buttons, forward and backward lead to the same one; if neither has the focus, Next
    // gets it.
    other->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}
