/*
 * Posts a test's answers for the student whose id is stored, and keeps a failure text for the page
 * when they are not taken. A submission made while another runs is turned down at once; otherwise
 * the single flight runs submit(), which builds the fields, sends them and judges the reply. After
 * a logout submit() returns false without going through finish(), so the state reset() left stays
 * as it is.
 */
#include "app/providers/quiz_submission_provider.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include "core/api/api_response.h"
#include "core/data/session_guard.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQuiz, "velmora.workshops.quiz")

namespace {

// Used when no student id is stored, when the request throws, and when a refusal carries no
// message.
const auto kNotSubmitted = u"Your answers could not be submitted. Please try again."_s;

// One line for the log, such as {w_id: 3, q_id[]: 5, q_id[]: 6}; a repeated name is written once
// per entry.
QString describe(const ApiFields& fields)
{
    QStringList entries;
    for (const auto& [name, value] : fields)
        entries << name + u": "_s + value.text();
    return u'{' + entries.join(u", "_s) + u'}';
}

// Lets submitQuizAnswers(), which is no coroutine itself, hand back a task that has already
// finished with false.
QCoro::Task<bool> notTaken()
{
    co_return false;
}

// A string is logged as it is; a body that is neither object nor string is logged only by the name
// of its kind.
QString describe(const QJsonValue& body)
{
    if (body.isObject())
        return QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    return body.isString() ? body.toString() : jsonKindName(body);
}

}

ApiFields QuizSubmissionProvider::submissionFields(const QString& studentId, const QString& workshopId,
    const QString& type, const QString& title, const QuizAnswers& answers)
{
    ApiFields fields {
        { u"std_id"_s, studentId },
        { u"w_id"_s, workshopId },
        { u"type"_s, type },
        { u"title"_s, title },
        { u"what_data"_s, u"update_quiz_post"_s },
    };
    // Both loops walk the same entries in the same order, and position alone pairs the two lists.
    // Entries (5, 12) and (6, 20) give q_id[] 5, 6 and then ans_id[] 12, 20.
    for (const auto& entry : answers.entries())
        fields.append({ u"q_id[]"_s, entry.first });
    for (const auto& entry : answers.entries())
        fields.append({ u"ans_id[]"_s, entry.second });
    return fields;
}

QCoro::Task<bool> QuizSubmissionProvider::submitQuizAnswers(
    QString title, QString type, QuizAnswers answers, QString workshopId)
{
    // A second press while the answers go out sends nothing, and is not taken.
    if (m_submission.isRunning())
        return notTaken();
    // Moved into the coroutine's own parameters, so they live on while it waits for the reply.
    return m_submission.run(this, &QuizSubmissionProvider::submit, std::move(title), std::move(type),
        std::move(answers), std::move(workshopId));
}

QCoro::Task<bool> QuizSubmissionProvider::submit(QString title, QString type, QuizAnswers answers, QString workshopId)
{
    // Taken before anything else, so that a logout at any later point of the submission is
    // noticed.
    const SessionGuard session;
    m_failureMessage.clear();
    notifyListeners(); // submitting

    const std::optional<QString> studentId = StoredStudentId::read(StudentIdLookup::PreferencesFirst).id;
    if (!studentId) {
        qCDebug(lcQuiz) << "answers not sent: no student id is stored";
        co_return finish(false, kNotSubmitted);
    }
    ApiFields fields = submissionFields(*studentId, workshopId, type, title, answers);
    qCDebug(lcQuiz).noquote() << u"🚀 [QUIZ SUBMIT PAYLOAD]: "_s + describe(fields);
    ApiResponse response;
    try {
        response = co_await m_api.postRequest(u"vle_apis.php"_s, std::move(fields));
    } catch (const std::exception& e) {
        // Tested before finish(), which would otherwise write a failure text into a provider the
        // logout has just cleared.
        if (session.expired())
            co_return false;
        qCDebug(lcQuiz) << "❌ [QuizSubmissionProvider] Exception:" << e.what();
        co_return finish(false, kNotSubmitted);
    }
    // Sent for the previous student: the logout already reset this provider.
    if (session.expired()) {
        qCDebug(lcQuiz) << "answer to a submission dropped: sent before the last logout";
        co_return false;
    }
    qCDebug(lcQuiz).noquote() << u"📩 [QUIZ SUBMIT RESPONSE]: "_s + describe(response.body);
    const std::optional<QJsonObject> body = jsonObjectBody(response.body);
    const std::optional<QuizSubmissionModel> answer
        = body ? std::optional(QuizSubmissionModel::fromJson(*body)) : std::nullopt;
    // The HTTP status and the status in the body must both be 200: a 200 answer whose body says
    // 400 is a refusal.
    if (response.statusCode == 200 && answer && answer->status() == 200)
        co_return finish(true, QString());
    // The client's own popup already told the student of an expired session or a lost line.
    if (response.shownToUser)
        co_return finish(false, QString());
    co_return finish(false, answer && !answer->message().isEmpty() ? answer->message() : kNotSubmitted);
}

bool QuizSubmissionProvider::finish(bool accepted, QString failure)
{
    m_failureMessage = std::move(failure); // told by the submission's end
    return accepted;
}

void QuizSubmissionProvider::reset()
{
    m_submission.forget();
    m_failureMessage.clear();
    notifyListeners();
}
