/*
 * Stacks two shimmering boxes in a column and sizes them from the screen, once when built and
 * again whenever the screen metrics change.
 */
#include "presentation/screens/dashboard/pages/home/widgets/event_widget_shimmer_placeholder.h"

#include <QVBoxLayout>

#include <cmath>

#include "platform/ui/screen_util.h"
#include "presentation/widgets/shimmer_placeholder.h"

EventWidgetShimmerPlaceholder::EventWidgetShimmerPlaceholder(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("eventWidgetShimmerPlaceholder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_box = new ShimmerPlaceholder(std::nullopt, std::nullopt, 10, this);
    m_bar = new ShimmerPlaceholder(std::nullopt, 10, 4, this);
    column->addWidget(m_box);
    column->addWidget(m_bar);
    // Takes any spare height, so the box and bar stay together at the top.
    column->addStretch(1);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &EventWidgetShimmerPlaceholder::applyMetrics);
    applyMetrics();
}

void EventWidgetShimmerPlaceholder::applyMetrics()
{
    // A window 390 wide gives 130 - 8 = 122; one 60 wide would give 12 and is raised to 20. The
    // column layout passes this width on to both boxes.
    const int width = qMax(20, int(std::lround(platform::ScreenUtil::screenWidth() / 3)) - 8);
    setFixedWidth(width);
    m_box->setFixedHeight(int(std::lround(platform::ScreenUtil::h(100))));
}
