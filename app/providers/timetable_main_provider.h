#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/timetable_result.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The student's week of classes and those of the chosen day. Every choice of a day fetches the
// week again; the list always ends up holding the classes of the day chosen last: a fetch still
// under way for an earlier choice is dropped, and one for the same day is joined.
class TimetableMainProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // Asks for today's classes once the event loop runs (joining the timetable page's own ask).
    TimetableMainProvider();

    const QList<TimetableResult>& timetableList() const { return m_timetableList; }
    const QList<TimetableResult>& filteredTimetable() const { return m_filteredTimetable; }
    const QStringList& weekDays() const { return m_weekDays; }
    // The day of the last updateDate; empty before the first.
    const QString& chosenDay() const { return m_chosenDay; }
    // True until the fetch for the day chosen last has ended.
    bool isLoading() const { return m_load.isRunning(); }

    // Fetches the week, then keeps the classes of `day` (an English day name, "Monday"). Never
    // fails towards the caller.
    QCoro::Task<> updateDate(QString day);
    // Fetches the week for the day chosen last. Never fails towards the caller.
    QCoro::Task<> getTimeTableData();
    // The classes of `day`, compared exactly (letter case counts), in week order.
    QList<TimetableResult> filterTimetableByDay(const QString& day) const;
    // Empties the week and notifies.
    void clearData();
    // A new strip starts with no day chosen and no classes listed; no notification.
    void clearFilteredTimetable() { m_filteredTimetable.clear(); }

    // Logout: no classes, not loading; no notification, no fetch.
    void reset() override;

private:
    QCoro::Task<> load(QString day);

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<TimetableResult> m_timetableList;
    QList<TimetableResult> m_filteredTimetable;
    QStringList m_weekDays = weekDayNames();
    QString m_chosenDay;
};
