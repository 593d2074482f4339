#pragma once

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The student's subjects. Until the courses page lands each subject is the backend's object.
class CoursesModelProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    const QList<QJsonObject>& subjectsList() const { return m_subjects; }
    bool isLoading() const { return m_load.isRunning(); }

    // Fetches the subjects; never fails towards the caller. A call while a fetch runs waits for it.
    QCoro::Task<> fetchCourses();

    // Logout: no subjects, not loading; no notification, no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    QList<QJsonObject> m_subjects;
};
