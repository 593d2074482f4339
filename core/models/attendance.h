#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include "core/models/dashboard_attendance.h"

// One total of the attendance summary: its number of records and its share, each in text form.
// The same two values as the home card's totals, read the same way.
using AttendanceMetric = DashboardAttendanceTotalValues;

class TotalOverallPresent final : public DashboardAttendanceTotal<TotalOverallPresent> { };
class TotalOverallAbsent final : public DashboardAttendanceTotal<TotalOverallAbsent> { };
class TotalOverallBunk final : public DashboardAttendanceTotal<TotalOverallBunk> { };
class TotalOverallExcused final : public DashboardAttendanceTotal<TotalOverallExcused> { };
class TotalPresent final : public DashboardAttendanceTotal<TotalPresent> { };
class TotalAbsent final : public DashboardAttendanceTotal<TotalAbsent> { };
class TotalBunk final : public DashboardAttendanceTotal<TotalBunk> { };
class TotalExcused final : public DashboardAttendanceTotal<TotalExcused> { };

// One attendance record.
class History {
public:
    // Fails when a text field holds anything but a text or null (`attendance_id` and `teacher_id`
    // take any value in its text form; `timestamp` and `qrcode_key` any value as it came).
    static std::optional<History> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& attendanceId() const { return m_attendanceId; }
    const QJsonValue& timestamp() const { return m_timestamp; }
    const std::optional<QString>& year() const { return m_year; }
    const std::optional<QString>& classId() const { return m_classId; }
    const std::optional<QString>& studentId() const { return m_studentId; }
    const std::optional<QString>& status() const { return m_status; }
    const QJsonValue& qrcodeKey() const { return m_qrcodeKey; }
    const std::optional<QString>& dateAdded() const { return m_dateAdded; }
    const std::optional<QString>& sectionName() const { return m_sectionName; }
    const std::optional<QString>& subjectName() const { return m_subjectName; }
    const std::optional<QString>& teacherId() const { return m_teacherId; }

    bool operator==(const History&) const = default;

private:
    std::optional<QString> m_attendanceId;
    QJsonValue m_timestamp = QJsonValue::Null;
    std::optional<QString> m_year;
    std::optional<QString> m_classId;
    std::optional<QString> m_studentId;
    std::optional<QString> m_status;
    QJsonValue m_qrcodeKey = QJsonValue::Null;
    std::optional<QString> m_dateAdded;
    std::optional<QString> m_sectionName;
    std::optional<QString> m_subjectName;
    std::optional<QString> m_teacherId;
};

// The attendance summary: the totals overall and of the requested subject, and the records. It
// parses whole or not at all: one record that does not read drops the summary.
class Attendance {
public:
    static std::optional<Attendance> fromJson(const QJsonObject& json, QString* error = nullptr);
    // Writes the totals it holds, and `history` when it has one.
    QJsonObject toJson() const;

    const std::optional<TotalOverallPresent>& totalOverallPresent() const { return m_totalOverallPresent; }
    const std::optional<TotalOverallAbsent>& totalOverallAbsent() const { return m_totalOverallAbsent; }
    const std::optional<TotalOverallBunk>& totalOverallBunk() const { return m_totalOverallBunk; }
    const std::optional<TotalOverallExcused>& totalOverallExcused() const { return m_totalOverallExcused; }
    const std::optional<TotalPresent>& totalPresent() const { return m_totalPresent; }
    const std::optional<TotalAbsent>& totalAbsent() const { return m_totalAbsent; }
    const std::optional<TotalBunk>& totalBunk() const { return m_totalBunk; }
    const std::optional<TotalExcused>& totalExcused() const { return m_totalExcused; }
    const std::optional<QList<History>>& history() const { return m_history; }

    bool operator==(const Attendance&) const = default;

private:
    std::optional<TotalOverallPresent> m_totalOverallPresent;
    std::optional<TotalOverallAbsent> m_totalOverallAbsent;
    std::optional<TotalOverallBunk> m_totalOverallBunk;
    std::optional<TotalOverallExcused> m_totalOverallExcused;
    std::optional<TotalPresent> m_totalPresent;
    std::optional<TotalAbsent> m_totalAbsent;
    std::optional<TotalBunk> m_totalBunk;
    std::optional<TotalExcused> m_totalExcused;
    std::optional<QList<History>> m_history;
};
