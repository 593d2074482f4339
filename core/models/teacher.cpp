/*
 * Builds a teacher from JSON, giving a missing id the text "null" and a missing name an empty
 * text.
 */
#include "core/models/teacher.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Teacher> Teacher::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Teacher teacher;
    teacher.m_teacherId = r.textForm(u"teacher_id"_s).value_or(u"null"_s);
    teacher.m_teacherName = r.string(u"teacher_name"_s).value_or(QString()).trimmed();
    return r.result(std::move(teacher), error);
}
