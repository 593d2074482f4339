#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include "core/models/dashboard_attendance.h"
#include "core/models/house.h"
#include "core/models/notices_events.h"
#include "core/models/popup_item.h"
#include "core/models/time_table.h"
#include "core/models/vle_video.h"

// The dashboard record: the whole reply of the dashboard script.
class DashboardModel {
public:
    // Gives none, and the field that broke its rule in `error`, when the reply does not read as a
    // record; the caller then keeps the record it had. Popups never fail the record.
    static std::optional<DashboardModel> fromJson(const QJsonObject& json, QString* error = nullptr);
    // The lists, `attendance` and `house` only when held; every other key always, null for none.
    QJsonObject toJson() const;

    std::optional<qint64> status() const { return m_status; }
    const std::optional<QString>& message() const { return m_message; }
    const std::optional<QString>& studentId() const { return m_studentId; }
    const std::optional<QList<NoticesEvents>>& event() const { return m_event; }
    // As the backend sent it (undefined when missing); nothing reads it.
    const QJsonValue& notices() const { return m_notices; }
    const std::optional<QList<TimeTable>>& timeTable() const { return m_timeTable; }
    const std::optional<QString>& fees() const { return m_fees; }
    const std::optional<DashboardAttendance>& attendance() const { return m_attendance; }
    const std::optional<VleVideo>& vleVideo() const { return m_vleVideo; }
    // "1" for a student in orientation.
    const std::optional<QString>& preoriration() const { return m_preoriration; }
    // "0" when the student has to update the personal details.
    const std::optional<QString>& studentdata() const { return m_studentdata; }
    // Address of the form that updates the details.
    const std::optional<QString>& studentdatalink() const { return m_studentdatalink; }
    const std::optional<House>& house() const { return m_house; }
    const QList<PopupItem>& popups() const { return m_popups; }

    bool operator==(const DashboardModel&) const = default;

private:
    std::optional<qint64> m_status;
    std::optional<QString> m_message;
    std::optional<QString> m_studentId;
    std::optional<QList<NoticesEvents>> m_event;
    QJsonValue m_notices { QJsonValue::Undefined };
    std::optional<QList<TimeTable>> m_timeTable;
    std::optional<QString> m_fees;
    std::optional<DashboardAttendance> m_attendance;
    std::optional<VleVideo> m_vleVideo;
    std::optional<QString> m_preoriration;
    std::optional<QString> m_studentdata;
    std::optional<QString> m_studentdatalink;
    std::optional<House> m_house;
    QList<PopupItem> m_popups;
};
