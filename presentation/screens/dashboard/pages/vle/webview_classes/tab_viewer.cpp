/*
 * Keeps the cards, their tops and a look for each tab in step and paints the stack from them.
 * Drags, the wheel and flings shift the tops through the geometry, while the keys lay the stack
 * out anew around a chosen card. The selection and the looks go by the tab's identity, not its
 * index, so they survive other tabs coming and going. The tops are mere placeholders until
 * initialize() or selectCard() has run. Picking and closing are only signalled; the list of cards
 * changes in setCards() alone.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/tab_viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <chrono>

#include "app/constants/app_colors.h"
#include "platform/time/clock.h"
#include "platform/ui/focus_traversal.h"
#include "platform/ui/navigator.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kColourAnimationMs = 200;
// Only the last moves of a drag give its speed: an earlier pause must not slow the fling down.
constexpr double kSpeedWindowMs = 100;
// One notch of a mouse wheel moves the stack as far as a short drag.
constexpr double kWheelStep = 40;
// The selected card's ring: this far outside the card, in the app's blue, on the white around it.
constexpr double kRingGap = 4;
constexpr double kRingWidth = 3;

}

TabViewer::TabViewer(int currentIndex, QWidget* parent)
    : TabViewer(currentIndex, platform::Clock::system(), parent)
{ }

TabViewer::TabViewer(int currentIndex, platform::Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_currentIndex(currentIndex)
{
    setObjectName(u"tabViewer"_s);
    // paintEvent() fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"Tabs"_s);
    // The arrows move between the cards, not to the controls around the stack.
    platform::ReadingOrderFocus::keepArrowKeys(this);
    m_geometry.focusedIndex = qMax(0, currentIndex);
}

TabViewer::~TabViewer() = default;

void TabViewer::setCards(QList<TabViewerCard> cards)
{
    const int before = int(m_cards.size());
    const int after = int(cards.size());
    // Read before the list is replaced, since it tells where the selected card stood.
    const int selected = selectedIndex();
    m_cards = std::move(cards);
    // The selection stays with its tab; when that went, with the card that took its place. Until a
    // card is selected, the current tab's is.
    const bool stillThere = std::any_of(
        m_cards.begin(), m_cards.end(), [this](const TabViewerCard& c) { return c.identity == m_selected; });
    // With A, B, C and B selected, closing B leaves index 1, now C. With C selected, closing C
    // clamps 2 to 1, which is B.
    if (!m_selected.isNull() && !stillThere)
        m_selected = m_cards.isEmpty() ? QUuid() : m_cards.at(std::clamp(selected, 0, after - 1)).identity;
    if (!m_initialised) {
        // The height may not be final before the first layout, so the zeros only give each card an
        // entry.
        m_geometry.cardTops = QList<double>(after, 0.0);
    } else if (after < before) {
        stopFling();
        m_geometry.dropCards(after);
    } else {
        // With an equal count nothing is added, and the tops and a running fling stay as they are.
        for (int i = before; i < after; ++i)
            m_geometry.addCard(height());
    }
    // Forget the looks of tabs that went.
    for (auto it = m_looks.begin(); it != m_looks.end();) {
        const QUuid id = it.key();
        const bool kept
            = std::any_of(m_cards.begin(), m_cards.end(), [&id](const TabViewerCard& c) { return c.identity == id; });
        if (kept) {
            ++it;
        } else {
            // The animation is a child of the viewer and would otherwise run on until the viewer
            // itself goes.
            delete it->animation;
            it = m_looks.erase(it);
        }
    }
    for (const TabViewerCard& card : std::as_const(m_cards)) {
        CardLook& look = lookOf(card);
        const QColor target = card.titleBarColor();
        // Compares with the colour an animation is heading for, not the one of the moment, so
        // another call during the fade does not start it again. A finished animation is kept, and
        // its end value is then the colour shown.
        const QColor shown = look.animation ? look.animation->endValue().value<QColor>() : look.barColor;
        if (shown == target)
            continue;
        // Without a fade the colour is set at once. The old animation must go as well, or its end
        // value would be taken for the shown colour on the next call.
        if (!platform::Navigator::animationsEnabled() || !isVisible()) {
            delete look.animation;
            look.animation = nullptr;
            look.barColor = target;
            continue;
        }
        if (!look.animation) {
            look.animation = new QVariantAnimation(this);
            look.animation->setDuration(kColourAnimationMs);
            // The lambda looks the entry up by identity at each step, because a reference into the
            // hash would not survive other looks being inserted or erased.
            const QUuid id = card.identity;
            connect(look.animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& value) {
                if (auto it = m_looks.find(id); it != m_looks.end())
                    it->barColor = value.value<QColor>();
                update();
            });
        }
        look.animation->stop();
        // Starting from the colour of the moment lets a change of target in mid-fade turn round
        // without a jump.
        look.animation->setStartValue(look.barColor);
        look.animation->setEndValue(target);
        look.animation->start();
    }
    update();
}

// Finds the card's look or makes one, already in its target colour so that a new card does not
// fade in, and renews the picture when the JPEG differs. The reference holds only until m_looks is
// next inserted into or erased from.
TabViewer::CardLook& TabViewer::lookOf(const TabViewerCard& card)
{
    auto it = m_looks.find(card.identity);
    if (it == m_looks.end()) {
        CardLook look;
        look.barColor = card.titleBarColor();
        it = m_looks.insert(card.identity, look);
    }
    const QByteArray source = card.screenshot.value_or(QByteArray());
    if (source != it->source) {
        // Decoded once per picture: the fling repaints many times a second.
        it->source = source;
        it->picture = source.isEmpty() ? QImage() : QImage::fromData(source, "JPG");
    }
    return *it;
}

void TabViewer::initialize()
{
    m_geometry.initialize(int(m_cards.size()), m_currentIndex, height());
    m_initialised = true;
    update();
}

void TabViewer::updatePositions(double dy)
{
    stopFling();
    m_geometry.updatePositions(dy, height());
    update();
}

void TabViewer::fling(double pixelsPerSecond)
{
    stopFling();
    m_fling = TabViewerFling::fromSpeed(pixelsPerSecond);
    if (m_fling.running() && !m_cards.isEmpty())
        scheduleFlingTick();
}

void TabViewer::scheduleFlingTick()
{
    m_flingTimer = m_clock.callAfter(std::chrono::milliseconds(TabViewerFling::kTickMs), [this] { flingTick(); });
}

void TabViewer::flingTick()
{
    // Moves the geometry directly, as updatePositions() would stop the fling it is part of.
    const bool goOn = m_fling.advance(m_geometry, height());
    update();
    // Each step schedules the next one. At the end the handle is reset, because isFlinging() goes
    // by it.
    if (goOn)
        scheduleFlingTick();
    else
        m_flingTimer.reset();
}

void TabViewer::stopFling()
{
    m_flingTimer.reset();
}

ScrollableTab TabViewer::scrollableTab(int index) const
{
    // An index without a top reads as 0 here.
    const double top = m_geometry.cardTops.value(index);
    return ScrollableTab(QSizeF(size()), top, TabViewerGeometry::scaleFor(top));
}

int TabViewer::selectedIndex() const
{
    if (m_cards.isEmpty())
        return -1;
    for (int i = 0; i < m_cards.size(); ++i)
        if (m_cards.at(i).identity == m_selected)
            return i;
    // Reached when no card is selected yet. A current index of -1 gives the first card, one past
    // the end the last.
    return std::clamp(m_currentIndex, 0, int(m_cards.size()) - 1);
}

void TabViewer::selectCard(int index)
{
    if (m_cards.isEmpty())
        return;
    // The arrows ask for one step beyond at either end: with three cards, Down on card 2 asks for
    // 3 and stays at 2.
    index = std::clamp(index, 0, int(m_cards.size()) - 1);
    m_selected = m_cards.at(index).identity;
    stopFling();
    m_geometry.initialize(int(m_cards.size()), index, height());
    // Counts as the first layout, so a later showEvent() does not lay the stack back at the
    // current tab.
    m_initialised = true;
    update();
}

int TabViewer::cardAt(QPointF point) const
{
    // A card is as tall as the widget and may hang out below it, and a release can come from
    // outside, so such points are turned away first.
    if (!rect().contains(point.toPoint()))
        return -1;
    // Backwards, because later cards are painted over earlier ones.
    for (int i = int(m_cards.size()) - 1; i >= 0; --i)
        if (scrollableTab(i).contains(point))
            return i;
    return -1;
}

double TabViewer::dragSpeed(const QList<QPointF>& samples)
{
    if (samples.size() < 2)
        return 0;
    // In a sample x is the time and y the position. For (0, 100), (150, 100), (200, 160) the walk
    // back stops before the first, 200 ms old, and gives 60 pixels in 50 ms, so 1200 a second; the
    // pause would have made it 300.
    const QPointF last = samples.last();
    QPointF first = last;
    for (auto it = samples.rbegin(); it != samples.rend() && last.x() - it->x() <= kSpeedWindowMs; ++it)
        first = *it;
    const double ms = last.x() - first.x();
    // A single sample in the window, or several with the same time, gives 0 and not a division by
    // zero.
    return ms > 0 ? (last.y() - first.y()) * 1000.0 / ms : 0;
}

void TabViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int selected = hasFocus() ? selectedIndex() : -1;
    for (int i = 0; i < m_cards.size(); ++i) {
        const TabViewerCard& card = m_cards.at(i);
        CardLook& look = lookOf(card);
        const ScrollableTab tab = scrollableTab(i);
        tab.paint(painter, card, look.barColor, look.picture, m_geometry.shadowOpacity(i));
        if (i != selected)
            continue;
        // Under the cards that lie over it, as the card itself is.
        painter.save();
        painter.setTransform(tab.transform(), true);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::primaryColor, kRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so half its width is added: 4 + 3 / 2 = 5.5 leaves a gap
        // of 4 between card and ring, in the card's own coordinates.
        const double out = kRingGap + kRingWidth / 2;
        painter.drawRoundedRect(tab.cardRect().adjusted(-out, -out, out, out), out, out);
        painter.restore();
    }
}

void TabViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position();
    m_lastY = m_pressPos.y();
    m_dragging = false;
    m_pressedCard = cardAt(m_pressPos);
    if (m_pressedCard >= 0)
        m_selected = m_cards.at(m_pressedCard).identity;
    m_pressedClose = m_pressedCard >= 0 && scrollableTab(m_pressedCard).onCloseButton(m_pressPos);
    m_dragSamples = { QPointF(double(event->timestamp()), m_lastY) };
    event->accept();
}

void TabViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pos = event->position();
    // Below the drag distance the press may still become a tap. m_lastY stays at the press until
    // then, so the first move that counts covers the whole way: from 200 to 212 it shifts the
    // stack by 12.
    if (!m_dragging && qAbs(pos.y() - m_pressPos.y()) < QApplication::startDragDistance())
        return;
    m_dragging = true;
    updatePositions(pos.y() - m_lastY);
    m_lastY = pos.y();
    m_dragSamples.append(QPointF(double(event->timestamp()), pos.y()));
    // Drops samples too old for dragSpeed() to use, so a long drag does not grow the list.
    while (m_dragSamples.size() > 2 && m_dragSamples.last().x() - m_dragSamples.first().x() > kSpeedWindowMs)
        m_dragSamples.removeFirst();
}

void TabViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    if (m_dragging) {
        m_dragging = false;
        // The release counts as a sample: after a rest longer than the window it is the only one
        // inside, and the speed is 0.
        m_dragSamples.append(QPointF(double(event->timestamp()), pos.y()));
        fling(dragSpeed(m_dragSamples));
        return;
    }
    // The release must hit the card that was pressed. A press on the close sign that slides off it
    // onto the card neither closes nor picks the tab.
    const int card = cardAt(pos);
    if (card < 0 || card != m_pressedCard)
        return;
    // Signals last: the receiver may close the switcher, and this widget with it.
    if (m_pressedClose && scrollableTab(card).onCloseButton(pos))
        Q_EMIT closeRequested(card);
    else if (!m_pressedClose)
        Q_EMIT tapped(card);
}

void TabViewer::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch. Finer devices send less: 30 is a quarter of a notch and moves
    // the stack by 10.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        updatePositions(notches * kWheelStep);
    event->accept();
}

void TabViewer::keyPressEvent(QKeyEvent* event)
{
    const int selected = selectedIndex();
    // Keys of the number pad carry the keypad modifier and count as plain ones. With another
    // modifier the key is passed on.
    if (selected < 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        selectCard(selected - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        selectCard(selected + 1);
        break;
    case Qt::Key_Home:
        selectCard(0);
        break;
    case Qt::Key_End:
        selectCard(int(m_cards.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Last: the receiver closes the switcher.
        Q_EMIT tapped(selected);
        break;
    case Qt::Key_Delete: {
        // The receiver may delete this widget while it handles the signal, so members are touched
        // afterwards only if the guard still holds.
        QPointer self(this);
        Q_EMIT closeRequested(selected);
        // The card that took the closed one's place is laid open.
        if (self && !m_cards.isEmpty())
            selectCard(selectedIndex());
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TabViewer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update(); // the ring
}

void TabViewer::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TabViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows keep the stack as it was left.
    if (!m_initialised)
        initialize();
}

void TabViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A card resting at the foot stays at the foot of the new size.
    if (m_initialised && event->oldSize().height() > 0) {
        // The old height is needed to tell which cards were resting at the foot; the others keep
        // their tops.
        const int n = m_geometry.count();
        for (int i = 0; i < n; ++i) {
            double& top = m_geometry.cardTops[i];
            if (qFuzzyCompare(top, TabViewerGeometry::bottomRest(i, n, event->oldSize().height())))
                top = TabViewerGeometry::bottomRest(i, n, height());
        }
    }
}
