#include "presentation/screens/onboarding/page_card.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/constants/app_assets.h"
#include "platform/ui/positioned.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/vector_animation_view.h"
#include "presentation/widgets/centered_scroll_column.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/responsive_dimension.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kSideMargin = 10;
constexpr int kSkipTop = 40;
constexpr int kSkipHeight = 40; // with the corner radius of 20, a capsule
constexpr int kLandscapeHeadingRoom = 32;
// The carousel's next button: a circle of this radius centred at this share of the page's height.
constexpr double kNextCircleCentre = 0.75;
constexpr int kNextCircleRadius = 30;
constexpr int kCircleClearance = 8;
}

PageCard::PageCard(const OnBoardingModel& page, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"pageCard"_s);
    // The carousel paints the page's colour behind it: nothing here fills a background.
    setAutoFillBackground(false);

    auto* inner = new QWidget(this);
    inner->setObjectName(u"pageCardStack"_s);
    platform::Positioned::place(inner, this, { .left = kSideMargin, .top = 0, .right = kSideMargin, .bottom = 0 });

    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_topGap = new QWidget;
    rows->addWidget(m_topGap);
    m_animation = new platform::VectorAnimationView;
    m_animation->setObjectName(u"pageAnimation"_s);
    m_animation->setSource(AppAssets::path(page.animation()));
    rows->addWidget(m_animation);
    m_animationGap = new QWidget;
    rows->addWidget(m_animationGap);
    m_heading = new QLabel(page.heading());
    m_heading->setObjectName(u"pageHeading"_s);
    m_heading->setAlignment(Qt::AlignHCenter);
    m_heading->setWordWrap(true);
    CustomTextWidget::headingTextBold(page.textColor()).applyTo(m_heading);
    rows->addWidget(m_heading);
    m_headingGap = new QWidget;
    rows->addWidget(m_headingGap);
    m_text = new QLabel(page.text());
    m_text->setObjectName(u"pageText"_s);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setWordWrap(true);
    CustomTextWidget::bodyTextMedium(page.textColor()).applyTo(m_text);
    rows->addWidget(m_text);
    platform::Positioned::place(
        new CenteredScrollColumn(column, 1.0), inner, { .left = 0, .top = 0, .right = 0, .bottom = 0 });

    m_skip = new QPushButton(page.skipLabel());
    m_skip->setObjectName(u"skipButton"_s);
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skip->setFont(CustomTextWidget::buttonText(page.backgroundColor()).font());
    m_skip->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
        u" padding: 3px 16px; min-width: 40px; }"
        u"QPushButton:pressed { background: %4; }"_s.arg(page.textColor().name(), page.backgroundColor().name(),
            QString::number(kSkipHeight / 2), page.textColor().lighter(130).name()));
    m_skip->setFixedHeight(kSkipHeight);
    platform::Positioned::place(m_skip, inner, { .top = kSkipTop, .right = 0 });
    connect(m_skip, &QPushButton::clicked, this, &PageCard::skipPressed);

    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &PageCard::applyMetrics);
    applyMetrics();
}

void PageCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMetrics();
}

void PageCard::applyMetrics()
{
    // A landscape window leaves no room for the gaps and gives the animation more.
    const QSizeF window = screenSize();
    const bool landscape = window.width() > window.height();
    m_topGap->setFixedHeight(landscape ? 0 : 80);
    m_animation->setFixedHeight(int(platform::ScreenUtil::h(landscape ? 440 : 380)));
    m_headingGap->setFixedHeight(landscape ? 0 : 20);
    // In a landscape window the next button's circle (at three quarters of the height) would
    // touch the heading right under the big animation: the heading starts below the circle.
    m_animationGap->setFixedHeight(landscape ? headingRoom() : 0);
}

int PageCard::headingRoom() const
{
    QWidget* column = m_heading->parentWidget();
    const int columnWidth = qMax(1, width() - 2 * kSideMargin);
    const int pageHeight = height();
    if (!column || !column->layout() || pageHeight <= 0)
        return kLandscapeHeadingRoom;
    // The column's height without the gap, and how far down its heading starts.
    const int withoutGap = column->layout()->totalHeightForWidth(columnWidth) - m_animationGap->minimumHeight();
    const int above = m_topGap->minimumHeight() + m_animation->minimumHeight();
    const int target = int(pageHeight * kNextCircleCentre) + kNextCircleRadius + kCircleClearance;
    // A column higher than the page starts at its top; a lower one is centred, so that a gap
    // moves the heading down by half of itself.
    const int fromTop = target - above;
    if (withoutGap + fromTop > pageHeight)
        return qMax(kLandscapeHeadingRoom, fromTop);
    const int centred = 2 * (target - (pageHeight - withoutGap) / 2 - above);
    return qMax(kLandscapeHeadingRoom, withoutGap + centred > pageHeight ? fromTop : centred);
}
