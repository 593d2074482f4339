/*
 * Shows the provider's events in a stack of three bodies: loading tiles, event tiles and an empty
 * notice. The constructor builds all three, then connects the provider's change signal to
 * refresh(), which picks the body from the provider's state. Loads are started through the
 * provider, by the deferred first call or by the refresh indicator, and their results come back
 * through that same signal. m_shownEvents records what the tiles in the grid were built from and
 * must change together with them.
 */
#include "presentation/screens/dashboard/pages/events/events_page.h"

#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/constants/app_colors.h"
#include "app/providers/app_provider.h"
#include "app/providers/event_provider.h"
#include "platform/ui/provider_registry.h"
#include "platform/widgets/material_icons.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/tile_grid.h"
#include "presentation/screens/dashboard/pages/events/event_tile.h"
#include "presentation/widgets/custom_text_widget.h"
#include "presentation/widgets/global_app_bar.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargin = 8;

}

EventsPage::EventsPage(QWidget* parent)
    : QWidget(parent)
    , m_provider(AppProvider::registry().of<EventProvider>())
{
    setObjectName(u"eventsPage"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::creamColor);
    setPalette(pal);

    auto* content = new QWidget;
    auto* margin = new QVBoxLayout(content);
    margin->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_body = new QStackedWidget(content);
    m_body->addWidget(buildShimmerList());
    m_body->addWidget(buildEventsList());
    m_body->addWidget(buildNoEventsWidget());
    margin->addWidget(m_body);

    m_indicator
        = buildRefreshablePage(this, u"Events"_s, content, kMargin, [this] { return m_provider.getEventsData(); });

    connect(&m_provider, &platform::ChangeNotifier::changed, this, &EventsPage::refresh);
    // Called once by hand to show the provider's present state without waiting for a change. All
    // three bodies must exist by now, because refresh() switches between them.
    refresh();
    // Once the page is on screen: the first visit after sign-in loads, later ones show what is held.
    QTimer::singleShot(0, this, [this] { m_provider.ensureLoaded(); });
}

QCoro::Task<> EventsPage::refreshEvents()
{
    // Goes through the indicator instead of calling the provider directly, so the indicator shows
    // while the load runs. The indicator was given getEventsData() in the constructor.
    co_await m_indicator->refresh();
}

QWidget* EventsPage::shownBody() const
{
    return m_body->currentWidget();
}

QList<EventTile*> EventsPage::tiles() const
{
    QList<EventTile*> list;
    // The grid hands out plain widgets; the cast keeps the event tiles and skips anything else.
    for (QWidget* tile : m_eventsList->tiles())
        if (auto* eventTile = qobject_cast<EventTile*>(tile))
            list << eventTile;
    return list;
}

QWidget* EventsPage::buildShimmerList()
{
    m_shimmerList = new platform::TileGrid(kColumns, 15);
    m_shimmerList->setObjectName(u"eventsShimmerList"_s);
    // The loading tiles are made once and reused for every load.
    for (int i = 0; i < kShimmerTiles; ++i)
        m_shimmerList->addTile(new EventTileShimmer);
    return m_shimmerList;
}

QWidget* EventsPage::buildEventsList()
{
    m_eventsList = new platform::TileGrid(kColumns, 20);
    m_eventsList->setObjectName(u"eventsList"_s);
    return m_eventsList;
}

QWidget* EventsPage::buildNoEventsWidget()
{
    m_noEvents = new QWidget;
    m_noEvents->setObjectName(u"noEventsWidget"_s);
    auto* column = new QVBoxLayout(m_noEvents);
    column->setContentsMargins(16, 80, 16, 16);
    column->setSpacing(0);
    auto* icon = new QLabel(m_noEvents);
    icon->setPixmap(platform::MaterialIcons::pixmap(platform::MaterialIcons::eventBusy, 80,
        AppColors::withOpacity(AppColors::primaryColor, 0.6), devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* heading = new QLabel(noEventsText, m_noEvents);
    heading->setObjectName(u"noEventsTitle"_s);
    platform::applyScaledStyle(heading, [] { return CustomTextWidget::headingTextBold(AppColors::blackPearl, 20); });
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* hint = new QLabel(checkBackText, m_noEvents);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    platform::applyScaledStyle(
        hint, [] { return CustomTextWidget::bodyTextNormal(AppColors::withOpacity(AppColors::blackPearl, 0.7), 14); });
    column->addWidget(hint);
    column->addStretch(1);
    return m_noEvents;
}

void EventsPage::refresh()
{
    // Loading comes first and leaves the event tiles and m_shownEvents untouched. If the provider
    // still holds the same events afterwards, the old tiles return without being rebuilt.
    if (m_provider.isLoading()) {
        showListState(m_body, m_shimmerList);
        return;
    }
    const QList<Event>& events = m_provider.events();
    if (events.isEmpty()) {
        // The record has to be emptied with the grid. Otherwise, if the same events came back
        // later, they would compare equal below and the grid would stay empty.
        m_shownEvents.clear();
        m_eventsList->clear();
        showListState(m_body, m_noEvents);
        return;
    }
    // Tiles are rebuilt only when the list differs, so a change signal with equal events keeps the
    // existing widgets. Any difference rebuilds the whole grid.
    if (events != m_shownEvents) {
        m_shownEvents = events;
        m_eventsList->clear();
        for (const Event& event : events)
            m_eventsList->addTile(new EventTile(event));
    }
    showListState(m_body, m_eventsList);
}
