#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/models/vle_video_link.h"

class QLabel;
class VideoGalleryProvider;
namespace platform {
class TileGrid;
}

// The other videos of the category under (or beside) the player: the gallery's current list in two
// columns of square cells. A click on a card opens that video's own player page over this one; a
// click on a cell's margin, outside its card, hands the video to `onVideoSelected`.
class VideoListSection final : public QWidget {
    Q_OBJECT
public:
    static inline const QString noMoreVideosText = QStringLiteral("No more videos found");
    static constexpr int kColumns = 2;
    static constexpr int kSpacing = 8;

    VideoListSection(const QString& categoryCode, const QString& categoryName,
        std::function<void(const VleVideoLink&)> onVideoSelected, QWidget* parent = nullptr);

    platform::TileGrid* grid() const { return m_grid; }
    QLabel* emptyLabel() const { return m_empty; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void refresh();

    QString m_categoryCode;
    QString m_categoryName;
    std::function<void(const VleVideoLink&)> m_onVideoSelected;
    VideoGalleryProvider& m_gallery;
    platform::TileGrid* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    QList<VleVideoLink> m_shown;
    bool m_built = false;
};
