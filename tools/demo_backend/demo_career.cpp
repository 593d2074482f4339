#include "demo_backend.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Each event's "days_ahead" becomes a date that many days from `today`, with the time of its "at"
// when it has one, so that the calendar always shows them around the day the demo runs.
QJsonArray eventsAround(const QJsonArray& entries, const QDate& today)
{
    QJsonArray dated;
    for (const QJsonValue value : entries) {
        QJsonObject entry = value.toObject();
        if (entry.contains(u"days_ahead"_s)) {
            QString date = today.addDays(entry.take(u"days_ahead"_s).toInt()).toString(Qt::ISODate);
            if (const QString at = entry.take(u"at"_s).toString(); !at.isEmpty())
                date += u' ' + at;
            entry.insert(u"date"_s, date);
        }
        dated.append(entry);
    }
    return dated;
}

// "{in N days}" in a job's deadline becomes that day.
QString deadlineFrom(const QString& text, const QDate& today)
{
    static const QRegularExpression relative(u"^\\{in (-?\\d+) days\\}$"_s);
    const QRegularExpressionMatch m = relative.match(text);
    if (!m.hasMatch())
        return text;
    return QLocale::c().toString(today.addDays(m.captured(1).toInt()), u"dd MMM yyyy"_s);
}

qint64 jobIdOf(const QJsonObject& job)
{
    return job.value(u"id"_s).toVariant().toLongLong();
}

}

// The career area: workshop scores, events around today and the job board, where an application
// is remembered for the rest of the run and one job turns applications away.
void DemoBackend::installCareer()
{
    // The career calls name the student by std_id.
    const auto signedIn = [this](const RecordedRequest& r) {
        return r.value(u"auth_token"_s) == m_token && r.value(u"std_id"_s) == studentId();
    };
    const auto jobs = [this] {
        const QDate today = QDate::currentDate();
        QJsonArray list;
        for (const QJsonValue value : data(u"career"_s).value(u"jobs"_s).toArray()) {
            QJsonObject job = value.toObject();
            job.remove(u"demo_refusal"_s);
            for (const QString& key : { u"apply_by"_s, u"application_deadline"_s })
                if (job.contains(key))
                    job.insert(key, deadlineFrom(job.value(key).toString(), today));
            if (m_appliedJobs.contains(jobIdOf(job)))
                job.insert(u"applied"_s, 1);
            list.append(job);
        }
        return list;
    };

    m_stub.setHandler(u"vle_apis.php"_s, u"combined_student_data_get"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        const QJsonObject scores { { u"workshop_scores"_s, data(u"career"_s).value(u"workshop_scores"_s) } };
        return StubAnswer::json(QJsonObject {
            { u"status"_s, 200 }, { u"message"_s, u"Data fetched successfully"_s }, { u"data"_s, scores } });
    });
    m_stub.setHandler(u"vle_apis.php"_s, u"eevents_get"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        const QJsonArray events = eventsAround(data(u"career"_s).value(u"events"_s).toArray(), QDate::currentDate());
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Events fetched"_s }, { u"data"_s, events } });
    });
    m_stub.setHandler(u"vle_apis.php"_s, u"fetch_jobs_get"_s, [signedIn, jobs](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Jobs fetched"_s }, { u"jobs"_s, jobs() } });
    });
    m_stub.setHandler(u"vle_apis.php"_s, u"apply_job_post"_s, [this, signedIn](const RecordedRequest& r) {
        if (!signedIn(r))
            return unauthorized();
        bool ok = false;
        const qint64 id = r.value(u"job_id"_s).toLongLong(&ok);
        for (const QJsonValue value : data(u"career"_s).value(u"jobs"_s).toArray()) {
            const QJsonObject job = value.toObject();
            if (!ok || jobIdOf(job) != id)
                continue;
            if (const QString refusal = job.value(u"demo_refusal"_s).toString(); !refusal.isEmpty())
                return StubAnswer::json(
                    QJsonObject { { u"status"_s, 400 }, { u"message"_s, refusal }, { u"has_resume"_s, 0 } });
            m_appliedJobs.insert(id);
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Application submitted successfully"_s } });
        }
        return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"Job not found"_s } });
    });
}
