#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/models/attendance.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The attendance summary, overall or of one subject, and its records. The registry's instance
// carries the subject chosen on the courses page to the attendance page, which asks through an
// instance of its own.
class AttendanceProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    explicit AttendanceProvider(std::optional<QString> subject = std::nullopt);

    const std::optional<Attendance>& attendance() const { return m_attendance; }
    const QList<History>& historyList() const { return m_historyList; }
    const std::optional<QString>& subjectName() const { return m_subjectName; }
    bool isLoading() const { return m_load.isRunning(); }

    // Fetches the summary; never fails towards the caller. A call while a fetch runs waits for it.
    // A reply without a summary empties chart and records; a failure keeps both.
    QCoro::Task<> getAttendanceData();
    void setSubjectName(const QString& subject);
    void clearSubjectName();

    // Logout: no summary, no records, no subject, not loading; no notification, no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    std::optional<Attendance> m_attendance;
    QList<History> m_historyList;
    std::optional<QString> m_subjectName;
};
