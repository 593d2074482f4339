/*
 * Maps an examination report to and from JSON under the backend's own key spellings, `termm` and
 * `yearr` included, which must stay as they are for the values to be found. `result` decides at
 * the end, so one field of the wrong kind costs the whole report.
 */
#include "core/models/exam.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

std::optional<Exam> Exam::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    Exam e;
    e.m_examName = r.string(u"exam_name"_s);
    e.m_examNumber = r.string(u"exam_number"_s);
    e.m_termm = r.string(u"termm"_s);
    e.m_yearr = r.string(u"yearr"_s);
    e.m_releaseDate = r.string(u"release_date"_s);
    e.m_urlToViewReport = r.string(u"url_to_view_report"_s);
    return r.result(std::move(e), error);
}

QJsonObject Exam::toJson() const
{
    return {
        { u"exam_name"_s, toJsonValue(m_examName) },
        { u"exam_number"_s, toJsonValue(m_examNumber) },
        { u"termm"_s, toJsonValue(m_termm) },
        { u"yearr"_s, toJsonValue(m_yearr) },
        { u"release_date"_s, toJsonValue(m_releaseDate) },
        { u"url_to_view_report"_s, toJsonValue(m_urlToViewReport) },
    };
}
