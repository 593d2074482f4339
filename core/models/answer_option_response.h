#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include "core/models/course.h"
#include "core/models/teacher.h"

// The choices of the review form: the student's courses and the teachers of a course.
class AnswerOptionResponse {
public:
    AnswerOptionResponse() = default;
    AnswerOptionResponse(qint64 status, QString message, QList<Course> courses, QList<Teacher> teachers)
        : m_status(status)
        , m_message(std::move(message))
        , m_courses(std::move(courses))
        , m_teachers(std::move(teachers))
    { }

    // Strict: a key of the wrong kind, or a list element that is not an object or does not read,
    // fails the whole reply. Absent keys read as 0, the empty text and empty lists.
    static std::optional<AnswerOptionResponse> fromJson(const QJsonObject& json, QString* error = nullptr);

    qint64 status() const { return m_status; }
    const QString& message() const { return m_message; }
    const QList<Course>& courses() const { return m_courses; }
    const QList<Teacher>& teachers() const { return m_teachers; }

private:
    qint64 m_status = 0;
    QString m_message;
    QList<Course> m_courses;
    QList<Teacher> m_teachers;
};
