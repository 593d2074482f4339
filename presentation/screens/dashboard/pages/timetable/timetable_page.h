#pragma once

#include <QWidget>

#include "presentation/screens/dashboard/pages/timetable/date_timeline_header.h"
#include "presentation/screens/dashboard/pages/timetable/shimmer_list_view.h"
#include "presentation/screens/dashboard/pages/timetable/timetable_list_view.h"
#include "presentation/screens/dashboard/pages/timetable/week_day_chip.h"

class QStackedWidget;
class TimetableMainProvider;

// "Timetable": the dashboard's tab 1 and the route "/timetable". Asks for today's classes once it
// is on screen; a chip asks for its day's.
class TimetablePage final : public QWidget {
    Q_OBJECT
public:
    explicit TimetablePage(QWidget* parent = nullptr);

    DateTimelineHeader* header() const { return m_header; }
    TimetableListView* listView() const { return m_list; }
    ShimmerListView* shimmerList() const { return m_shimmer; }
    // The list or the shimmer, whichever shows.
    QWidget* shownBody() const;

private:
    void refresh();

    TimetableMainProvider& m_provider;
    DateTimelineHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    ShimmerListView* m_shimmer = nullptr;
    TimetableListView* m_list = nullptr;
};
