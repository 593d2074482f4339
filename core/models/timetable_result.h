#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The seven days of the timetable's strip, Monday first.
enum class WeekDays { monday, tuesday, wednesday, thursday, friday, saturday, sunday };

// The day's English name as the backend writes it in `day` ("Monday"), whatever the system's
// language: a class list filtered by a translated name would be empty.
QString displayName(WeekDays day);
// "WeekDays.monday".
QString toString(WeekDays day);
// The seven display names in strip order.
QStringList weekDayNames();
// The English name of `date`'s weekday ("Monday"), and its first three letters ("Mon").
QString englishDayName(const QDate& date);
QString englishShortDayName(const QDate& date);

// One class of the week as the backend sends it.
class TimetableResult {
public:
    // Fails when one of the text fields holds anything but a text or null; `zoom_link` takes any
    // value.
    static std::optional<TimetableResult> fromJson(const QJsonObject& json, QString* error = nullptr);
    QJsonObject toJson() const;

    const std::optional<QString>& roomNumber() const { return m_roomNumber; }
    const std::optional<QString>& section() const { return m_section; }
    const std::optional<QString>& day() const { return m_day; }
    const std::optional<QString>& startTime() const { return m_startTime; }
    const std::optional<QString>& endTime() const { return m_endTime; }
    const std::optional<QString>& subject() const { return m_subject; }
    const std::optional<QString>& teacher() const { return m_teacher; }
    const std::optional<QString>& classStatus() const { return m_classStatus; }
    // As it came; null when the key was missing.
    const QJsonValue& zoomLink() const { return m_zoomLink; }
    // The meeting link as text; none when missing, null or empty.
    std::optional<QString> zoomLinkText() const;

    bool operator==(const TimetableResult&) const = default;

private:
    std::optional<QString> m_roomNumber;
    std::optional<QString> m_section;
    std::optional<QString> m_day;
    std::optional<QString> m_startTime;
    std::optional<QString> m_endTime;
    std::optional<QString> m_subject;
    std::optional<QString> m_teacher;
    std::optional<QString> m_classStatus;
    QJsonValue m_zoomLink = QJsonValue::Null;
};
