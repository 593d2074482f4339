/*
 * Shows attendance as a doughnut with a summary number in its centre. setRecord turns the record
 * into slices for the chart and into the centre value; the disc holds no data of its own and asks
 * its owner for the text each time it paints. Chart and disc are sibling children placed by hand
 * in resizeEvent, with the disc kept on top.
 */
#include "presentation/screens/dashboard/pages/home/widgets/responsive_bar_chart.h"

#include <QPainter>

#include <cmath>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/doughnut_chart.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

// The white disc in the ring's hole, with the number and the caption.
class ResponsiveBarChart::CentreDisc final : public QWidget {
public:
    explicit CentreDisc(ResponsiveBarChart* chart)
        : QWidget(chart)
        , m_owner(chart)
    {
        // Mouse events over the disc go to the chart beneath, as if the disc were not there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double shadow = 3;
        const QRectF disc = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
        // Three faint ellipses, largest first and shifted one pixel down, form the shadow. They
        // overlap, so the shade deepens towards the disc.
        for (int i = 3; i > 0; --i) {
            p.setBrush(QColor(0, 0, 0, 10));
            p.drawEllipse(disc.adjusted(-i, -i + 1, i, i + 1));
        }
        p.setBrush(Qt::white);
        p.drawEllipse(disc);

        // Decided by the width of the whole chart, not of the disc: at 121 pixels the caption
        // shows, at 120 the number stands alone and smaller.
        const bool caption = m_owner->showsCaption();
        const platform::TextStyle number = CustomTextWidget::bodyTextBold(Qt::black, caption ? 20 : 16);
        const QFont numberFont = number.font();
        const QFontMetricsF numberMetrics(numberFont);
        QFont captionFont = CustomTextWidget::bodyTextMedium(AppColors::grayColor, 9).font();
        const QFontMetricsF captionMetrics(captionFont);
        // Number and caption are centred as one block; without the caption its height counts as 0
        // and the number sits in the middle.
        const double total = numberMetrics.height() + (caption ? captionMetrics.height() : 0);
        double top = disc.center().y() - total / 2;
        p.setFont(numberFont);
        p.setPen(Qt::black);
        p.drawText(
            QRectF(disc.left(), top, disc.width(), numberMetrics.height()), Qt::AlignCenter, m_owner->centreText());
        if (caption) {
            top += numberMetrics.height();
            p.setFont(captionFont);
            p.setPen(AppColors::grayColor);
            p.drawText(QRectF(disc.left(), top, disc.width(), captionMetrics.height()), Qt::AlignCenter, captionText);
        }
    }

private:
    ResponsiveBarChart* m_owner;
};

ResponsiveBarChart::ResponsiveBarChart(const std::optional<DashboardModel>& record, QWidget* parent)
    : QWidget(parent)
    , m_chart(new platform::DoughnutChart(this))
{
    setObjectName(u"responsiveBarChart"_s);
    m_chart->setObjectName(u"attendanceDoughnut"_s);
    m_chart->setRadii(0.9, 0.6);
    m_chart->setStartAngle(0);
    // The disc has to exist before setRecord runs, which calls update() on it.
    m_disc = new CentreDisc(this);
    setRecord(record);
}

void ResponsiveBarChart::setRecord(const std::optional<DashboardModel>& record)
{
    // Four entries come back even without a record, so the fixed indexes 0 (Present) and 2
    // (Excused) below need no size check. With 84.7 and 5.6 the sum 90.3 is cut to 90; the bounds
    // keep the conversion to int in range.
    const QList<ResponsiveChartData> parts = ResponsiveChartData::fromRecord(record);
    QList<platform::DoughnutChart::Slice> slices;
    for (const ResponsiveChartData& d : parts)
        slices.append({ d.value, d.color });
    m_chart->setSlices(slices);
    // Present and excused classes count as attended.
    m_centreValue = int(std::trunc(qBound(-1e9, parts[0].value + parts[2].value, 1e9)));
    m_disc->update();
}

QString ResponsiveBarChart::centreText() const
{
    return QString::number(m_centreValue) + u'%';
}

void ResponsiveBarChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The square takes 90% of the shorter side: in a 300 by 200 widget it is 180 wide, at x 60 and
    // y 10.
    const int side = int(0.9 * qMin(width(), height()));
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    m_chart->setGeometry(square);
    // The disc sits inside the ring's hole with a little air.
    const int disc = int(side * m_chart->innerRadius() * 0.9);
    // QRect::center() rounds down for even sides, hence the + 1. For the square from 60 to 240 it
    // gives x 149; a disc 96 wide then starts at 149 - 48 + 1 = 102 and is centred on 150.
    m_disc->setGeometry(QRect(square.center().x() - disc / 2 + 1, square.center().y() - disc / 2 + 1, disc, disc));
    m_disc->raise();
}
