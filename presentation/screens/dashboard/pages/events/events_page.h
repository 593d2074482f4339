#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include "core/models/event.h"
#include "platform/widgets/tile_grid.h"

class EventProvider;
class EventTile;
class QStackedWidget;

namespace platform {
class RefreshIndicator;
}

// "Events" ("/eventsPage"): the institution's events as a grid of tiles, each opening its details.
// Loads on the first visit after sign-in; F5 loads again under the refresh indicator. While a load
// runs the grid shows loading tiles; a failed load brings back the events shown before.
class EventsPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kShimmerTiles = 10;
    static inline const QString noEventsText = QStringLiteral("No Events Found");
    static inline const QString checkBackText = QStringLiteral("Check back later for upcoming events");

    explicit EventsPage(QWidget* parent = nullptr);

    // What the page shows now: the loading grid, the events grid or the empty block.
    QWidget* shownBody() const;
    QWidget* shimmerList() const { return m_shimmerList; }
    QWidget* eventsList() const { return m_eventsList; }
    QWidget* noEventsWidget() const { return m_noEvents; }
    QList<EventTile*> tiles() const;
    platform::RefreshIndicator* refreshIndicator() const { return m_indicator; }

    // F5: the events fetched again under the refresh indicator.
    QCoro::Task<> refreshEvents();

private:
    void refresh();
    QWidget* buildShimmerList();
    QWidget* buildEventsList();
    QWidget* buildNoEventsWidget();

    EventProvider& m_provider;
    QStackedWidget* m_body = nullptr;
    platform::TileGrid* m_shimmerList = nullptr;
    platform::TileGrid* m_eventsList = nullptr;
    QWidget* m_noEvents = nullptr;
    platform::RefreshIndicator* m_indicator = nullptr;
    QList<Event> m_shownEvents;
};
