/*
 * Maps an evaluation form to and from JSON; both fields go through one reader, whose `result`
 * gives the record or none with the problem in `error`.
 */
#include "core/models/evaluation.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Evaluation> Evaluation::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Evaluation e;
    e.m_formName = r.string(u"form_name"_s);
    e.m_urlToViewReport = r.string(u"url_to_view_report"_s);
    return r.result(std::move(e), error);
}

QJsonObject Evaluation::toJson() const
{
    return {
        { u"form_name"_s, toJsonValue(m_formName) },
        { u"url_to_view_report"_s, toJsonValue(m_urlToViewReport) },
    };
}
