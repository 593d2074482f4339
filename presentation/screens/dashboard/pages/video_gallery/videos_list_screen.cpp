/*
 * Lists a gallery category's videos as a grid of tiles that follows the state of the shared
 * gallery provider. The constructor builds the widgets, subscribes and asks for the data; from
 * then on each provider change runs refresh(), which picks loading cards, the empty label or the
 * video tiles. It remembers what the grid holds, so notifications that change nothing visible
 * leave the tiles alone. Window size changes take a separate path that touches only columns,
 * spacing and bar sizes.
 */
#include "presentation/screens/dashboard/pages/video_gallery/videos_list_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/video_gallery_provider.h"
#include "platform/ui/material_colors.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_app_bar.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_category_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_item.h"

using namespace Qt::StringLiterals;

VideosListScreen::GridMetrics VideosListScreen::gridMetricsFor(double windowWidth)
{
    GridMetrics m;
    // The limits are exclusive: a window of 900 gets 3 columns with spacing 8, one of 901 gets 4
    // columns with spacing 12.
    m.columns = windowWidth > 1200 ? 5 : windowWidth > 900 ? 4 : windowWidth > 600 ? 3 : 2;
    m.spacing = windowWidth > 900 ? 12 : 8;
    return m;
}

VideosListScreen::VideosListScreen(const QString& categoryCode, const QString& categoryName, QWidget* parent)
    : QWidget(parent)
    , m_categoryCode(categoryCode)
    , m_categoryName(categoryName)
    , m_gallery(AppProvider::registry().of<VideoGalleryProvider>())
{
    setObjectName(u"videosListScreen"_s);
    m_bar = new GalleryAppBar(categoryName, true, this);
    m_pages = frameGalleryPage(this, m_bar);
    QWidget* body = m_pages->parentWidget();
    auto* scroll = galleryScrollArea(u"videosScroll"_s, body);
    m_gridPage = new QWidget;
    auto* gridColumn = new QVBoxLayout(m_gridPage);
    gridColumn->setSpacing(0);
    m_grid = new platform::TileGrid(2, 8, m_gridPage);
    m_grid->setObjectName(u"videoGrid"_s);
    // kCellAspect is width over height and the grid is given the inverse, 1.333, so cells are
    // taller than wide.
    m_grid->setAspect(1.0 / kCellAspect);
    gridColumn->addWidget(m_grid);
    gridColumn->addStretch(1);
    scroll->setWidget(m_gridPage);
    // Added before the empty label, since refresh() turns to the grid by index 0.
    m_pages->addWidget(scroll);
    m_empty = new QLabel(noVideosText, body);
    m_empty->setObjectName(u"noVideosFoundLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::TextStyle { {}, 400, 16, platform::MaterialColors::grey.color(), false }.applyTo(m_empty);
    m_pages->addWidget(m_empty);

    applyMetrics();
    connect(
        platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this, &VideosListScreen::applyMetrics);
    // Connected before the request, so a change announced during that call is not missed. The
    // refresh() at the end sets the first state even if no change was announced.
    connect(&m_gallery, &platform::ChangeNotifier::changed, this, &VideosListScreen::refresh);
    // Once, when the page opens: a resize or a repaint of the page asks nothing again.
    m_gallery.getGalleryCategoryData(m_categoryCode);
    refresh();
}

void VideosListScreen::applyMetrics()
{
    const double width = galleryWindowWidth();
    const GridMetrics m = gridMetricsFor(width);
    m_grid->setColumns(m.columns);
    m_grid->setSpacing(m.spacing);
    m_gridPage->layout()->setContentsMargins(m.spacing, m.spacing, m.spacing, m.spacing);
    const bool large = width > 900;
    m_bar->setMetrics(large ? 18 : 16, large ? 24 : 20, 10);
}

void VideosListScreen::refresh()
{
    if (m_gallery.isLoading()) {
        m_pages->setCurrentIndex(0);
        // Further notifications during one load keep the loading cards instead of building them
        // again.
        if (m_showsLoading)
            return;
        m_grid->clear();
        for (int i = 0; i < kShimmerCount; ++i)
            m_grid->addTile(new ShimmerCategoryCard(20, 8, 8));
        m_showsLoading = true;
        m_shown.clear();
        return;
    }
    const QList<VleVideoLink>& videos = m_gallery.videos();
    if (videos.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        m_grid->clear();
        m_showsLoading = false;
        m_shown.clear();
        return;
    }
    m_pages->setCurrentIndex(0);
    // An equal list keeps its tiles; a changed one rebuilds them all, as there is no update of
    // single tiles.
    if (!m_showsLoading && m_shown == videos)
        return;
    m_grid->clear();
    for (const VleVideoLink& video : videos)
        m_grid->addTile(new VideoListItem(video, m_categoryCode, m_categoryName));
    m_showsLoading = false;
    // A copy, because `videos` refers to the provider's own list and comparing that with itself
    // would never show a change.
    m_shown = videos;
}
