/*
 * A clickable card whose marked look fades in and out. One number, m_mark from 0 to 1, drives the
 * border width, the border colour and the glow: the animation changes it and asks for a repaint,
 * and paintEvent() reads it. Mouse and keyboard handlers keep the pressed, hovered and focus flags
 * and end in the same clicked() signal. The card does not mark itself on a click; that is left to
 * a call of setMarked().
 */
#include "presentation/screens/career/tappable_card.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "platform/widgets/painted_button.h"
#include "presentation/screens/career/career_colors.h"

TappableCard::TappableCard(QWidget* parent, int radius)
    : QWidget(parent)
    , m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Room for the shadow around the card.
    setContentsMargins(4, 4, 4, 4);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_mark = value.toDouble();
        update();
    });
}

// isMarked() gives the new value at once, while the drawn look may still be on its way. Setting
// the present value again does nothing and leaves a running animation alone.
void TappableCard::setMarked(bool marked, bool animate)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    m_animation->stop();
    if (!animate || qEnvironmentVariableIsSet("VELMORA_NO_ANIMATIONS")) {
        m_mark = marked ? 1 : 0;
        update();
        return;
    }
    // Starts from the look of the moment, not from an end: unmarking a card that has reached 0.4
    // runs from 0.4 to 0, without a jump.
    m_animation->setStartValue(m_mark);
    m_animation->setEndValue(marked ? 1.0 : 0.0);
    m_animation->start();
}

double TappableCard::borderWidth() const
{
    return 1 + m_mark;
}

// Mixes each colour channel by m_mark: from 200 to 100 at 0.25 gives 175.
QColor TappableCard::borderColor() const
{
    const QColor from = CareerColors::border;
    const QColor to = CareerColors::teal;
    auto mix = [this](int a, int b) { return int(std::lround(a + (b - a) * m_mark)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

void TappableCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The same 4 as the contents margins. It leaves space for the glow, whose outermost outline
    // lies 4 outside the card.
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (m_mark > 0) {
        // A soft teal glow: a few widening rounded outlines, fading out.
        for (int i = 4; i >= 1; --i) {
            QColor glow = CareerColors::teal;
            // The outer outline is the faintest: when fully marked, i = 4 gives 0.05 and i = 1
            // gives 0.2. The factor m_mark fades them with the border.
            glow.setAlphaF(0.05 * m_mark * (5 - i));
            p.setPen(QPen(glow, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card.adjusted(-i, -i, i, i), m_radius + i, m_radius + i);
        }
    }
    const double border = borderWidth();
    p.setPen(QPen(borderColor(), border));
    p.setBrush(m_pressed ? QColor(0xF6, 0xF7, 0xF8) : (m_hovered ? QColor(0xFB, 0xFB, 0xFC) : QColor(Qt::white)));
    p.drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), m_radius, m_radius);
    if (hasFocus() && m_keyboardFocus)
        platform::PaintedButton::paintFocusRing(p, card, m_radius, CareerColors::teal);
}

// Remembers whether Tab brought the focus here, so a mouse click gives the card focus without
// drawing the ring.
void TappableCard::focusInEvent(QFocusEvent* event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
}

void TappableCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

// A click needs a left press that began on the card and a release inside it; dragging off cancels.
// The flag is cleared before the signal, so handlers find the card no longer pressed.
void TappableCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Space, Return and Enter act as a click and stop here; other keys go on to QWidget.
void TappableCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TappableCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}
