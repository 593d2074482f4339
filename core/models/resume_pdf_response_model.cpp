/*
 * Reads status and message from an upload's reply as texts and derives success from the status
 * only: "OK", "Success" and a numeric 200 pass, an absent status does not.
 */
#include "core/models/resume_pdf_response_model.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

ResumePdfResponseModel ResumePdfResponseModel::fromJson(const QJsonObject& json)
{
    ResumePdfResponseModel model;
    model.m_status = jsonTextForm(json.value(u"status"_s)).value_or(QString());
    model.m_message = jsonTextForm(json.value(u"message"_s)).value_or(QString());
    return model;
}

bool ResumePdfResponseModel::isSuccess() const
{
    const QString status = m_status.toLower();
    return status == u"success" || status == u"ok" || m_status == u"200";
}
