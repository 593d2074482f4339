/*
 * Places one tab card on the screen, paints it and tells whether a point hits it or its close
 * button. The constructor folds position and scaling into one transform; painting uses it forwards
 * and the hit tests backwards, so both work with the same untransformed rectangles and stay in
 * step. The card record supplies the title and the text colours, while bar colour, screenshot and
 * shadow strength come in with each paint call.
 */
#include "presentation/screens/dashboard/pages/vle/webview_classes/scrollable_tab.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include "app/constants/app_colors.h"

namespace {

// The shadow spreads 5 pixels around the card and blurs over 5 more.
constexpr double kShadowSpread = 5;
constexpr double kShadowBlur = 5;
constexpr int kShadowRings = 5;
constexpr double kTitlePadding = 16;
constexpr double kTitlePixels = 14;

// `text` in at most two lines of `width`, the second cut with an ellipsis when it does not fit.
QStringList twoLines(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int consumed = 0;
    for (int i = 0; i < 2; ++i) {
        // The second line is created only to learn whether text is left; what is returned for it
        // is the whole remainder, cut to the width. A title that fits on the first line ends the
        // loop here.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == 0) {
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
            consumed = line.textStart() + line.textLength();
        } else {
            // What is left, on one line, elided.
            const QFontMetricsF metrics(font);
            lines << metrics.elidedText(text.mid(consumed).trimmed(), Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

}

QColor TabViewerCard::titleBarColor() const
{
    if (current)
        return AppColors::primaryColor;
    return incognito ? QColor(Qt::black) : QColor(Qt::white);
}

QColor TabViewerCard::foregroundColor() const
{
    // White at 153/255 (60 %) for the current or an incognito card, black at 138/255 (54 %) for
    // the others, whose own bar colour is white.
    return current || incognito ? QColor(255, 255, 255, 153) : QColor(0, 0, 0, 138);
}

ScrollableTab::ScrollableTab(QSizeF body, double top, double scale)
    : m_body(body)
    , m_top(top)
{
    const double w = body.width();
    const double h = body.height();
    const QTransform placed = QTransform::fromTranslate(0, top);
    // Its own scale about the top centre, then 95 % about the centre.
    const QTransform own = QTransform::fromTranslate(-w / 2, -top) * QTransform::fromScale(scale, scale)
        * QTransform::fromTranslate(w / 2, top);
    const QTransform outer = QTransform::fromTranslate(-w / 2, -(top + h / 2))
        * QTransform::fromScale(kOuterScale, kOuterScale) * QTransform::fromTranslate(w / 2, top + h / 2);
    // QTransform products apply from left to right. With a 400 x 800 body, top 100 and scale 0.5,
    // the card's corner (0, 0) goes to (0, 100), then to (100, 100), then with the outer 95 % to
    // (105, 120).
    m_transform = placed * own * outer;
}

QRectF ScrollableTab::titleBarRect() const
{
    return QRectF(0, 0, m_body.width(), kTitleBarHeight);
}

QRectF ScrollableTab::closeButtonRect() const
{
    const double gap = (kTitleBarHeight - kCloseButtonSize) / 2;
    return QRectF(m_body.width() - kCloseButtonSize - 8, gap, kCloseButtonSize, kCloseButtonSize);
}

bool ScrollableTab::contains(QPointF point) const
{
    bool invertible = false;
    const QTransform inverse = m_transform.inverted(&invertible);
    // A scale of 0 has no inverse and inverted() then returns the identity, so without the flag
    // the point would be tested unmapped.
    return invertible && cardRect().contains(inverse.map(point));
}

bool ScrollableTab::onCloseButton(QPointF point) const
{
    bool invertible = false;
    const QTransform inverse = m_transform.inverted(&invertible);
    return invertible && closeButtonRect().contains(inverse.map(point));
}

void ScrollableTab::paint(QPainter& painter, const TabViewerCard& card, const QColor& barColor,
    const QImage& screenshot, double shadowOpacity) const
{
    painter.save();
    painter.setTransform(m_transform, true);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = cardRect();
    if (shadowOpacity > 0) {
        // Rings that fade outwards over the blur, on a core that spreads the shadow.
        painter.setPen(Qt::NoPen);
        for (int ring = kShadowRings; ring >= 0; --ring) {
            // The rings run from 7.5 pixels outside the card (ring 5) to 2.5 (ring 0). They
            // overlap, so the shade deepens towards the card: at opacity 0.6 each has 0.1, and six
            // together reach about 0.47.
            const double grow = kShadowSpread + kShadowBlur * ring / kShadowRings - kShadowBlur / 2;
            QColor shade(Qt::black);
            shade.setAlphaF(float(shadowOpacity / (kShadowRings + 1)));
            painter.setBrush(shade);
            painter.drawRect(rect.adjusted(-grow, -grow, grow, grow));
        }
    }
    painter.fillRect(rect, Qt::white);

    const QRectF bar = titleBarRect();
    painter.fillRect(bar, barColor);
    const QRectF area(0, bar.bottom(), rect.width(), rect.height() - bar.height());
    if (!screenshot.isNull()) {
        painter.save();
        painter.setClipRect(area);
        // The height limit is too large to matter, so the width decides: an 800 x 1600 picture in
        // a 400 wide area becomes 400 x 800, and the clip cuts what hangs below the card.
        const QSizeF size = QSizeF(screenshot.size()).scaled(QSizeF(area.width(), 1e9), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(area.topLeft(), size), screenshot);
        painter.restore();
    }

    const QColor foreground = card.foregroundColor();
    QFont font = painter.font();
    font.setPixelSize(int(kTitlePixels));
    painter.setFont(font);
    QColor titleColour = card.current || card.incognito ? QColor(Qt::white) : QColor(Qt::black);
    painter.setPen(titleColour);
    const QRectF close = closeButtonRect();
    const double textWidth = close.left() - kTitlePadding - 4;
    const QStringList lines = twoLines(card.title, font, textWidth);
    const QFontMetricsF metrics(font);
    // Centres the block of lines in the bar: one line of height 18 starts 9 above the middle, two
    // start 18 above.
    double y = bar.center().y() - metrics.height() * lines.size() / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(kTitlePadding, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }

    // The close sign: a cross of two strokes in the middle of its square.
    QPen pen(foreground, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double arm = kCloseButtonSize * 0.23;
    const QPointF c = close.center();
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    painter.restore();
}
