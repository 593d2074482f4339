#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A course the student can send a review to.
class Course {
public:
    Course() = default;
    Course(qint64 courseId, QString courseName)
        : m_courseId(courseId)
        , m_courseName(std::move(courseName))
    { }

    // Absent keys read as 0 and the empty text; a value of another kind fails.
    static std::optional<Course> fromJson(const QJsonObject& json, QString* error = nullptr);

    qint64 courseId() const { return m_courseId; }
    const QString& courseName() const { return m_courseName; }
    // How the course is named in the choice list and in the requests.
    QString idText() const { return QString::number(m_courseId); }

    bool operator==(const Course&) const = default;

private:
    qint64 m_courseId = 0;
    QString m_courseName;
};
