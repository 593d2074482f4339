#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/models/career_events.h"

class QBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace platform {
class Calendar;
}

// The career page's first tab: overall workshop progress, up to three workshop cards, up to three
// recommended jobs and the events calendar with the month's or the chosen day's items.
class DashboardView final : public QWidget {
    Q_OBJECT
public:
    // Side by side from this width of the view on; stacked below it.
    static constexpr int kWideWidth = 1000;
    static constexpr int kSidebarWidth = 340;
    static constexpr int kMaxCards = 3;

    explicit DashboardView(std::function<void()> onOpenWorkshops, QWidget* parent = nullptr);

    // The items the grouped map holds for the day (by its year, month and day), or none.
    static QList<CareerEventItem> getEventsForDay(QDate day, const QMap<QDate, QList<CareerEventItem>>& eventsMap);
    // The item list's rule: the chosen day's items when a day of the focused month with items is
    // chosen, else the focused month's items, in the reply's order.
    static QList<CareerEventItem> itemsToList(const QList<CareerEventItem>& items,
        const QMap<QDate, QList<CareerEventItem>>& eventsMap, QDate focusedDay, std::optional<QDate> selectedDay);

    // The event detail dialog over the navigator nearest to `context`.
    static void showEventDetailDialog(const QWidget* context, const CareerEventItem& item);

    QDate focusedDay() const { return m_focusedDay; }
    std::optional<QDate> selectedDay() const { return m_selectedDay; }
    platform::Calendar* calendar() const { return m_calendar; }
    QWidget* mainColumn() const { return m_main; }
    QWidget* sidebar() const { return m_sidebar; }
    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWorkshopProgressSection();
    void buildDynamicWorkshops();
    void buildRecommendedSection();
    void buildUpcomingEventsSidebar();
    void refreshEvents();
    void applyWidth(int width);
    void chooseDay(QDate day);
    void pageTo(int year, int month);

    std::function<void()> m_onOpenWorkshops;
    QDate m_focusedDay;
    std::optional<QDate> m_selectedDay;
    QMap<QDate, QList<CareerEventItem>> m_eventsMap;
    bool m_sideBySide = false;
    bool m_layoutApplied = false;

    QScrollArea* m_scroll = nullptr;
    QBoxLayout* m_split = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_sidebar = nullptr;
    QVBoxLayout* m_progressBox = nullptr;
    QVBoxLayout* m_workshopsBox = nullptr;
    QVBoxLayout* m_jobsBox = nullptr;
    QVBoxLayout* m_eventsBox = nullptr;
    platform::Calendar* m_calendar = nullptr;
};
