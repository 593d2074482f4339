/*
 * Converts a subject between JSON and four optional texts. The same JsonReader serves all fields,
 * and its result decides whether the subject is returned, so that call has to follow the last
 * field read.
 */
#include "core/models/subjects.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Subjects> Subjects::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Subjects s;
    s.m_classId = r.string(u"class_id"_s);
    s.m_subjectName = r.string(u"subject_name"_s);
    s.m_sectionName = r.string(u"section_name"_s);
    s.m_branchCode = r.string(u"branch_code"_s);
    return r.result(std::move(s), error);
}

QJsonObject Subjects::toJson() const
{
    return {
        { u"class_id"_s, toJsonValue(m_classId) },
        { u"subject_name"_s, toJsonValue(m_subjectName) },
        { u"section_name"_s, toJsonValue(m_sectionName) },
        { u"branch_code"_s, toJsonValue(m_branchCode) },
    };
}
