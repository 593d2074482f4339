#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A teacher of the chosen course.
class Teacher {
public:
    Teacher() = default;
    Teacher(QString teacherId, QString teacherName)
        : m_teacherId(std::move(teacherId))
        , m_teacherName(std::move(teacherName))
    { }

    // The id may be any value and is kept in its text form ("null" when there is none, which is
    // also what goes back to the backend); the name must be a text. A name of another kind fails.
    static std::optional<Teacher> fromJson(const QJsonObject& json, QString* error = nullptr);

    const QString& teacherId() const { return m_teacherId; }
    // Without surrounding white space.
    const QString& teacherName() const { return m_teacherName; }

    bool operator==(const Teacher&) const = default;

private:
    QString m_teacherId = QStringLiteral("null");
    QString m_teacherName;
};
