/*
 * Pulls one field out of a reply as text.
 */
#include "core/models/job_application_response.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

JobApplicationResponse JobApplicationResponse::fromJson(const QJsonObject& json)
{
    JobApplicationResponse response;
    // A number 5 reads as "5", so no kind of value fails.
    response.m_message = jsonTextForm(json.value(u"message"_s)).value_or(QString());
    return response;
}
