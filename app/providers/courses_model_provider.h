#pragma once

#include <QColor>
#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/models/subjects.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// One of the colours the course cards are drawn in.
struct CourseColor {
    QColor color;
};

// The student's subjects, in the order of the last reply that listed any, and the card colours.
class CoursesModelProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<Subjects>& subjectsList() const { return m_subjects; }
    const QList<CourseColor>& courseColors() const { return m_courseColors; }
    bool isLoading() const { return m_load.isRunning(); }

    CoursesModelProvider();

    // Fetches the subjects; never fails towards the caller. A call while a fetch runs waits for it.
    QCoro::Task<> fetchCourses();

    // Logout: no subjects, not loading; no notification, no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<Subjects> m_subjects;
    QList<CourseColor> m_courseColors;
};
