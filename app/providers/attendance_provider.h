#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// The attendance summary, overall or of one subject. Until the attendance page lands the summary is
// the backend's object.
class AttendanceProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    explicit AttendanceProvider(std::optional<QString> subject = std::nullopt);

    const std::optional<QJsonObject>& attendance() const { return m_attendance; }
    const std::optional<QString>& subjectName() const { return m_subjectName; }
    bool isLoading() const { return m_load.isRunning(); }

    // Fetches the summary; never fails towards the caller. A call while a fetch runs waits for it.
    QCoro::Task<> getAttendanceData();
    void setSubjectName(const QString& subject);
    void clearSubjectName();

    // Logout: no summary, no subject, not loading; no notification, no fetch.
    void reset() override;

private:
    QCoro::Task<> fetch();

    ApiService m_api;
    platform::SingleFlight m_load { [this] { notifyListeners(); } };
    std::optional<QJsonObject> m_attendance;
    std::optional<QString> m_subjectName;
};
