/*
 * Draws one chip of the wizard's step bar as a pill with a numbered circle and a name. The state
 * set through setState() decides the colours, the weight of the name and the cursor, and
 * paintEvent() derives everything else from it on each repaint. sizeHint() and paintEvent() share
 * the same size constants, so a change of one layout must be made in both.
 */
#include "presentation/screens/career/resume_builder/step_chip.h"

#include <QPainter>
#include <QPainterPath>

#include "presentation/screens/career/resume_builder/form_style.h"

namespace {
constexpr int kHeight = 38;
constexpr int kCircle = 24;
constexpr int kPadding = 8;
constexpr int kGap = 8;

QFont nameFont(bool bold)
{
    return FormStyle::text(13.5, bold ? 700 : 500).font();
}
}

// The index counts from 0 and is used as it is in the object name, while the circle shows it plus
// one: index 0 gives "stepChip0" and the number 1.
StepChip::StepChip(int index, const QString& name, QWidget* parent)
    : platform::PaintedButton(name, parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("stepChip%1").arg(index));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // m_state is Locked already; the call is needed for the cursor that goes with it.
    setState(State::Locked);
}

void StepChip::setState(State state)
{
    m_state = state;
    setCursor(state == State::Locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    updateGeometry();
    update();
}

QSize StepChip::sizeHint() const
{
    // Room for the bold name whatever the state, so that the row does not shift.
    const int nameWidth = QFontMetrics(nameFont(true)).horizontalAdvance(text());
    // Padding, circle, gap and padding take 8 + 24 + 8 + 8 = 48, and 6 more are spare: a name 60
    // wide gives a chip 114 wide.
    return QSize(kPadding + kCircle + kGap + nameWidth + kPadding + 6, kHeight);
}

void StepChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = FormStyle::accentColor;
    QColor fill, nameColour, circleFill, numberColour;
    switch (m_state) {
    case State::Current:
        fill = accent;
        nameColour = Qt::white;
        circleFill = Qt::white;
        numberColour = accent;
        break;
    case State::Reachable:
        fill = QColor(0xE0, 0xF0, 0xED);
        nameColour = accent;
        circleFill = accent;
        numberColour = Qt::white;
        break;
    case State::Locked:
        fill = QColor(0xEE, 0xEF, 0xF1);
        nameColour = QColor(0x9A, 0xA0, 0xA6);
        circleFill = QColor(0xC4, 0xC8, 0xCD);
        numberColour = Qt::white;
        break;
    }
    // Only a reachable chip reacts to the pointer; the current and the locked one keep their fill.
    if (m_state == State::Reachable && isHovered())
        fill = fill.darker(106);
    // Half a pixel in on each side keeps the smoothed edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(pill, fill);

    // Centred vertically: at the height of 38 the circle starts at y = (38 - 24) / 2 = 7.
    const QRectF circle(kPadding, (height() - kCircle) / 2.0, kCircle, kCircle);
    p.setPen(Qt::NoPen);
    p.setBrush(circleFill);
    p.drawEllipse(circle);
    p.setFont(FormStyle::text(12, 700).font());
    p.setPen(numberColour);
    p.drawText(circle, Qt::AlignCenter, QString::number(m_index + 1));

    p.setFont(nameFont(m_state == State::Current));
    p.setPen(nameColour);
    // The name starts at x = 8 + 24 + 8 = 40 and ends 8 before the right edge.
    const QRectF name(circle.right() + kGap, 0, width() - circle.right() - kGap - kPadding, height());
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (showsFocusRing())
        paintFocusRing(p, box, box.height() / 2, accent);
}
