/*
 * Paints two labelled circles and the line between them, with no child widgets. The reviewed flag
 * is fixed at construction and picks the second step's colour and icon. The widget's own font
 * carries the label style: applyStyles sets it, sizeHint measures it and paintEvent draws with it.
 */
#include "presentation/screens/dashboard/pages/answer_review/widgets/review_progress_line.h"

#include <QEvent>
#include <QPainter>

#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/material_icons.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;
using platform::MaterialColors::blue;
using platform::MaterialColors::grey;

namespace {

constexpr int kCircle = 32;
constexpr int kLineWidth = 3;
constexpr int kGap = 6; // between a circle and its label

}

ReviewProgressLine::ReviewProgressLine(bool reviewed, QWidget* parent)
    : QWidget(parent)
    , m_reviewed(reviewed)
{
    setObjectName(u"reviewProgressLine"_s);
    setAccessibleName(reviewed ? u"Submitted, reviewed"_s : u"Submitted, waiting for the review"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyStyles();
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &ReviewProgressLine::applyStyles);
}

void ReviewProgressLine::applyStyles()
{
    setFont(CustomTextWidget::bodyTextBold(Qt::black, 8).font());
    // The height hint depends on the font, so the layout has to ask for it again.
    updateGeometry();
}

QSize ReviewProgressLine::sizeHint() const
{
    // These heights follow paintEvent from top to bottom: 16 above the circle, the circle, the
    // gap, one line of text and 8 below. A font 14 high gives 76. Change them together.
    return QSize(320, 16 + kCircle + kGap + fontMetrics().height() + 8);
}

void ReviewProgressLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void ReviewProgressLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two steps stand a third of the width from either side.
    const qreal top = 16;
    // At a width of 300 the centres are at 100 and 200, both at a height of 32.
    const QPointF first(width() / 3.0, top + kCircle / 2.0);
    const QPointF second(width() * 2 / 3.0, first.y());
    const QColor done = blue.shade(700);
    const QColor waiting = grey.shade(400);
    const QColor secondColour = m_reviewed ? done : waiting;

    p.setPen(QPen(secondColour, kLineWidth, Qt::SolidLine, Qt::RoundCap));
    // The line stops 6 short of each circle's edge, 22 from its centre: at a width of 300 it runs
    // from 122 to 178.
    p.drawLine(first + QPointF(kCircle / 2.0 + 6, 0), second - QPointF(kCircle / 2.0 + 6, 0));

    const auto step = [&](const QPointF& centre, const QColor& colour, char16_t icon, const QString& label) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(centre, kCircle / 2.0, kCircle / 2.0);
        const QRectF circle(centre.x() - kCircle / 2.0, centre.y() - kCircle / 2.0, kCircle, kCircle);
        platform::MaterialIcons::paint(p, circle, icon, kCircle * 0.6, Qt::white);
        p.setFont(font());
        // The step's colour also tells its state: the waiting colour gets the paler label.
        p.setPen(colour == waiting ? grey.shade(600) : grey.shade(900));
        const QRectF text(centre.x() - 100, circle.bottom() + kGap, 200, fontMetrics().height());
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, label);
    };
    step(first, done, platform::MaterialIcons::check, u"Submitted"_s);
    step(second, secondColour, m_reviewed ? platform::MaterialIcons::check : platform::MaterialIcons::accessTime,
        u"Reviewed"_s);
}
