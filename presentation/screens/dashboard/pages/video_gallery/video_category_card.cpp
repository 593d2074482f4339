/*
 * Fills a gallery card with one video category and draws the loading card that holds its place
 * before the data is there. The category card sets its title, gives the picture its loading and
 * error placeholders, then starts the download, whose progress drives the indicator. A click
 * pushes a route to the list of the category's videos. The loading card shares the real card's
 * margin and shadow, so the grid keeps its look when one replaces the other.
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_category_card.h"

#include <QPainter>
#include <QUrl>

#include "platform/ui/material_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/shimmer.h"
#include "presentation/screens/dashboard/pages/video_gallery/videos_list_screen.h"

using namespace Qt::StringLiterals;

namespace {
// Spelled out although the values equal Look's defaults, so a change to those leaves the category
// cards as they are.
GalleryCard::Look categoryLook()
{
    GalleryCard::Look look;
    look.radius = 5;
    look.elevation = 1;
    look.imageShares = 7;
    look.titleShares = 3;
    return look;
}

// The progress indicator in the middle of the picture's area.
class ProgressHolder final : public QWidget {
public:
    explicit ProgressHolder(platform::CircularProgressIndicator* indicator, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_indicator(indicator)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The holder becomes the indicator's parent, so it owns it and the geometry set in
        // resizeEvent() is relative to the holder.
        indicator->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Keeps the indicator at its own size instead of stretching it: a hint of 36 in a holder
        // 152 wide puts it at x = 58.
        const QSize hint = m_indicator->sizeHint();
        m_indicator->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
    }

private:
    platform::CircularProgressIndicator* m_indicator;
};
}

VideoCategoryCard::VideoCategoryCard(const VleVideoItem& category, QWidget* parent)
    : GalleryCard(categoryLook(), parent)
    , m_category(category)
{
    setObjectName(u"videoCategoryCard"_s);
    setTitle(category.cateName());
    setTitleSize(titleFontSize(galleryWindowWidth()));

    m_progress = new platform::CircularProgressIndicator(platform::MaterialColors::blue.color());
    m_progress->setObjectName(u"categoryImageProgress"_s);
    // Both placeholders are set before setUrl(), so they are in place by the time the picture
    // starts to load or fails.
    image()->setLoadingPlaceholder(new ProgressHolder(m_progress));
    // The invalid colour leaves out the ground, so the icon stands on the card's white.
    image()->setErrorPlaceholder(new GalleryIconPlaceholder(QColor()));
    connect(image(), &platform::NetworkImage::downloadProgress, this,
        [this] { m_progress->setValue(image()->progress()); });
    image()->setUrl(QUrl(category.imageLink().trimmed()));

    connect(this, &GalleryCard::clicked, this, [this] { openCategory(this, m_category); });
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        [this] { setTitleSize(titleFontSize(galleryWindowWidth())); });
}

double VideoCategoryCard::titleFontSize(double windowWidth)
{
    // For example, a window 1000 wide gives 13, one of 900 gives 12 and one of 600 gives 11.
    return galleryTextSize(windowWidth, 13, 12, 11);
}

void VideoCategoryCard::openCategory(QWidget* from, const VleVideoItem& category)
{
    // Without a navigator around the widget the click does nothing.
    platform::Navigator* nav = platform::Navigator::of(from);
    if (!nav)
        return;
    // The builder holds its own copy of the category, because a refresh of the grid can delete the
    // card, and its m_category with it, while the route still exists.
    nav->push(std::make_unique<platform::Route>(
        [category] { return new VideosListScreen(category.codee(), category.cateName()); }));
}

ShimmerCategoryCard::ShimmerCategoryCard(int barHeight, int margin, double radius, QWidget* parent)
    : QWidget(parent)
    , m_barHeight(barHeight)
    , m_margin(margin)
    , m_radius(radius)
{
    setObjectName(u"shimmerCategoryCard"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    auto shimmer = [this](double cornerRadius) {
        auto* s = new platform::Shimmer(
            platform::MaterialColors::grey.shade(300), platform::MaterialColors::grey.shade(100), this);
        s->setRadius(cornerRadius);
        return s;
    };
    m_block = shimmer(radius);
    m_bar = shimmer(2);
}

void ShimmerCategoryCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect box = rect().marginsRemoved(
        QMargins(GalleryCard::kMargin, GalleryCard::kMargin, GalleryCard::kMargin, GalleryCard::kMargin));
    // The bar's height plus a margin above and below it. With a bar of 10 and margins of 8 that is
    // 26, so a box 152 high leaves the block 126. In a box lower than the foot the block shrinks
    // to 0 and does not turn negative.
    const int foot = m_barHeight + 2 * m_margin;
    m_block->setGeometry(box.x(), box.y(), box.width(), qMax(0, box.height() - foot));
    // QRect::bottom() is the last row inside the box, hence the + 1 to reach its edge. For a box
    // from y = 4 and 152 high, the bar starts at 156 - 8 - 10 = 138, which is 8 below the block's
    // end at 130.
    m_bar->setGeometry(box.x() + m_margin, box.bottom() + 1 - m_margin - m_barHeight,
        qMax(0, box.width() - 2 * m_margin), m_barHeight);
}

void ShimmerCategoryCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    const QRectF box(rect().marginsRemoved(
        QMargins(GalleryCard::kMargin, GalleryCard::kMargin, GalleryCard::kMargin, GalleryCard::kMargin)));
    // The same single layer that GalleryCard paints at an elevation of 1; a change to the shadow
    // there has to be made here too, or the two cards will differ.
    p.drawRoundedRect(box.adjusted(-0.5, 0, 0.5, 1), m_radius + 1, m_radius + 1);
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, m_radius, m_radius);
}
