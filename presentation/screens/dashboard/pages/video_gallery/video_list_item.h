#pragma once

#include <QString>

#include <memory>

#include "core/models/vle_video_link.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"

namespace platform {
class Route;
}

// One video of a category: its thumbnail (the video icon on grey when it has none or it fails)
// over its title. A click opens the video's player page.
class VideoListItem final : public GalleryCard {
    Q_OBJECT
public:
    VideoListItem(
        const VleVideoLink& video, const QString& categoryCode, const QString& categoryName, QWidget* parent = nullptr);

    const VleVideoLink& video() const { return m_video; }
    // The title's size at a window `windowWidth` wide.
    static double titleFontSize(double windowWidth);
    // Whether the card shows a picture from the network (else only the placeholder).
    bool hasThumbnail() const { return m_hasThumbnail; }

private:
    VleVideoLink m_video;
    QString m_categoryCode;
    QString m_categoryName;
    bool m_hasThumbnail = false;
};
