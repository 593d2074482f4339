/*
 * Shows a line of text whole by scaling the painter, not the font. The size hints therefore stay
 * those of the full-size line, and they change only with the text or the font, which is when the
 * layout is told.
 */
#include "platform/widgets/fitted_label.h"

#include <QEvent>
#include <QPainter>

namespace platform {

FittedLabel::FittedLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

// A line of 200 pixels in a widget of 150 gives 0.75. Empty text has no width and gives 1, which
// also avoids dividing by zero.
double FittedLabel::scale() const
{
    const int natural = fontMetrics().horizontalAdvance(m_text);
    return natural > width() && natural > 0 ? double(width()) / natural : 1.0;
}

QSize FittedLabel::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_text), fontMetrics().height());
}

// The width of 0 lets a layout squeeze the label below its line, which is when scaling sets in.
QSize FittedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void FittedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const double s = scale();
    const QSizeF natural = QSizeF(sizeHint());
    // The offset is in widget pixels, so it has to come before the scaling.
    p.translate((width() - natural.width() * s) / 2, (height() - natural.height() * s) / 2);
    p.scale(s, s);
    p.drawText(QRectF(QPointF(0, 0), natural), Qt::AlignCenter, m_text);
}

void FittedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

}
