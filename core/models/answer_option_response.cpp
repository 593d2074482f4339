/*
 * Builds the review form's choices from a JSON reply. The defaults also stand in for fields that
 * failed to read, so the closing r.result is what turns such a failure into none.
 */
#include "core/models/answer_option_response.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<AnswerOptionResponse> AnswerOptionResponse::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    AnswerOptionResponse response;
    response.m_status = r.integer(u"status"_s).value_or(0);
    response.m_message = r.string(u"message"_s).value_or(QString());
    response.m_courses = r.recordListUnlessNull<Course>(u"courses"_s).value_or(QList<Course>());
    response.m_teachers = r.recordListUnlessNull<Teacher>(u"teachers"_s).value_or(QList<Teacher>());
    return r.result(std::move(response), error);
}
