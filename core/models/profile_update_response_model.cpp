/*
 * Reads status and message from a reply as texts and judges success by the status alone, so a
 * numeric 200 and the text "200" count the same.
 */
#include "core/models/profile_update_response_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

ProfileUpdateResponseModel ProfileUpdateResponseModel::fromJson(const QJsonObject& json)
{
    ProfileUpdateResponseModel model;
    model.m_status = jsonTextForm(json.value(u"status"_s)).value_or(QString());
    model.m_message = jsonTextForm(json.value(u"message"_s)).value_or(QString());
    return model;
}

bool ProfileUpdateResponseModel::isSuccess() const
{
    return m_status.toLower() == u"success" || m_status == u"200";
}
