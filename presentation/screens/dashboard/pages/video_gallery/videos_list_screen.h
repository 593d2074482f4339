#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "core/models/vle_video_link.h"

class GalleryAppBar;
class QLabel;
class QStackedLayout;
class VideoGalleryProvider;
namespace platform {
class TileGrid;
}

// The videos of one gallery category, as a grid under a bar with the category's name. The page
// fetches the category's videos once, when it opens.
class VideosListScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShimmerCount = 10;
    static inline const QString noVideosText = QStringLiteral("No videos found");

    struct GridMetrics {
        int columns = 2;
        // Between the cells on both axes and around the grid.
        int spacing = 8;
        bool operator==(const GridMetrics&) const = default;
    };
    // Of the video grid at a window `windowWidth` wide.
    static GridMetrics gridMetricsFor(double windowWidth);
    // Cell width over cell height.
    static constexpr double kCellAspect = 0.75;

    VideosListScreen(const QString& categoryCode, const QString& categoryName, QWidget* parent = nullptr);

    const QString& categoryCode() const { return m_categoryCode; }
    GalleryAppBar* appBar() const { return m_bar; }
    platform::TileGrid* grid() const { return m_grid; }
    QLabel* emptyLabel() const { return m_empty; }
    // Whether the grid shows the loading cards now.
    bool showsLoading() const { return m_showsLoading; }

private:
    void refresh();
    void applyMetrics();

    QString m_categoryCode;
    QString m_categoryName;
    VideoGalleryProvider& m_gallery;
    GalleryAppBar* m_bar = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_gridPage = nullptr;
    platform::TileGrid* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    bool m_showsLoading = false;
    QList<VleVideoLink> m_shown;
};
