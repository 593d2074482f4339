#include "app/providers/answer_review_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

#include "core/data/session_guard.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAnswerReview, "velmora.answerreview")

namespace {

const auto kApis = u"vle_apis.php"_s;
const auto kChoices = u"load_answer_std_api"_s;
const auto kMissingCredentials = u"Missing Credentials"_s;

bool saysOk(const QJsonValue& status)
{
    return jsonTextForm(status) == u"200"_s;
}

// The backend's reason in a reply, when it gave one that says something.
QString messageOf(const QJsonValue& body)
{
    const QJsonValue message = body.toObject().value(u"message"_s);
    return message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : QString();
}

}

std::optional<ReviewCredentials> AnswerReviewProvider::getCredentials() const
{
    ReviewCredentials credentials = ReviewCredentials::read();
    if (!credentials.recordProblem.isEmpty())
        return std::nullopt;
    return credentials;
}

QCoro::Task<std::optional<QJsonValue>> AnswerReviewProvider::fetchChoices(ApiQuery query, QString* failure)
{
    try {
        QJsonValue body = co_await m_api.fetchDataWithParamsVarix(kApis, std::move(query));
        co_return body;
    } catch (const ApiException& e) {
        *failure = e.toString();
    }
    co_return std::nullopt;
}

QCoro::Task<> AnswerReviewProvider::fetchVleInitialData()
{
    const platform::LatestOnly::Ticket ticket = m_initialLoads.start();
    const SessionGuard session;
    m_isLoading = true;
    notifyListeners();

    const std::optional<ReviewCredentials> credentials = getCredentials();
    if (credentials && credentials->complete()) {
        ApiQuery query {
            { u"what_data"_s, kChoices },
            { u"student_id"_s, *credentials->sId },
            { u"auth_token"_s, *credentials->token },
        };
        QString failure;
        const std::optional<QJsonValue> body = co_await fetchChoices(std::move(query), &failure);
        if (!ticket.current() || session.expired()) {
            co_await m_initialLoads.join();
            co_return;
        }
        // Whatever went wrong, the choices stay as they were and the form says nothing.
        if (!body) {
            qCDebug(lcAnswerReview).noquote() << u"review choices not loaded: "_s + failure;
        } else if (body->isObject() && saysOk(body->toObject().value(u"status"_s))) {
            QString problem;
            if (std::optional<AnswerOptionResponse> options
                = AnswerOptionResponse::fromJson(body->toObject(), &problem))
                replaceOptions(std::move(*options));
            else
                qCDebug(lcAnswerReview).noquote() << u"review choices not read: "_s + problem;
        }
    } else {
        qCDebug(lcAnswerReview) << "review choices not asked for: no token or student identifier";
    }
    if (m_initialLoads.finish(ticket)) {
        m_isLoading = false;
        notifyListeners();
    }
}

QCoro::Task<> AnswerReviewProvider::fetchTeachersByCourse(QString courseId)
{
    const platform::LatestOnly::Ticket ticket = m_teacherLoads.start();
    const SessionGuard session;
    m_isTeacherLoading = true;
    notifyListeners();

    QString failure;
    const std::optional<ReviewCredentials> credentials = getCredentials();
    if (!credentials) {
        failure = u"the stored login record does not read"_s;
    } else if (!credentials->complete()) {
        failure = kMissingCredentials;
    } else {
        ApiQuery query {
            { u"what_data"_s, kChoices },
            { u"student_id"_s, *credentials->sId },
            { u"auth_token"_s, *credentials->token },
            { u"course_id"_s, courseId },
        };
        const std::optional<QJsonValue> body = co_await fetchChoices(std::move(query), &failure);
        if (!ticket.current() || session.expired()) {
            // Another course was picked meanwhile: these are not its teachers.
            co_await m_teacherLoads.join();
            co_return;
        }
        if (body && body->isObject() && saysOk(body->toObject().value(u"status"_s))) {
            JsonReader r(body->toObject());
            const std::optional<QList<Teacher>> teachers = r.recordListUnlessNull<Teacher>(u"teachers"_s);
            const std::optional<qint64> status = jsonInteger(r.value(u"status"_s));
            const QJsonValue message = r.value(u"message"_s);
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
    if (!failure.isEmpty())
        qCDebug(lcAnswerReview).noquote() << u"Teacher Fetch Error: "_s + failure;
    if (m_teacherLoads.finish(ticket)) {
        m_isTeacherLoading = false;
        notifyListeners();
    }
}

void AnswerReviewProvider::replaceOptions(AnswerOptionResponse options)
{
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
    m_selectedTeacher.reset();
    notifyListeners();
}

void AnswerReviewProvider::setTeacher(std::optional<Teacher> teacher)
{
    m_selectedTeacher = std::move(teacher);
    notifyListeners();
}

QCoro::Task<ReviewUploadResult> AnswerReviewProvider::uploadReview(QString description, QString title)
{
    const SessionGuard session;
    m_isUploading = true;
    notifyListeners();

    ReviewUploadResult result;
    const std::optional<ReviewCredentials> credentials = getCredentials();
    if (!credentials) {
        qCDebug(lcAnswerReview) << "Upload Error: the stored login record does not read";
    } else if (!credentials->complete()) {
        qCDebug(lcAnswerReview) << "Upload Error: no token or student identifier";
        result.message = kMissingCredentials;
    } else if (!m_selectedCourse) {
        qCDebug(lcAnswerReview) << "Upload Error: no course chosen";
    } else {
        ApiFields fields {
            { u"auth_token"_s, *credentials->token },
            { u"what_data"_s, u"upload_review_api"_s },
            { u"course_id"_s, m_selectedCourse->idText() },
            { u"titlee"_s, title },
            { u"des"_s, description },
            { u"for_teacher_id"_s, m_selectedTeacher ? m_selectedTeacher->teacherId() : u"0"_s },
            { u"student_id"_s, *credentials->sId },
        };
        std::optional<ApiResponse> response;
        QString failure;
        try {
            response = co_await m_api.postRequest(kApis, std::move(fields));
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (session.expired()) {
            // Sent for the previous student; the logout already cleared this provider.
            qCDebug(lcAnswerReview) << "answer to a review upload dropped: sent before the last logout";
            ReviewUploadResult dropped;
            dropped.outcome = ReviewUploadResult::Outcome::Dropped;
            co_return dropped;
        }
        if (response)
            result = uploadResult(*response);
        else
            qCDebug(lcAnswerReview).noquote() << u"Upload Error: "_s + failure;
    }
    m_isUploading = false;
    notifyListeners();
    co_return result;
}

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
    if (*response.statusCode == 200
        && (!response.body.isObject() || status.isUndefined() || status.isNull() || saysOk(status)))
        return { Outcome::Accepted, {} };
    qCDebug(lcAnswerReview).noquote() << u"review refused: HTTP %1, status %2"_s.arg(*response.statusCode)
                                             .arg(jsonTextForm(status).value_or(u"none"_s));
    return { Outcome::Refused, messageOf(response.body) };
}

void AnswerReviewProvider::clearSessionData()
{
    m_initialLoads.reset();
    m_teacherLoads.reset();
    m_options.reset();
    m_selectedCourse.reset();
    m_selectedTeacher.reset();
    m_isLoading = false;
    m_isTeacherLoading = false;
    m_isUploading = false;
    notifyListeners();
}
