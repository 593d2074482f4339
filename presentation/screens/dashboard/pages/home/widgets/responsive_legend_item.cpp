/*
 * Draws one legend entry: a coloured bar with a label and a value, either beside a tall bar or
 * below a short one. The same style, gap and bar size helpers feed both sizeHint and paintEvent,
 * so the requested size matches what is drawn. Painting adapts to the space really given,
 * shortening the tall bar and shrinking the label where needed.
 */
#include "presentation/screens/dashboard/pages/home/widgets/responsive_legend_item.h"

#include <QPainter>

#include "platform/ui/screen_util.h"
#include "presentation/widgets/custom_text_widget.h"

namespace {
const QColor kNearBlack = QColor::fromRgba(0xFF212121);

platform::TextStyle labelStyle(bool compact)
{
    return CustomTextWidget::bodyTextBold(kNearBlack, compact ? 10 : 12);
}

platform::TextStyle valueStyle(const QColor& color, bool compact)
{
    return CustomTextWidget::bodyTextBold(color, compact ? 12 : 14);
}

double gap(bool compact)
{
    return platform::ScreenUtil::w(compact ? 4 : 6);
}
}

ResponsiveLegendItem::ResponsiveLegendItem(const LegendData& data, bool compact, bool tallBar, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
    , m_compact(compact)
    , m_tallBar(tallBar)
{
    setObjectName(QStringLiteral("legendItem"));
    setAccessibleName(data.label);
}

void ResponsiveLegendItem::setData(const LegendData& data)
{
    m_data = data;
    setAccessibleName(data.label);
    update();
}

void ResponsiveLegendItem::setCompact(bool compact, bool tallBar)
{
    m_compact = compact;
    m_tallBar = tallBar;
    // Both flags change the size hint, so the layout has to ask again; update() alone would
    // repaint at the old size.
    updateGeometry();
    update();
}

QSizeF ResponsiveLegendItem::barSize() const
{
    using platform::ScreenUtil;
    // Sizes are in scaled screen units, width by ScreenUtil::w and height by ScreenUtil::h, so the
    // bar's proportions can vary with the screen.
    return m_tallBar ? QSizeF(ScreenUtil::w(8), ScreenUtil::h(70)) : QSizeF(ScreenUtil::w(24), ScreenUtil::h(8));
}

QSize ResponsiveLegendItem::sizeHint() const
{
    const QFontMetrics label(labelStyle(m_compact).font());
    const QFontMetrics value(valueStyle(m_data.color, m_compact).font());
    const QSizeF bar = barSize();
    // Label and value are stacked, so the wider of the two sets the text width and their heights
    // add up.
    const int textWidth = qMax(label.horizontalAdvance(m_data.label), value.horizontalAdvance(valueText()));
    const int textHeight = label.height() + value.height();
    // Beside a tall bar the widths add up and the larger height counts; with a short bar it is the
    // other way round.
    if (m_tallBar)
        return { int(bar.width() + gap(m_compact) + textWidth), int(qMax(bar.height(), double(textHeight))) };
    return { int(qMax(bar.width(), double(textWidth))), int(bar.height() + gap(m_compact) + textHeight) };
}

QSize ResponsiveLegendItem::minimumSizeHint() const
{
    // Lets a layout squeeze the entry below its hint; paintEvent then copes with the narrower
    // space.
    return { 0, 0 };
}

void ResponsiveLegendItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF bar = barSize();
    const double space = gap(m_compact);
    const QFont valueFont = valueStyle(m_data.color, m_compact).font();
    QFont labelFont = labelStyle(m_compact).font();
    const QFontMetricsF valueMetrics(valueFont);

    QRectF barRect;
    QRectF textArea;
    if (m_tallBar) {
        // A bar of 70 pixels in a widget 50 high is cut to 50 and starts at the top; in one 90
        // high it keeps 70 and starts at 10.
        const double barHeight = qMin(bar.height(), double(height()));
        barRect = QRectF(0, (height() - barHeight) / 2, bar.width(), barHeight);
        textArea = QRectF(bar.width() + space, 0, qMax(0.0, width() - bar.width() - space), height());
    } else {
        // The short bar heads the entry, the texts below it, all centred.
        const double textHeight = QFontMetricsF(labelFont).height() + valueMetrics.height();
        // When the contents are taller than the widget, they start at the top edge and not above
        // it, so the bar stays in view.
        const double top = qMax(0.0, (height() - bar.height() - space - textHeight) / 2);
        barRect = QRectF((width() - bar.width()) / 2, top, bar.width(), bar.height());
        textArea = QRectF(0, top + bar.height() + space, width(), textHeight);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_data.color);
    // Half the shorter side gives fully round ends: a bar of 24 by 8 gets a radius of 4.
    const double radius = qMin(barRect.width(), barRect.height()) / 2;
    p.drawRoundedRect(barRect, radius, radius);

    // The label shrinks until it fits its space; it never grows.
    QFontMetricsF labelMetrics(labelFont);
    const double advance = labelMetrics.horizontalAdvance(m_data.label);
    if (advance > textArea.width() && advance > 0) {
        // Scales by available over needed width: a 12-pixel font with an advance of 80 in a space
        // of 60 becomes 9. The floor of 1 matters because Qt rejects a pixel size of 0. This
        // relies on the font being sized in pixels, as pixelSize() is -1 for one sized in points.
        labelFont.setPixelSize(qMax(1, int(labelFont.pixelSize() * textArea.width() / advance)));
        labelMetrics = QFontMetricsF(labelFont);
    }
    const Qt::Alignment align = (m_tallBar ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    // Measured after the shrinking, so the value moves up to a smaller label and the pair stays
    // centred in the text area.
    const double block = labelMetrics.height() + valueMetrics.height();
    const double top = textArea.top() + (textArea.height() - block) / 2;
    p.setFont(labelFont);
    p.setPen(kNearBlack);
    p.drawText(QRectF(textArea.left(), top, textArea.width(), labelMetrics.height()), align, m_data.label);
    p.setFont(valueFont);
    p.setPen(m_data.color);
    p.drawText(QRectF(textArea.left(), top + labelMetrics.height(), textArea.width(), valueMetrics.height()), align,
        valueText());
}
