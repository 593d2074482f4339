/*
 * Shows the attendance summary as a doughnut with a legend, or a shimmer while the provider loads.
 * AttendanceHeader listens to the provider and switches a stack between the two pages. It hands
 * the same attendance and subject to both parts, and each turns them into slices with
 * ChartData::of, so the chart and the legend agree. The legend's entries are matched to the slices
 * by position.
 */
#include "presentation/screens/dashboard/pages/attendance/attendance_header.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/providers/attendance_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/doughnut_chart.h"
#include "platform/widgets/shimmer.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_chart_data.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kPanelRadius = 12;

}

BarChartSection::BarChartSection(QWidget* parent)
    : QWidget(parent)
    , m_chart(new platform::DoughnutChart(this))
{
    setObjectName(u"barChartSection"_s);
    m_chart->setObjectName(u"attendanceChart"_s);
    m_chart->setRadii(1.0, 0.5);
    m_chart->setStartAngle(0);
    setMinimumSize(80, 80);
    m_centre = new QLabel(this);
    m_centre->setObjectName(u"attendanceCentre"_s);
    m_centre->setAlignment(Qt::AlignCenter);
    // The label covers the whole chart, so mouse events must pass through it to reach the chart.
    m_centre->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::applyScaledStyle(m_centre, [] { return CustomTextWidget::bodyTextBold(Qt::black, 13); });
    // Setting no data at once gives the chart its slices and the centre its text before the first
    // load.
    setData(std::nullopt, std::nullopt);
}

void BarChartSection::setData(const std::optional<Attendance>& attendance, const std::optional<QString>& subject)
{
    // The slices are kept because centreText works out its percentage from them, so they must be
    // set before the label is.
    m_slices = ChartData::of(attendance, subject);
    QList<platform::DoughnutChart::Slice> slices;
    // The chart gets only value and colour; the labels are the legend's to show.
    for (const ChartData& d : std::as_const(m_slices))
        slices.append({ d.value, d.color });
    m_chart->setSlices(slices);
    m_centre->setText(centreText());
}

QString BarChartSection::centreText() const
{
    return QString::number(ChartData::attendedPercent(m_slices)) + u'%';
}

void BarChartSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // There is no layout here: the chart and the label both fill the whole widget, and the label's
    // alignment puts its text in the middle. Raising the label keeps it above the chart.
    m_chart->setGeometry(rect());
    m_centre->setGeometry(rect());
    m_centre->raise();
}

LegendItem::LegendItem(const QColor& color, const QString& label, int value, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_label(label)
    , m_value(value)
{
    // The object name keeps the first label, as setValue does not change it.
    setObjectName(u"legendItem_"_s + label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LegendItem::setValue(const QColor& color, const QString& label, int value)
{
    m_color = color;
    m_label = label;
    m_value = value;
    // New text can change the wanted width as well as the picture, so both a new layout and a
    // repaint are asked for.
    updateGeometry();
    update();
}

QSize LegendItem::sizeHint() const
{
    // The font must be the one paintEvent uses, or the texts would not fit the measured size.
    const QFontMetrics label(CustomTextWidget::bodyTextBold(Qt::black, 11).font());
    const int bar = int(platform::ScreenUtil::w(3));
    const int height = qMax(int(platform::ScreenUtil::h(50) * 0.5), 2 * label.height() + 4);
    // The width is the bar, a gap of 8, the wider of the two texts and 4 to spare: a bar of 3 and
    // texts of 60 and 30 give 75.
    return { bar + 8 + qMax(label.horizontalAdvance(m_label), label.horizontalAdvance(valueText())) + 4, height };
}

void LegendItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double barWidth = qMax(3.0, platform::ScreenUtil::w(3));
    const QRectF bar(0, 0, barWidth, height());
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    const QFont font = CustomTextWidget::bodyTextBold(Qt::black, 11).font();
    const QFontMetricsF metrics(font);
    const double left = barWidth + 8;
    // The two lines are centred as one block: in a height of 40 with lines of 16 the label starts
    // at 4 and the percentage at 20.
    const double top = (height() - 2 * metrics.height()) / 2;
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(left, top, width() - left, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    p.setPen(m_color);
    p.drawText(QRectF(left, top + metrics.height(), width() - left, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        valueText());
}

StatusDetailsSection::StatusDetailsSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"statusDetailsSection"_s);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    // Only the number of slices, their order, colours and labels are used here; the values stay 0
    // until setData.
    const QList<ChartData> slices = ChartData::of(std::nullopt, std::nullopt);
    for (int i = 0; i < slices.size(); ++i) {
        auto* item = new LegendItem(slices.at(i).color, slices.at(i).label, 0, this);
        // Two entries to a row: index 2 goes to row 1, column 0, and index 3 to row 1, column 1.
        grid->addWidget(item, i / 2, i % 2);
        m_items << item;
    }
}

void StatusDetailsSection::setData(const std::optional<Attendance>& attendance, const std::optional<QString>& subject)
{
    const QList<ChartData> slices = ChartData::of(attendance, subject);
    // The loop stops at the shorter list, so no items are added or removed. It relies on
    // ChartData::of keeping the same order from call to call.
    for (int i = 0; i < slices.size() && i < m_items.size(); ++i)
        m_items.at(i)->setValue(slices.at(i).color, slices.at(i).label, ChartData::wholePart(slices.at(i).value));
}

double StatusDetailsSection::convertPercentageString(const std::optional<QString>& text)
{
    return ResponsiveChartData::percentage(text);
}

PlaceholderWidget::PlaceholderWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"attendancePlaceholder"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A fifth of the screen's height, and 2.1 times that in width: 800 gives 160 by 336. sizeHint
    // uses the same factors, so change both together.
    const double height = platform::ScreenUtil::screenHeight() * 0.2;
    layout->addWidget(new ShimmerPlaceholder(height * 2.1, height, 8), 0, Qt::AlignCenter);
}

QSize PlaceholderWidget::sizeHint() const
{
    const int height = int(platform::ScreenUtil::screenHeight() * 0.2);
    return { int(height * 2.1), height };
}

AttendanceHeader::AttendanceHeader(AttendanceProvider& provider, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
{
    setObjectName(u"attendanceHeader"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_stack = new QStackedWidget(this);
    m_placeholder = new PlaceholderWidget;
    // The pages are made without a parent; the stack takes ownership when they are added.
    m_stack->addWidget(m_placeholder);

    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    m_chart = new BarChartSection(m_row);
    m_legend = new StatusDetailsSection(m_row);
    row->addStretch(1);
    row->addWidget(m_chart, 2);
    row->addStretch(1);
    row->addWidget(m_legend, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_stack->addWidget(m_row);
    layout->addWidget(m_stack);

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &AttendanceHeader::refresh);
    // The provider may have its data already, so the first state is read here and not left to the
    // next signal.
    refresh();
}

bool AttendanceHeader::showsPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

void AttendanceHeader::refresh()
{
    const int rowHeight = int(platform::ScreenUtil::h(170));
    m_row->setFixedHeight(qMax(120, rowHeight));
    // The chart is as wide as the row is high, which keeps it square, with at least 120 a side: a
    // scaled 150 stays 150, and 100 becomes 120.
    m_chart->setFixedWidth(qMax(120, rowHeight));
    // While loading, the chart and legend are left as they were, out of sight behind the
    // placeholder.
    if (m_provider.isLoading()) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_chart->setData(m_provider.attendance(), m_provider.subjectName());
    m_legend->setData(m_provider.attendance(), m_provider.subjectName());
    // The row is shown only after both parts have the new data, so old figures do not flash up.
    m_stack->setCurrentWidget(m_row);
}

void AttendanceHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), kPanelRadius, kPanelRadius);
}
