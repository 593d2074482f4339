/*
 * Tracks pointer and focus state for buttons that draw themselves, leaving clicks and key
 * activation to QAbstractButton. The focus, mouse and key handlers keep one flag that says whether
 * the keyboard was used last, and showsFocusRing() combines it with the real focus. A subclass is
 * expected to ask isHovered() and showsFocusRing() while painting and to draw the ring with
 * paintFocusRing().
 */
#include "platform/widgets/painted_button.h"

#include <QFocusEvent>
#include <QPainter>

namespace platform {

PaintedButton::PaintedButton(const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

bool PaintedButton::isHovered() const
{
    return isEnabled() && underMouse();
}

bool PaintedButton::showsFocusRing() const
{
    // The flag is not cleared when the focus leaves, so it counts only together with hasFocus().
    return hasFocus() && m_keyboardFocus;
}

void PaintedButton::paintFocusRing(QPainter& painter, const QRectF& shape, qreal radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel pen reaches 1 pixel to either side of its path, so the path is inset by 1 to
    // keep the ring inside the shape. A radius of 8 becomes 7 on the path, and 8 again at the
    // outer edge.
    painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), qMax(0.0, radius - 1), qMax(0.0, radius - 1));
    painter.restore();
}

void PaintedButton::focusInEvent(QFocusEvent* event)
{
    // A window coming back to the front keeps what the focus was: only a new focus says how it
    // came. Focus given by the program (a page that opens) shows no ring until a key is pressed.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyboardFocus
            = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PaintedButton::mousePressEvent(QMouseEvent* event)
{
    // Pressing a button that already has the focus brings no focus-in event, so the flag has to be
    // cleared here too.
    m_keyboardFocus = false;
    QAbstractButton::mousePressEvent(event);
}

void PaintedButton::keyPressEvent(QKeyEvent* event)
{
    if (!m_keyboardFocus) {
        m_keyboardFocus = true;
        update();
    }
    QAbstractButton::keyPressEvent(event);
}

void PaintedButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void PaintedButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void PaintedButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}

}
