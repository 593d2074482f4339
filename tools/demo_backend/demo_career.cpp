/*
 * Answers the career calls of the demo from the "career" data, laying what happened during the run
 * over it. Each request reads the data again, works on copies of its JSON objects, turns relative
 * days into dates and adds the run's own state: jobs applied for, quiz attempts per workshop and
 * tests submitted. The two posting calls, apply_job_post and update_quiz_post, write that state,
 * and the listing calls read it, so a change shows at the next fetch. installCareer registers its
 * own handlers and ends by calling installWorkshops, which registers the rest.
 */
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
        // toObject gives a copy, so taking keys out below changes what is sent and not the source
        // array.
        QJsonObject entry = value.toObject();
        // An entry without "days_ahead" passes through as it is, and an "at" it may have stays a
        // separate field.
        if (entry.contains(u"days_ahead"_s)) {
            // take both reads and removes the key, so the client sees just the finished date. With
            // today 2025-03-30, 3 days ahead and "at" 10:00, the entry gets "2025-04-02 10:00". A
            // negative number gives a past day, and a value that is not a JSON number counts as 0,
            // which is today.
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
    // The pattern is anchored at both ends, so a fixed date, or a sentence that merely contains
    // such a token, comes back unchanged. Being static, it is compiled once for the whole run.
    static const QRegularExpression relative(u"^\\{in (-?\\d+) days\\}$"_s);
    const QRegularExpressionMatch m = relative.match(text);
    if (!m.hasMatch())
        return text;
    // The C locale keeps the month name English whatever the computer's language: "{in 10 days}"
    // on 25 January 2025 gives "04 Feb 2025".
    return QLocale::c().toString(today.addDays(m.captured(1).toInt()), u"dd MMM yyyy"_s);
}

qint64 jobIdOf(const QJsonObject& job)
{
    // Going through QVariant accepts an id written either as a number or as text; a missing or
    // unreadable one becomes 0.
    return job.value(u"id"_s).toVariant().toLongLong();
}

QString testKey(const QString& workshopId, const QString& type, const QString& title)
{
    // The same key is built from the data when listing and from the request's fields when a quiz
    // is sent, so a test counts as submitted only when workshop id, type and title agree letter
    // for letter.
    return workshopId + u'/' + type + u'/' + title;
}

// The values of every text field named `name`, in their order.
QStringList fieldValues(const RecordedRequest& request, const QString& name)
{
    // A form repeats a field such as "q_id[]" once per question, so the values are collected into
    // a list; it stays empty when the field is missing.
    QStringList values;
    for (const RecordedPart& part : request.parts)
        if (part.name == name && !part.isFile())
            values << QString::fromUtf8(part.data);
    return values;
}

}

// The career area: workshop scores, events around today and the job board, where an application
// is remembered for the rest of the run and one job turns applications away.
void DemoBackend::installCareer()
{
    // The career calls name the student by std_id.
    const auto signedIn = [this](const RecordedRequest& r) {
        // Token and student id are compared when a request comes in, not when the handler is
        // installed, so a later sign-in takes effect. The handlers capture this lambda by value
        // because they outlive installCareer.
        return r.value(u"auth_token"_s) == m_token && r.value(u"std_id"_s) == studentId();
    };
    // The list is built afresh for each request, so deadlines follow the current day and "applied"
    // follows the applications made so far.
    const auto jobs = [this] {
        const QDate today = QDate::currentDate();
        QJsonArray list;
        for (const QJsonValue value : data(u"career"_s).value(u"jobs"_s).toArray()) {
            QJsonObject job = value.toObject();
            // The refusal text is meant for apply_job_post alone, so it is kept out of the list
            // the client gets.
            job.remove(u"demo_refusal"_s);
            // A deadline key is rewritten only where the job has it, since insert would otherwise
            // add an empty one.
            for (const QString& key : { u"apply_by"_s, u"application_deadline"_s })
                if (job.contains(key))
                    job.insert(key, deadlineFrom(job.value(key).toString(), today));
            // Only jobs applied for in this run are marked; the others keep whatever "applied"
            // value the data gives them.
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
        // The date is read per request, so a demo left running past midnight moves its events
        // along.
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
        // A job_id that is no number leaves ok false, which makes the loop skip every job and end
        // in the 404 answer. Without that check it would read as 0 and could match a job whose id
        // also reads as 0.
        const qint64 id = r.value(u"job_id"_s).toLongLong(&ok);
        for (const QJsonValue value : data(u"career"_s).value(u"jobs"_s).toArray()) {
            const QJsonObject job = value.toObject();
            if (!ok || jobIdOf(job) != id)
                continue;
            // The refusal is answered before the id is remembered, so a job that turns
            // applications away never shows as applied.
            if (const QString refusal = job.value(u"demo_refusal"_s).toString(); !refusal.isEmpty())
                return StubAnswer::json(
                    QJsonObject { { u"status"_s, 400 }, { u"message"_s, refusal }, { u"has_resume"_s, 0 } });
            // Applying again for the same job succeeds again and leaves the set as it was.
            m_appliedJobs.insert(id);
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Application submitted successfully"_s } });
        }
        return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"Job not found"_s } });
    });
    installWorkshops();
}

// The workshop calls name the student by id alone, as the backend's do. Attempts and submissions
// of this run change what the list and the questions show.
void DemoBackend::installWorkshops()
{
    const auto workshops = [this] { return data(u"career"_s).value(u"workshops"_s).toArray(); };
    const auto remaining = [this](const QJsonObject& workshop) {
        // Attempts recorded in the data and those made in this run add up. With a total of 3, 1
        // used in the data and 1 quiz sent, the result is 2 used and 1 left. value() gives 0 for a
        // workshop not yet attempted, without adding an entry.
        const int used
            = workshop.value(u"used_attempts"_s).toInt() + m_quizAttempts.value(workshop.value(u"ws_id"_s).toString());
        // The lower bound of 0 keeps a workshop whose data already exceeds its total from
        // reporting a negative number left.
        return std::pair { used, qMax(0, workshop.value(u"total_attempts"_s).toInt() - used) };
    };
    const auto find = [workshops](const QString& id) {
        // An unknown id gives an empty object, which the callers take as "no such workshop".
        for (const QJsonValue value : workshops())
            if (value.toObject().value(u"ws_id"_s).toString() == id)
                return value.toObject();
        return QJsonObject();
    };
    const auto list = [this, workshops, remaining] {
        QJsonArray out;
        for (const QJsonValue value : workshops()) {
            QJsonObject workshop = value.toObject();
            const QString id = workshop.value(u"ws_id"_s).toString();
            // The counts must be worked out before the inserts below: they replace "used_attempts"
            // with text, which toInt would read as 0.
            const auto [used, left] = remaining(workshop);
            workshop.insert(u"used_attempts"_s, QString::number(used));
            workshop.insert(u"remaining_attempts"_s, QString::number(left));
            // The instruction and, further down, the questions are left out of the list;
            // get_wss_contents delivers them for one test at a time.
            workshop.remove(u"instruction"_s);
            QJsonArray types;
            for (const QJsonValue typeValue : workshop.value(u"test_types"_s).toArray()) {
                QJsonObject type = typeValue.toObject();
                QJsonArray titles;
                for (const QJsonValue titleValue : type.value(u"titles"_s).toArray()) {
                    QJsonObject title = titleValue.toObject();
                    title.remove(u"questions"_s);
                    const QString key
                        = testKey(id, type.value(u"type"_s).toString(), title.value(u"title"_s).toString());
                    // Only a submission of this run sets "Yes"; otherwise the title keeps the
                    // status from the data.
                    if (m_submittedTests.contains(key))
                        title.insert(u"submission_status"_s, u"Yes"_s);
                    titles.append(title);
                }
                // Nested JSON values are copies, so each changed level has to be put back into its
                // parent: titles into the type, types into the workshop.
                type.insert(u"titles"_s, titles);
                types.append(type);
            }
            workshop.insert(u"test_types"_s, types);
            out.append(workshop);
        }
        return out;
    };
    // No value means that the type or title does not exist, while an empty array means a test that
    // has no questions. The caller relies on this difference to choose between 404 and a normal
    // answer.
    const auto questions = [find](const QString& id, const QString& typeName, const QString& titleName) {
        for (const QJsonValue typeValue : find(id).value(u"test_types"_s).toArray()) {
            const QJsonObject type = typeValue.toObject();
            if (type.value(u"type"_s).toString() != typeName)
                continue;
            for (const QJsonValue titleValue : type.value(u"titles"_s).toArray())
                if (titleValue.toObject().value(u"title"_s).toString() == titleName)
                    return std::optional(titleValue.toObject().value(u"questions"_s).toArray());
        }
        return std::optional<QJsonArray>();
    };

    m_stub.setHandler(
        u"vle_apis.php"_s, u"index_career"_s, [this, list, find, questions, remaining](const RecordedRequest& r) {
            if (r.value(u"id"_s) != studentId())
                return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"Student not found"_s } });
            const QString option = r.value(u"option"_s);
            if (option == u"get_student_full_data") {
                const QJsonObject body { { u"student_id"_s, studentId() }, { u"workshops"_s, list() } };
                return StubAnswer::json(QJsonObject {
                    { u"status"_s, 200 }, { u"message"_s, u"Data fetched successfully"_s }, { u"data"_s, body } });
            }
            if (option != u"get_wss_contents")
                return StubAnswer::json(QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Unknown option"_s } });
            const QJsonObject workshop = find(r.value(u"w_id"_s));
            const std::optional<QJsonArray> asked
                = questions(r.value(u"w_id"_s), r.value(u"type"_s), r.value(u"title"_s));
            if (workshop.isEmpty() || !asked)
                return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"No such test"_s } });
            // A workshop with no attempts left still hands out its questions with 0 remaining; the
            // limit is enforced when the quiz is sent.
            const auto [used, left] = remaining(workshop);
            const QJsonObject contents { { u"workshop_id"_s, workshop.value(u"ws_id"_s) },
                { u"workshop_title"_s, workshop.value(u"workshop_title"_s) },
                { u"instruction"_s, workshop.value(u"instruction"_s) },
                { u"total_attempts"_s, workshop.value(u"total_attempts"_s) }, { u"used_attempts"_s, used },
                { u"remaining_attempts"_s, left }, { u"questions"_s, *asked } };
            // Here the status is the text "200", while the other answers of this handler carry a
            // number.
            return StubAnswer::json(QJsonObject {
                { u"status"_s, u"200"_s }, { u"message"_s, u"Contents fetched"_s }, { u"data"_s, contents } });
        });
    // The student comes as std_id here, not as id. The checks all run before anything is counted,
    // so a rejected quiz costs no attempt.
    m_stub.setHandler(u"vle_apis.php"_s, u"update_quiz_post"_s, [this, find, remaining](const RecordedRequest& r) {
        if (r.value(u"std_id"_s) != studentId())
            return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"Student not found"_s } });
        const QString id = r.value(u"w_id"_s);
        const QJsonObject workshop = find(id);
        if (workshop.isEmpty())
            return StubAnswer::json(QJsonObject { { u"status"_s, 404 }, { u"message"_s, u"No such workshop"_s } });
        if (remaining(workshop).second <= 0)
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 403 }, { u"message"_s, u"No attempts left for this workshop."_s } });
        // Only the number of values is compared, not what was answered: 5 question ids with 4
        // answers give the 400, and so does a quiz without questions.
        const QStringList questionIds = fieldValues(r, u"q_id[]"_s);
        if (questionIds.isEmpty() || questionIds.size() != fieldValues(r, u"ans_id[]"_s).size())
            return StubAnswer::json(
                QJsonObject { { u"status"_s, 400 }, { u"message"_s, u"Every question needs an answer."_s } });
        // Attempts are counted per workshop, so its tests share one allowance, while the submitted
        // mark below belongs to a single test. The [] operator starts a workshop's count at 0 on
        // first use.
        ++m_quizAttempts[id];
        m_submittedTests.insert(testKey(id, r.value(u"type"_s), r.value(u"title"_s)));
        return StubAnswer::json(
            QJsonObject { { u"status"_s, 200 }, { u"message"_s, u"Quiz submitted successfully"_s } });
    });
}
