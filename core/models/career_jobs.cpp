/*
 * Reads the job list reply into jobs whose fields all have a value. `CareerJobsResponse` picks the
 * list and has each entry read by `CareerJobItem`, which puts a default where the reply has
 * nothing. A default covers absence, not a wrong kind, which still fails the job and with it the
 * reply.
 */
#include "core/models/career_jobs.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

// Any value read as a whole decimal number, 0 when it is none.
qint64 numberIn(const std::optional<QString>& text)
{
    // " 12 " gives 12; "12.5", an empty text and a number too large for 64 bits all give 0.
    bool ok = false;
    const qint64 n = text.value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

}

std::optional<CareerJobItem> CareerJobItem::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    CareerJobItem job;
    job.m_id = numberIn(r.textForm(u"id"_s));
    job.m_title = r.string(u"title"_s).value_or(QString());
    // The default stands in only for a missing text; an empty one is kept as it is.
    job.m_companyName = r.string(u"company_name"_s).value_or(u"N/A"_s);
    job.m_salary = r.textForm(u"salary"_s).value_or(QString());
    // Trimmed only for the test: a salary of blanks gets the default, while " 5000 " keeps its
    // blanks.
    if (job.m_salary.trimmed().isEmpty())
        job.m_salary = u"Not Specified"_s;
    job.m_jobType = r.string(u"job_type"_s).value_or(u"Full-time"_s);
    // Both dates are read before one is chosen, so a wrong kind in the second fails the job even
    // when the first is used. An empty `apply_by` still wins over the deadline.
    const std::optional<QString> applyBy = r.string(u"apply_by"_s);
    const std::optional<QString> deadline = r.string(u"application_deadline"_s);
    job.m_applyBy = applyBy.value_or(deadline.value_or(QString()));
    // A lone dash is how the backend writes "no description".
    const std::optional<QString> description = r.textForm(u"job_description"_s);
    job.m_jobDescription
        = description && description->trimmed() != u"-" ? *description : u"No detailed description provided."_s;
    job.m_jobResponsibilities = r.string(u"job_responsiblities"_s).value_or(u"N/A"_s);
    job.m_status = r.string(u"status"_s).value_or(u"Closed"_s);
    job.m_applied = numberIn(r.textForm(u"applied"_s));
    job.m_industryName = r.string(u"industry_name"_s).value_or(u"General"_s);
    job.m_location = r.string(u"location"_s).value_or(u"Remote"_s);
    r.string(u"position"_s); // not kept, but a text like the others
    return r.result(std::move(job), error);
}

std::optional<CareerJobsResponse> CareerJobsResponse::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader r(json);
    // The status is not judged here: any value passes.
    r.string(u"message"_s);
    CareerJobsResponse response;
    // A `jobs` that is null or an object is passed over without an error, and `data` is read
    // instead.
    const QString listKey = r.value(u"jobs"_s).isArray() ? u"jobs"_s : u"data"_s;
    response.m_jobs = r.recordList<CareerJobItem>(listKey).value_or(QList<CareerJobItem>());
    return r.result(std::move(response), error);
}
