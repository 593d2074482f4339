#pragma once

#include <QJsonObject>
#include <QString>
#include <QTime>

#include <optional>

// One of today's classes on the home timetable card.
class TimeTable {
public:
    // Fails when a text field holds another kind of value.
    static std::optional<TimeTable> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    // A class time as the backend writes it, "09:05 AM" or "21:05", read the same under every
    // system locale; none for any other text.
    static std::optional<QTime> parseTime(const QString& text);
    std::optional<QTime> startDateTime() const;
    std::optional<QTime> endDateTime() const;

    const std::optional<QString>& time() const { return m_time; }
    const std::optional<QString>& subject() const { return m_subject; }
    const std::optional<QString>& teacher() const { return m_teacher; }
    const std::optional<QString>& classStatus() const { return m_classStatus; }
    const std::optional<QString>& zoomLink() const { return m_zoomLink; }
    const std::optional<QString>& roomNumber() const { return m_roomNumber; }
    const std::optional<QString>& section() const { return m_section; }
    const std::optional<QString>& day() const { return m_day; }
    const std::optional<QString>& startTime() const { return m_startTime; }
    const std::optional<QString>& endTime() const { return m_endTime; }

    bool operator==(const TimeTable&) const = default;

private:
    std::optional<QString> m_time;
    std::optional<QString> m_subject;
    std::optional<QString> m_teacher;
    std::optional<QString> m_classStatus;
    std::optional<QString> m_zoomLink;
    std::optional<QString> m_roomNumber;
    std::optional<QString> m_section;
    std::optional<QString> m_day;
    std::optional<QString> m_startTime;
    std::optional<QString> m_endTime;
};
