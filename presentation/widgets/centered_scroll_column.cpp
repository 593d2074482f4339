#include "presentation/widgets/centered_scroll_column.h"

#include <QVBoxLayout>

#include "platform/ui/screen_util.h"
#include "presentation/widgets/responsive_dimension.h"

CenteredScrollColumn::CenteredScrollColumn(QWidget* column, double widthFraction, QWidget* parent)
    : QScrollArea(parent)
    , m_column(column)
    , m_widthFraction(widthFraction)
{
    setFrameShape(QFrame::NoFrame);
    // The column scrolls with the wheel and follows the focus; the area itself is no stop of Tab,
    // so the first Tab lands on the form's first field.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addStretch(1);
    rows->addWidget(column, 0, Qt::AlignHCenter);
    rows->addStretch(1);
    setWidget(content);
    // setWidget() turns the content's background on; the page behind must show through.
    content->setAutoFillBackground(false);
}

void CenteredScrollColumn::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_column->setFixedWidth(qMax(0, int(viewport()->width() * m_widthFraction)));
}

WindowGap::WindowGap(double heightFraction, bool responsive, QWidget* parent)
    : QWidget(parent)
    , m_fraction(heightFraction)
    , m_responsive(responsive)
{
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &WindowGap::applyMetrics);
    applyMetrics();
}

void WindowGap::applyMetrics()
{
    const double height = screenSize().height() * m_fraction;
    setFixedHeight(int(m_responsive ? getResponsiveDimension(height) : height));
}
