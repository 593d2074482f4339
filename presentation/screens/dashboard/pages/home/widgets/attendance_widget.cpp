/*
 * Switches the attendance card between a shimmer and a chart with its legend. HomeProvider decides
 * which page shows and DashboardProvider supplies the record, so both signals lead to refresh().
 * The arrangement is separate: applyLayout() sets it from the widget's width and the screen
 * metrics, and resizeEvent() calls it when the width crosses the compact limit. A left click
 * released inside pushes the attendance page.
 */
#include "presentation/screens/dashboard/pages/home/widgets/attendance_widget.h"

#include <QBoxLayout>
#include <QFrame>
#include <QMouseEvent>
#include <QStackedLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/home_provider.h"
#include "app/routes/app_routes.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_bar_chart.h"
#include "presentation/screens/dashboard/pages/home/widgets/responsive_status_details.h"
#include "presentation/widgets/shimmer_placeholder.h"

using namespace Qt::StringLiterals;

AttendanceWidget::AttendanceWidget(QWidget* parent)
    : QWidget(parent)
    , m_dashboard(AppProvider::registry().of<DashboardProvider>())
    , m_home(AppProvider::registry().of<HomeProvider>())
{
    setObjectName(u"attendanceWidget"_s);
    setCursor(Qt::PointingHandCursor);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    auto* loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new ShimmerPlaceholder(std::nullopt, platform::ScreenUtil::h(180), 12, m_loading);
    loading->addWidget(m_placeholder);
    // Keeps the box at the top at its fixed height when the card is taller.
    loading->addStretch(1);
    m_stack->addWidget(m_loading);

    m_content = new QWidget(this);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_chart = new ResponsiveBarChart(m_dashboard.dashboardModel(), m_content);
    m_divider = new QFrame(m_content);
    m_divider->setObjectName(u"attendanceDivider"_s);
    m_divider->setStyleSheet(u"background: %1;"_s.arg(AppColors::dividerColor.name()));
    m_legend = new ResponsiveStatusDetails(m_dashboard.dashboardModel(), false, m_content);
    // The chart and legend share the width 4 to 7, while the divider with stretch 0 keeps its own;
    // applyLayout() changes these factors by their widgets.
    m_row->addWidget(m_chart, 4);
    m_row->addWidget(m_divider, 0, Qt::AlignCenter);
    m_row->addWidget(m_legend, 7);
    m_stack->addWidget(m_content);

    connect(&m_dashboard, &platform::ChangeNotifier::changed, this, &AttendanceWidget::refresh);
    connect(&m_home, &platform::ChangeNotifier::changed, this, &AttendanceWidget::refresh);
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &AttendanceWidget::applyLayout);
    // The width may not be final yet; resizeEvent() corrects the arrangement once the real size
    // arrives.
    applyLayout();
    refresh();
}

bool AttendanceWidget::isShowingPlaceholder() const
{
    return m_stack->currentWidget() == m_loading;
}

void AttendanceWidget::refresh()
{
    // The chart and legend keep their last record during loading and get the current one before
    // their page comes forward.
    if (m_home.isLoading()) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    m_chart->setRecord(m_dashboard.dashboardModel());
    m_legend->setRecord(m_dashboard.dashboardModel());
    m_stack->setCurrentWidget(m_content);
}

QSize AttendanceWidget::sizeHint() const
{
    // Before the widget has a width, 400 is offered. The height depends on m_compact, so a change
    // of mode changes the hint.
    return { width() > 0 ? width() : 400, int(platform::ScreenUtil::h(m_compact ? 320 : 360)) };
}

QSize AttendanceWidget::minimumSizeHint() const
{
    // The card decides the height; the layout adapts to what it gets.
    return { 0, 0 };
}

void AttendanceWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Acts only on crossing the limit: 349 is compact, 350 is not. Other resizes are left to the
    // box layout.
    if ((width() < kCompactBelowWidth) != m_compact)
        applyLayout();
}

// The same widgets serve both arrangements, so whatever one branch sets the other must set too, or
// values of the former mode remain.
void AttendanceWidget::applyLayout()
{
    m_compact = width() < kCompactBelowWidth;
    m_legend->setCompact(m_compact);
    m_placeholder->setFixedHeight(int(platform::ScreenUtil::h(180)));
    if (m_compact) {
        m_row->setDirection(QBoxLayout::TopToBottom);
        m_row->setStretchFactor(m_chart, 3);
        m_row->setStretchFactor(m_legend, 2);
        // The wide branch fixes both dimensions of the divider. Here the width has to be freed
        // again, from 0 up to Qt's maximum, while the height is held at 1 to make a horizontal
        // line.
        m_divider->setMinimumSize(0, 1);
        m_divider->setMaximumSize(QWIDGETSIZE_MAX, 1);
        m_divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // With an alignment the layout would give the line only its hinted width; clearing it lets
        // the line span the card.
        m_row->setAlignment(m_divider, Qt::Alignment());
        m_row->setSpacing(8);
    } else {
        m_row->setDirection(QBoxLayout::LeftToRight);
        m_row->setStretchFactor(m_chart, 4);
        m_row->setStretchFactor(m_legend, 7);
        m_divider->setFixedSize(1, int(platform::ScreenUtil::h(120)));
        m_divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_row->setAlignment(m_divider, Qt::AlignCenter);
        m_row->setSpacing(12);
    }
    // Tells the parent layout to ask for sizeHint() again, since the mode or the scale may have
    // changed.
    updateGeometry();
}

void AttendanceWidget::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release (the click) comes here too.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void AttendanceWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the widget before releasing cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Where no navigator is found, the click is taken but opens nothing.
    if (platform::Navigator* navigator = platform::Navigator::of(this))
        navigator->pushNamed(AppRoutes::attendancePage);
}
