/*
 * Draws a checkable button as a text at the left and a sliding switch at the right edge. The
 * painter reads the checked state at each paint, so nothing about it is stored here. The size
 * hints and the painter share the track constants and have to change together.
 */
#include "presentation/screens/career/resume_builder/form_switch.h"

#include <QPainter>

#include "presentation/screens/career/resume_builder/form_style.h"

namespace {
constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 22;
constexpr int kHeight = 36;
}

FormSwitch::FormSwitch(const QString& text, QWidget* parent)
    : platform::PaintedButton(text, parent)
{
    setCheckable(true);
    setFont(FormStyle::text(14).font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize FormSwitch::sizeHint() const
{
    // A text 100 pixels wide asks for 160; the painter then leaves it 160 - 42 - 12 = 106, so it
    // is not elided.
    return { QFontMetrics(font()).horizontalAdvance(text()) + 16 + kTrackWidth + 4, kHeight };
}

QSize FormSwitch::minimumSizeHint() const
{
    return { kTrackWidth + 60, kHeight };
}

void FormSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - kTrackWidth - 2, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    p.setFont(font());
    p.setPen(FormStyle::textColor);
    const QRect textRect(0, 0, int(track.left()) - 12, height());
    p.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    const bool on = isChecked();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? FormStyle::accentColor : QColor(0xC4, 0xC8, 0xCD));
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const double knob = kTrackHeight - 6;
    // At width 160 the track runs from 118 to 158, and the 16-pixel knob starts at 139 when on and
    // at 121 when off.
    const double x = on ? track.right() - 3 - knob : track.left() + 3;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
    if (showsFocusRing())
        paintFocusRing(p, track.adjusted(-2, -2, 2, 2), kTrackHeight / 2.0 + 2, FormStyle::accentColor);
}
