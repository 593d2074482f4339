#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include "core/models/vle_video.h"

class DashboardProvider;
class QLabel;
class QStackedLayout;
class StaticVideoItem;
namespace platform {
class TileGrid;
}

// The home page's "Video Gallery" card: the welcome video (when the student has a welcome link)
// and the grid of the dashboard record's video categories. It loads the dashboard record itself
// when it has no categories yet.
class VideoCategoriesScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShimmerCount = 6;
    static inline const QString noVideosText = QStringLiteral("No videos available");
    static inline const QString welcomeHeadingText = QStringLiteral("Welcome Video");
    static inline const QString videosHeadingText = QStringLiteral("Videos");

    explicit VideoCategoriesScreen(QWidget* parent = nullptr);

    // Of the category grid, at a window `windowWidth` wide.
    static int columnsFor(double windowWidth);
    static int spacingFor(double windowWidth);

    bool isLoading() const { return m_loading; }
    platform::TileGrid* grid() const { return m_grid; }
    // The welcome item; nullptr while it is not shown.
    StaticVideoItem* welcomeItem() const { return m_welcome; }
    QLabel* emptyLabel() const { return m_empty; }
    // The column's widgets from the top, as shown (headings, the welcome item, the grid).
    QList<QWidget*> shownColumn() const;

private:
    QCoro::Task<> loadVideoData();
    void refresh();
    void applyMetrics();

    DashboardProvider& m_dashboard;
    bool m_loading = true;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_column = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_welcomeHeading = nullptr;
    QLabel* m_videosHeading = nullptr;
    StaticVideoItem* m_welcome = nullptr;
    QWidget* m_welcomeGap = nullptr;
    platform::TileGrid* m_grid = nullptr;
    // What the grid shows now: the loading cards, or these categories.
    bool m_gridShowsLoading = false;
    QList<VleVideoItem> m_shown;
};
