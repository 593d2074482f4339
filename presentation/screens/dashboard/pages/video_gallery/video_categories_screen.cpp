/*
 * Shows the dashboard's video categories as a grid of cards, with the welcome video above them
 * when there is a link, or a label when there are no categories. The constructor builds both
 * pages, shows loading cards and starts loadVideoData(), which fetches the record if needed and
 * ends the loading state. From then on each change of the dashboard provider runs refresh(), which
 * compares the categories with those last shown and rebuilds the grid only on a difference.
 * Changes of the screen's metrics go to applyMetrics(), which touches columns and gaps but not the
 * cards.
 */
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/ui/text_style.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_category_card.h"
#include "presentation/widgets/custom_text_widget.h"

using namespace Qt::StringLiterals;

namespace {
constexpr double kGapUnits = 10;

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    platform::applyScaledStyle(label, [] { return CustomTextWidget::headingTextMedium(Qt::black); });
    return label;
}
}

VideoCategoriesScreen::VideoCategoriesScreen(QWidget* parent)
    : QWidget(parent)
    , m_dashboard(AppProvider::registry().of<DashboardProvider>())
{
    setObjectName(u"videoCategoriesScreen"_s);
    m_pages = new QStackedLayout(this);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"videoCategoriesScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent: the scroll area takes ownership in setWidget() below.
    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_welcomeHeading = heading(welcomeHeadingText, m_column);
    m_welcomeHeading->setObjectName(u"welcomeVideoHeading"_s);
    m_videosHeading = heading(videosHeadingText, m_column);
    m_videosHeading->setObjectName(u"videosHeading"_s);
    m_welcomeGap = new QWidget(m_column); // gaps after the heading, the item and "Videos"
    auto* gapColumn = new QVBoxLayout(m_welcomeGap);
    gapColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_welcomeHeading);
    column->addWidget(m_welcomeGap);
    column->addWidget(m_videosHeading);
    m_grid = new platform::TileGrid(2, 10, m_column);
    m_grid->setObjectName(u"videoCategoryGrid"_s);
    column->addWidget(m_grid);
    // Takes up the spare height, so that a short grid stays at the top and is not spread over the
    // page.
    column->addStretch(1);
    scroll->setWidget(m_column);
    // setWidget() turns the column's background on: the home card's white shows through instead, in
    // both themes (its headings are drawn black).
    m_column->setAutoFillBackground(false);
    // Has to be the first page added, because refresh() selects it by index 0.
    m_pages->addWidget(scroll);

    m_empty = new QLabel(noVideosText, this);
    m_empty->setObjectName(u"noVideosLabel"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(m_empty, [] { return CustomTextWidget::bodyTextMedium(Qt::black, 12); });
    m_pages->addWidget(m_empty);

    connect(&m_dashboard, &platform::ChangeNotifier::changed, this, &VideoCategoriesScreen::refresh);
    connect(platform::ScreenMetrics::instance(), &platform::ScreenMetrics::changed, this,
        &VideoCategoriesScreen::applyMetrics);
    // The order matters: refresh() runs while m_loading is still true and so puts up the loading
    // cards. loadVideoData() comes last because, with categories already at hand, it does not
    // suspend and calls refresh() again before the constructor returns.
    applyMetrics();
    refresh();
    loadVideoData();
}

int VideoCategoriesScreen::columnsFor(double windowWidth)
{
    // The limits are exclusive: 1200 gives 3 columns, 1201 gives 4, and 900 gives 2.
    if (windowWidth > 1200)
        return 4;
    if (windowWidth > 900)
        return 3;
    return 2;
}

int VideoCategoriesScreen::spacingFor(double windowWidth)
{
    return windowWidth > 900 ? 12 : 10;
}

QCoro::Task<> VideoCategoriesScreen::loadVideoData()
{
    // The screen may be destroyed while the request is awaited, and the coroutine then resumes
    // with a dangling `this`. No member may be touched after the co_await before this pointer has
    // been checked.
    QPointer self(this);
    if (m_dashboard.vleVideos().isEmpty())
        co_await m_dashboard.getDashboardData();
    if (!self)
        co_return;
    // Loading ends here whether or not the request brought categories; with none, refresh() turns
    // to the empty label.
    m_loading = false;
    refresh();
}

void VideoCategoriesScreen::applyMetrics()
{
    const double width = galleryWindowWidth();
    m_grid->setColumns(columnsFor(width));
    m_grid->setSpacing(spacingFor(width));
    const int gap = int(platform::ScreenUtil::h(kGapUnits));
    auto* column = static_cast<QVBoxLayout*>(m_column->layout());
    // heading, gap, item, gap, "Videos", gap: the welcome part's own column holds the middle.
    m_welcomeHeading->setContentsMargins(0, 0, 0, gap);
    m_videosHeading->setContentsMargins(0, 0, 0, gap);
    m_welcomeGap->layout()->setContentsMargins(0, 0, 0, gap);
    column->invalidate();
}

void VideoCategoriesScreen::refresh()
{
    const QList<VleVideoItem>& categories = m_dashboard.vleVideos();
    // An empty list counts only once loading is over; before that it means "not known yet". The
    // return leaves the grid and m_shown alone, so if the same categories come back their cards
    // are still there.
    if (!m_loading && categories.isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    m_pages->setCurrentIndex(0);

    // Held back during loading even if the link is known, so the video does not start above the
    // loading cards.
    const bool welcome = !m_loading && m_dashboard.hasWelcomeVideoLink();
    m_welcomeHeading->setVisible(welcome);
    m_videosHeading->setVisible(welcome);
    m_welcomeGap->setVisible(welcome);
    // The item exists only while it is wanted. Deleting it also takes it out of the layout, and
    // the pointer must be cleared so that a later refresh can make a new one and shownColumn()
    // does not read a deleted widget.
    if (welcome && !m_welcome) {
        m_welcome = new StaticVideoItem(m_welcomeGap);
        m_welcomeGap->layout()->addWidget(m_welcome);
    } else if (!welcome && m_welcome) {
        delete m_welcome;
        m_welcome = nullptr;
    }

    // The grid is made again only when what it shows changed: the dashboard tells its listeners
    // of every repaint too, and the cards keep their pictures.
    if (m_loading) {
        // Loading cards already up are kept, so a change reported during loading does not replace
        // them.
        if (m_gridShowsLoading)
            return;
        m_grid->clear();
        for (int i = 0; i < kShimmerCount; ++i)
            m_grid->addTile(new ShimmerCategoryCard(10, 8, 5));
        m_gridShowsLoading = true;
        m_shown.clear();
        return;
    }
    // The flag is checked as well as the list, so the first categories after loading always
    // replace the loading cards. After that the items' own equality decides whether the cards are
    // made anew.
    if (!m_gridShowsLoading && m_shown == categories)
        return;
    m_grid->clear();
    for (const VleVideoItem& category : categories)
        m_grid->addTile(new VideoCategoryCard(category));
    m_gridShowsLoading = false;
    m_shown = categories;
}

QList<QWidget*> VideoCategoriesScreen::shownColumn() const
{
    QList<QWidget*> shown;
    for (QWidget* w : { static_cast<QWidget*>(m_welcomeHeading), static_cast<QWidget*>(m_welcome),
             static_cast<QWidget*>(m_videosHeading), static_cast<QWidget*>(m_grid) })
        if (w && !w->isHidden())
            shown.append(w);
    return shown;
}
