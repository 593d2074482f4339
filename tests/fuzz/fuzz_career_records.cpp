// The career area's replies (workshop scores, career events, jobs, an application's answer, the
// resume form's option lists, the workshop list, a test's questions and a quiz's answer), on any
// object of the input.
#include <QDate>
#include <QRegularExpression>

#include <cmath>

#include "core/models/career_events.h"
#include "core/models/career_jobs.h"
#include "core/models/form_option_item.h"
#include "core/models/job_application_response.h"
#include "core/models/workshop_content.h"
#include "core/models/workshop_scores.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// A date that gives no day passes here; only a day that was returned has to be valid. The same
// check serves the events of a whole reply and an object read as a single event.
void checkEventDate(const CareerEventItem& item)
{
    const std::optional<QDate> day = item.parsedDate();
    FUZZ_CHECK(!day || day->isValid(), u"an event on an invalid day: "_s + item.date());
    // A plain calendar date is that very day, whatever the computer's clock does on it.
    static const QRegularExpression plainDate(uR"(^\d{4}-\d{2}-\d{2}$)"_s);
    // Pattern and validity are both needed: "2024-02-30" matches the pattern but is no day, and a
    // text with a time behind its date is kept out, since a time zone may move that day.
    const QDate written = QDate::fromString(item.date(), Qt::ISODate);
    // An empty day is unequal to any date, so "2024-05-06" that gives no day fails here, just as
    // one read as the 5th does.
    if (plainDate.match(item.date()).hasMatch() && written.isValid())
        FUZZ_CHECK(day == written, u"a plain date read as another day: "_s + item.date());
}

// Both texts must be there even if the reply leaves them out. The salary is trimmed first, so
// blanks alone do not count; the description is only held to be non-empty.
void checkJob(const CareerJobItem& job)
{
    FUZZ_CHECK(!job.salary().trimmed().isEmpty(), u"a job shown without its salary text"_s);
    FUZZ_CHECK(!job.jobDescription().isEmpty(), u"a job shown without its description text"_s);
}

void run(const QByteArray& input)
{
    fuzz::forEachObjectIn(input, [](const QJsonObject& json) {
        if (const auto scores = fuzz::readRecord<WorkshopScoresResponse>(json)) {
            const double progress = Workshop::overallProgress(scores->workshopScores());
            // NaN, as from 0/0, fails both comparisons as well as the finite test.
            FUZZ_CHECK(std::isfinite(progress) && progress >= 0 && progress <= 1,
                u"a workshop progress beyond 0 to 1: "_s + QString::number(progress));
        }
        if (const auto workshop = fuzz::readRecord<Workshop>(json)) {
            // A workshop alone in its list has its own share held to the range, with no other
            // workshop to even out an excess.
            const double progress = Workshop::overallProgress({ *workshop });
            FUZZ_CHECK(progress >= 0 && progress <= 1, u"a workshop progress beyond 0 to 1"_s);
        }
        fuzz::readRecord<OverallTotal>(json);
        fuzz::readRecord<TestType>(json);
        if (const auto events = fuzz::readRecord<CareerEventsResponse>(json)) {
            // "data" wins when it is an array, even an empty one: with one entry in "data" and two
            // in "events", one event is expected.
            const QString key = json.value(u"data"_s).isArray() ? u"data"_s : u"events"_s;
            const QJsonValue list = json.value(key);
            // Equality, not a limit: a reply that reads may not drop an element silently. A
            // missing member or one that is no array counts as zero.
            FUZZ_CHECK(events->items().size() == (list.isArray() ? list.toArray().size() : 0),
                u"events lost or made up: "_s + fuzz::compact(json));
            for (const CareerEventItem& item : events->items())
                checkEventDate(item);
        }
        if (const auto item = fuzz::readRecord<CareerEventItem>(json))
            checkEventDate(*item);
        if (const auto jobs = fuzz::readRecord<CareerJobsResponse>(json)) {
            // The order is the reverse of the events': "jobs" comes first, and "data" counts only
            // when "jobs" is no array.
            const QString key = json.value(u"jobs"_s).isArray() ? u"jobs"_s : u"data"_s;
            const QJsonValue list = json.value(key);
            FUZZ_CHECK(jobs->jobs().size() == (list.isArray() ? list.toArray().size() : 0),
                u"jobs lost or made up: "_s + fuzz::compact(json));
            for (const CareerJobItem& job : jobs->jobs())
                checkJob(job);
        }
        if (const auto job = fuzz::readRecord<CareerJobItem>(json))
            checkJob(*job);
        // This reader returns no optional, so the check holds for every object; a message without
        // a text form must come out empty.
        const JobApplicationResponse answer = JobApplicationResponse::fromJson(json);
        FUZZ_CHECK(answer.message() == jsonTextForm(json.value(u"message"_s)).value_or(QString()),
            u"an application's message is not the reply's: "_s + fuzz::compact(json));
        if (const auto list = fuzz::readRecord<WorkshopResponse>(json)) {
            // Missing levels turn into an empty array, so the limit is then zero. Fewer workshops
            // than given are accepted, more are not.
            const QJsonArray given = json.value(u"data"_s).toObject().value(u"workshops"_s).toArray();
            FUZZ_CHECK(list->workshops().size() <= given.size(), u"workshops made up: "_s + fuzz::compact(json));
        }
        const WorkshopQuestionsData questions = WorkshopQuestionsData::fromJson(json);
        const QJsonValue asked = json.value(u"questions"_s);
        FUZZ_CHECK(questions.questions().size() <= (asked.isArray() ? asked.toArray().size() : 0),
            u"questions made up: "_s + fuzz::compact(json));
        const QuizSubmissionModel quiz = QuizSubmissionModel::fromJson(json);
        FUZZ_CHECK(quiz.message() == jsonTextForm(json.value(u"message"_s)).value_or(QString()),
            u"a quiz answer's message is not the reply's: "_s + fuzz::compact(json));
        const FormOptionItem option = FormOptionItem::fromJson(json);
        FUZZ_CHECK(option.title() == jsonTextForm(json.value(u"title"_s)).value_or(QString()),
            u"an option's title is not the reply's: "_s + fuzz::compact(json));
    });
}

}

// No set-up is passed, and the driver calls one only when it is given.
VELMORA_FUZZ_TARGET(career_records, nullptr, run)
