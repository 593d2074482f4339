/*
 * Builds a gallery card from one video link: a fixed look goes to the GalleryCard base, then the
 * title, the thumbnail and the click are wired up. A click pushes the player route made from the
 * stored link and category, and a change of the screen metrics only resizes the title.
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_list_item.h"

#include <QUrl>

#include "platform/ui/material_colors.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_screen.h"

using namespace Qt::StringLiterals;

namespace {
GalleryCard::Look videoLook()
{
    GalleryCard::Look look;
    look.radius = 8;
    look.elevation = 2;
    look.imageShares = 8;
    look.titleShares = 2;
    return look;
}
}

VideoListItem::VideoListItem(
    const VleVideoLink& video, const QString& categoryCode, const QString& categoryName, QWidget* parent)
    : GalleryCard(videoLook(), parent)
    , m_video(video)
    , m_categoryCode(categoryCode)
    , m_categoryName(categoryName)
{
    setObjectName(u"videoListItem"_s);
    setTitle(video.displayTitle());
    setTitleSize(titleFontSize(galleryWindowWidth()));

    const QColor placeholder = platform::MaterialColors::grey.shade(200);
    image()->setLoadingPlaceholder(QIcon(), 1.0, placeholder);
    image()->setErrorPlaceholder(new GalleryIconPlaceholder(placeholder, videoLook().radius));
    // A missing link and one of blanks alone both end up empty after the trim, so both hand over
    // an empty URL. m_hasThumbnail records just that a link was present, not that its picture
    // loaded.
    const QString link = video.imageLink().value_or(QString()).trimmed();
    m_hasThumbnail = !link.isEmpty();
    image()->setUrl(m_hasThumbnail ? QUrl(link) : QUrl());

    connect(this, &GalleryCard::clicked, this, [this] {
        if (platform::Navigator* nav = platform::Navigator::of(this))
            nav->push(VideoPlayerScreen::route(m_video, m_categoryCode, m_categoryName));
    });
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        [this] { setTitleSize(titleFontSize(galleryWindowWidth())); });
}

double VideoListItem::titleFontSize(double windowWidth)
{
    return galleryTextSize(windowWidth, 14, 12, 11);
}
