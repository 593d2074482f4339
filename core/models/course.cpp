/*
 * Reads a course from JSON through a reader that reports a value of the wrong kind.
 */
#include "core/models/course.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Course> Course::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Course course;
    course.m_courseId = r.integer(u"course_id"_s).value_or(0);
    course.m_courseName = r.string(u"course_name"_s).value_or(QString());
    return r.result(std::move(course), error);
}
