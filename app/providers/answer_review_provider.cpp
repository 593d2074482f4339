/*
 * Backs the form for writing a review: it loads the courses and teachers on offer, holds the
 * student's choice and sends the finished review. Choices, teachers and uploads each have their
 * own flight, so one can run without outdating another. Both loads end in replaceOptions(), which
 * drops a selection the new lists lack, and m_keptTeacher carries the earlier teacher from a
 * reload of the choices to the teacher load that follows. After each wait the code checks for
 * staleness before it touches the shared state.
 */
#include "app/providers/answer_review_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAnswerReview, "velmora.answerreview")

namespace {

const auto kApis = u"vle_apis.php"_s;
const auto kChoices = u"load_answer_std_api"_s;
const auto kMissingCredentials = u"Missing Credentials"_s;

ReviewUploadResult ended(ReviewUploadResult::Outcome outcome, QString message = {})
{
    return { outcome, std::move(message) };
}

// Compares the text form, so a status without one counts as not OK.
bool saysOk(const QJsonValue& status)
{
    return jsonTextForm(status) == u"200"_s;
}

// The backend's reason in a reply, when it gave one that says something.
QString messageOf(const QJsonValue& body)
{
    // toObject() gives an empty object for a body of another kind, so such a reply simply yields
    // no message.
    const QJsonValue message = body.toObject().value(u"message"_s);
    return message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : QString();
}

}

// Starts a session request for one flight and reports separately whether the stored login record
// had a problem. Callers use the flag to tell an unreadable record from missing credentials, and
// must still check the returned request.
std::optional<SessionRequest> AnswerReviewProvider::begin(const platform::SingleFlight& flight, bool* recordUnread)
{
    QString recordProblem;
    std::optional<SessionRequest> request
        = SessionRequest::begin(flight, StudentIdLookup::PreferencesFirst, &recordProblem);
    *recordUnread = !recordProblem.isEmpty();
    return request;
}

QCoro::Task<> AnswerReviewProvider::fetchVleInitialData()
{
    return m_choiceLoads.run(this, &AnswerReviewProvider::loadChoices);
}

QCoro::Task<> AnswerReviewProvider::loadChoices()
{
    notifyListeners(); // loading
    bool recordUnread = false;
    const std::optional<SessionRequest> request = begin(m_choiceLoads, &recordUnread);
    if (!request) {
        qCDebug(lcAnswerReview) << "review choices not asked for: no token or student identifier";
        co_return;
    }
    ApiQuery query {
        { u"what_data"_s, kChoices },
        { u"student_id"_s, {} },
        { u"auth_token"_s, {} },
    };
    const SessionValueReply reply = co_await request->getValue(m_api, kApis, std::move(query));
    // Checked before the body is used: after a logout or a newer load, this answer must not
    // overwrite the lists.
    if (reply.stale)
        co_return;
    // Whatever went wrong, the choices stay as they were and the form says nothing.
    const std::optional<QJsonValue>& body = reply.body;
    if (!body) {
        qCDebug(lcAnswerReview).noquote() << u"review choices not loaded: "_s + reply.failureRecord;
    } else if (body->isObject() && saysOk(body->toObject().value(u"status"_s))) {
        QString problem;
        if (std::optional<AnswerOptionResponse> options = AnswerOptionResponse::fromJson(body->toObject(), &problem)) {
            // Copied first because replaceOptions() clears the selected teacher when the new lists
            // do not name that teacher.
            std::optional<Teacher> teacher = m_selectedTeacher;
            replaceOptions(std::move(*options));
            // The course chosen last time is still offered: its teachers, and with them the teacher
            // chosen last time, are loaded as a choice of the course would load them.
            if (m_selectedCourse && !m_selectedTeacher) {
                // Handed to loadTeachers(), which selects this teacher again if the course's list
                // has the same id. If no teacher was chosen before, this is empty and nothing is
                // restored.
                m_keptTeacher = std::move(teacher);
                // Not awaited: the choices count as loaded while the teachers are still on their
                // way under m_teacherLoads.
                fetchTeachersByCourse(m_selectedCourse->idText());
            }
        } else {
            qCDebug(lcAnswerReview).noquote() << u"review choices not read: "_s + problem;
        }
    }
}

// The id is taken by value because the coroutine may still need it after the caller's own text has
// changed or gone.
QCoro::Task<> AnswerReviewProvider::fetchTeachersByCourse(QString courseId)
{
    return m_teacherLoads.run(this, &AnswerReviewProvider::loadTeachers, std::move(courseId));
}

QCoro::Task<> AnswerReviewProvider::loadTeachers(QString courseId)
{
    notifyListeners(); // loading
    // Failures are collected here instead of returning at once, so that each path except the stale
    // one reaches the handling of m_keptTeacher at the end.
    QString failure;
    bool recordUnread = false;
    const std::optional<SessionRequest> request = begin(m_teacherLoads, &recordUnread);
    if (!request) {
        failure = recordUnread ? u"the stored login record does not read"_s : kMissingCredentials;
    } else {
        ApiQuery query {
            { u"what_data"_s, kChoices },
            { u"student_id"_s, {} },
            { u"auth_token"_s, {} },
            { u"course_id"_s, courseId },
        };
        const SessionValueReply reply = co_await request->getValue(m_api, kApis, std::move(query));
        // Leaves before m_keptTeacher is reset, so a newer load can still restore that teacher;
        // setCourse() has already cleared it if the student picked another course.
        if (reply.stale) // another course was picked meanwhile: these are not its teachers
            co_return;
        const std::optional<QJsonValue>& body = reply.body;
        if (!body) {
            failure = reply.failureRecord;
        } else if (body->isObject() && saysOk(body->toObject().value(u"status"_s))) {
            JsonReader r(body->toObject());
            const std::optional<QList<Teacher>> teachers = r.recordListUnlessNull<Teacher>(u"teachers"_s);
            // The status passed as text above, but AnswerOptionResponse takes a number, so it must
            // also read as an integer.
            const std::optional<qint64> status = jsonInteger(r.value(u"status"_s));
            const QJsonValue message = r.value(u"message"_s);
            // The first problem found is the one logged, and each of them leaves m_options
            // untouched. When all checks pass, the courses are carried over from the current
            // options, as this reply is read for teachers only; a null teacher list becomes an
            // empty one.
            if (r.failed())
                failure = r.error();
            else if (!status)
                failure = u"status: expected an integer, found "_s + jsonKindName(r.value(u"status"_s));
            else if (!message.isString())
                failure = u"message: expected a text, found "_s + jsonKindName(message);
            else
                replaceOptions(AnswerOptionResponse(*status, message.toString(),
                    m_options ? m_options->courses() : QList<Course>(), teachers.value_or(QList<Teacher>())));
        }
    }
    // Restores the earlier teacher unless another was chosen meanwhile. With "12" kept, a list of
    // "12" and "15" selects it again, while a list of "15" alone leaves the teacher unset. After a
    // failure the test runs against the lists already held.
    if (m_keptTeacher && !m_selectedTeacher && m_options
        && std::any_of(m_options->teachers().cbegin(), m_options->teachers().cend(),
            [this](const Teacher& t) { return t.teacherId() == m_keptTeacher->teacherId(); }))
        m_selectedTeacher = m_keptTeacher;
    // Dropped whether it was found or not, so a later load for another course cannot bring it
    // back.
    m_keptTeacher.reset();
    if (!failure.isEmpty())
        qCDebug(lcAnswerReview).noquote() << u"Teacher Fetch Error: "_s + failure;
}

void AnswerReviewProvider::replaceOptions(AnswerOptionResponse options)
{
    // Stored before the checks, which must look at the new lists. Matching goes by id, and a
    // selection that survives stays the earlier copy, even if other fields of the new entry
    // differ.
    m_options = std::move(options);
    // A choice the lists no longer offer cannot stay chosen: the form would send what it does not show.
    const auto offered = [](const auto& list, auto same) { return std::any_of(list.cbegin(), list.cend(), same); };
    if (m_selectedCourse && !offered(m_options->courses(), [this](const Course& c) {
            return c.courseId() == m_selectedCourse->courseId();
        }))
        m_selectedCourse.reset();
    if (m_selectedTeacher && !offered(m_options->teachers(), [this](const Teacher& t) {
            return t.teacherId() == m_selectedTeacher->teacherId();
        }))
        m_selectedTeacher.reset();
}

void AnswerReviewProvider::setCourse(std::optional<Course> course)
{
    m_selectedCourse = std::move(course);
    // Teachers are loaded per course, so the choice is dropped even when the same course is set
    // again. The new teachers are not requested here; that takes a call to
    // fetchTeachersByCourse().
    m_selectedTeacher.reset();
    m_keptTeacher.reset();
    notifyListeners();
}

void AnswerReviewProvider::setTeacher(std::optional<Teacher> teacher)
{
    m_selectedTeacher = std::move(teacher);
    // An explicit choice, even of no teacher, outranks the kept one; otherwise a load still under
    // way could undo it after the teacher was cleared.
    m_keptTeacher.reset();
    notifyListeners();
}

// Runs one upload through m_uploads and passes its result back. Failures caught on the way come
// back as an outcome, with a message where there is something to tell the student.
QCoro::Task<ReviewUploadResult> AnswerReviewProvider::uploadReview(QString description, QString title)
{
    return m_uploads.run(this, &AnswerReviewProvider::upload, std::move(description), std::move(title));
}

QCoro::Task<ReviewUploadResult> AnswerReviewProvider::upload(QString description, QString title)
{
    notifyListeners(); // uploading
    using Outcome = ReviewUploadResult::Outcome;
    bool recordUnread = false;
    const std::optional<SessionRequest> request = begin(m_uploads, &recordUnread);
    // An unreadable record is refused without a message, while absent credentials come with one.
    if (!request && recordUnread) {
        qCDebug(lcAnswerReview) << "Upload Error: the stored login record does not read";
        co_return ended(Outcome::Refused);
    }
    if (!request) {
        qCDebug(lcAnswerReview) << "Upload Error: no token or student identifier";
        co_return ended(Outcome::Refused, kMissingCredentials);
    }
    // A course is required, since its id goes into the fields below; a teacher is optional.
    if (!m_selectedCourse) {
        qCDebug(lcAnswerReview) << "Upload Error: no course chosen";
        co_return ended(Outcome::Refused);
    }
    // The selections are copied before the wait, so changing the form during the upload does not
    // alter what is sent. Without a teacher, for_teacher_id is "0".
    ApiFields fields {
        { u"auth_token"_s, {} },
        { u"what_data"_s, u"upload_review_api"_s },
        { u"course_id"_s, m_selectedCourse->idText() },
        { u"titlee"_s, title },
        { u"des"_s, description },
        { u"for_teacher_id"_s, m_selectedTeacher ? m_selectedTeacher->teacherId() : u"0"_s },
        { u"student_id"_s, {} },
    };
    std::optional<SessionPost> posted;
    QString failure;
    try {
        posted = co_await request->post(m_api, kApis, std::move(fields));
    } catch (const std::exception& e) {
        // The exception stops here and leaves posted empty, which is reported as a refusal after
        // the staleness check.
        failure = QString::fromUtf8(e.what());
    }
    // Comes before the test for a failed post, so that an error from the previous student's upload
    // is dropped as well and not shown to the next one.
    if (request->stale()) {
        // Sent for the previous student; the logout already cleared this provider.
        qCDebug(lcAnswerReview) << "answer to a review upload dropped: sent before the last logout";
        co_return ended(Outcome::Dropped);
    }
    if (!posted) {
        qCDebug(lcAnswerReview).noquote() << u"Upload Error: "_s + failure;
        co_return ended(Outcome::Refused);
    }
    co_return uploadResult(posted->response);
}

// Sorts the response into accepted, refused or no connection. A missing HTTP status code is
// handled first, because the code is dereferenced further down.
ReviewUploadResult AnswerReviewProvider::uploadResult(const ApiResponse& response) const
{
    using Outcome = ReviewUploadResult::Outcome;
    if (!response.statusCode) {
        // An answer with an error status is the backend turning the review away; anything else
        // means no answer came at all.
        if (response.failureKind == ApiFailureKind::BadResponse) {
            qCDebug(lcAnswerReview).noquote() << u"review refused: "_s + response.statusMessage;
            return { Outcome::Refused, {} };
        }
        qCDebug(lcAnswerReview).noquote() << u"Upload Error: "_s + response.statusMessage;
        return { Outcome::ConnectionFailed, response.statusMessage };
    }
    const QJsonValue status = response.body.toObject().value(u"status"_s);
    // HTTP 200 is needed but may be overruled by the body: a status of 401 inside it means
    // refused. A body that is no object, or has no status, counts as accepted. HTTP 201 is refused
    // even if the body says 200.
    if (*response.statusCode == 200
        && (!response.body.isObject() || status.isUndefined() || status.isNull() || saysOk(status)))
        return { Outcome::Accepted, {} };
    qCDebug(lcAnswerReview).noquote() << u"review refused: HTTP %1, status %2"_s.arg(*response.statusCode)
                                             .arg(jsonTextForm(status).value_or(u"none"_s));
    // The message is empty when the backend gave none or a blank one.
    return { Outcome::Refused, messageOf(response.body) };
}

void AnswerReviewProvider::clearSessionData()
{
    // Outdates the requests under way, so their answers cannot refill what is cleared below; an
    // upload still waiting then ends as Dropped.
    m_choiceLoads.forget();
    m_teacherLoads.forget();
    m_uploads.forget();
    m_options.reset();
    m_selectedCourse.reset();
    m_selectedTeacher.reset();
    // Cleared with the selections, or the next student's teacher load could select a teacher the
    // previous one had chosen.
    m_keptTeacher.reset();
    notifyListeners();
}
