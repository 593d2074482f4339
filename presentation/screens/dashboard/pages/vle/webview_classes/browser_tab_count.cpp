/*
 * Draws a number in a rounded box and sizes itself to fit it. The button's text holds the number,
 * and both the size hint and the painting measure that text in the font from countFont, so the two
 * must use the same sums. Changes of count, margins, font or screen metrics ask the layout for a
 * new size.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/browser_tab_count.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBorder = 2;
constexpr int kRadius = 5;
constexpr int kMinimumBoxWidth = 25;
constexpr int kInnerPadding = 4;
// Three fifths of the smallest box (25 pixels) high: a digit a person reads at a glance.
constexpr int kReadablePixelSize = 15;

}

BrowserTabCount::BrowserTabCount(double textSize, QMargins margins, QWidget* parent)
    : QAbstractButton(parent)
    , m_textSize(textSize)
    , m_margins(margins)
{
    setObjectName(u"browserTabCount"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Matches the initial count of 0, for which setCount would return early and leave the text
    // empty.
    setText(u"0"_s);
    setAccessibleName(u"Tabs"_s);
    // The width stays at the hint, while the height takes what the toolbar gives.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, [this] { updateGeometry(); });
}

void BrowserTabCount::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    // Before updateGeometry, since sizeHint measures this text.
    setText(QString::number(count));
    updateGeometry();
    update();
}

void BrowserTabCount::setMargins(QMargins margins)
{
    if (m_margins == margins)
        return;
    m_margins = margins;
    updateGeometry();
    update();
}

QFont BrowserTabCount::countFont() const
{
    QFont f = platform::TextStyle { {}, 700, m_textSize, Qt::black }.font();
    // The app's small text scale would leave the number a speck in its box: it fills the box's
    // smallest size, whatever the scale.
    if (QFontInfo(f).pixelSize() < kReadablePixelSize)
        f.setPixelSize(kReadablePixelSize);
    return f;
}

QSize BrowserTabCount::sizeHint() const
{
    const QFontMetrics metrics(countFont());
    // Border and padding take 2 * (2 + 4) = 12 pixels, so a number up to 13 wide keeps the box at
    // 25; one of 20 widens it to 32.
    const int boxWidth = qMax(kMinimumBoxWidth, metrics.horizontalAdvance(text()) + 2 * (kBorder + kInnerPadding));
    const int boxHeight = metrics.height() + 2 * kBorder;
    return QSize(boxWidth + m_margins.left() + m_margins.right(), boxHeight + m_margins.top() + m_margins.bottom());
}

void BrowserTabCount::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = countFont();
    const QFontMetrics metrics(font);
    const int boxWidth = qMax(kMinimumBoxWidth, metrics.horizontalAdvance(text()) + 2 * (kBorder + kInnerPadding));
    const QRect space = rect().marginsRemoved(m_margins);
    // As high as the space the margins leave, at least as high as the number.
    const int boxHeight = qMax(space.height(), metrics.height() + 2 * kBorder);
    // The half pixel makes up for the whole-number centre: 35 rows from 0 have centre 17, and 17 -
    // 17.5 + 0.5 puts the top at 0.
    const QRectF box(space.left(), space.center().y() - boxHeight / 2.0 + 0.5, boxWidth, boxHeight);
    if (hasFocus() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, hasFocus() ? 30 : 15));
        // The halo reaches 3 pixels past the box, into the margins; focus shows darker than hover.
        p.drawRoundedRect(box.adjusted(-3, -3, 3, 3), kRadius + 2, kRadius + 2);
    }
    QPen pen(Qt::black, kBorder);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double half = kBorder / 2.0;
    // A pen straddles its outline, so insetting by half its width keeps the border inside the box.
    p.drawRoundedRect(box.adjusted(half, half, -half, -half), kRadius, kRadius);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text());
}

void BrowserTabCount::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
