/*
 * Builds a clickable card from a picture above a one-line title, stacked in a column layout. The
 * picture's height follows the screen metrics through applyMetrics, and sizeHint reads that height
 * back. The card itself paints only the hover tint and the focus ring; its children draw over
 * them.
 */
#include "presentation/screens/dashboard/pages/home/widgets/image_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "app/constants/app_colors.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/clamped_text.h"
#include "presentation/screens/dashboard/pages/events/event_picture.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/styled_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kPictureHeight = 100; // height units
constexpr double kRadius = 10;

}

ImageCard::ImageCard(const QString& imageUrl, const QString& title, QWidget* parent)
    : platform::PaintedButton(title, parent)
    , m_title(title)
{
    setObjectName(u"imageCard"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    EventPicture::Options options;
    options.fit = platform::NetworkImage::Fit::Fill;
    options.cornerRadius = kRadius;
    options.logoMargin = 10;
    m_picture = new EventPicture(imageUrl, options, this);
    column->addWidget(m_picture);
    m_label = StyledText::clamped(
        title, 1, [] { return CustomTextWidget::bodyTextMedium(AppColors::blackPearl, 10); }, this);
    // Presses on the title must reach the card, which is the button, and not stop at the label.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_label);
    column->addStretch(1);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &ImageCard::applyMetrics);
    // Needed once at construction, after the picture exists: sizeHint reads the picture's height,
    // which is fixed here.
    applyMetrics();
}

void ImageCard::applyMetrics()
{
    m_picture->setFixedHeight(int(std::lround(platform::ScreenUtil::h(kPictureHeight))));
    updateGeometry();
}

QSize ImageCard::sizeHint() const
{
    // A fifth of the screen width: 1000 pixels give a card 200 wide. The 5 added to the height
    // below is the column's spacing and must change with it.
    const int w = int(std::lround(platform::ScreenUtil::screenWidth() / 5));
    return { w, m_picture->height() + 5 + m_label->sizeHint().height() };
}

void ImageCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered())
        p.fillRect(rect(), AppColors::withOpacity(AppColors::primaryColor, 0.04));
    // The ring is inset by one pixel on each side, so that its stroke is not cut off at the
    // widget's edge.
    if (showsFocusRing())
        paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, AppColors::primaryColor);
}
