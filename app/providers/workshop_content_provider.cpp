/*
 * Loads a student's workshop list and the questions of one test, each through its own
 * single-flight load. A fetch method starts or joins a coroutine, which finds the student id,
 * posts a request with its parameters in the path and hands the reply to a take method that stores
 * either data or an error text. Both loads share the cached student id. After each await the
 * coroutine checks that neither the session nor its load has ended, because a reset may have
 * cleared the state while the request was out.
 */
#include "app/providers/workshop_content_provider.h"

#include <QLoggingCategory>
#include <QUrl>

#include "core/api/api_response.h"
#include "core/data/preference_keys.h"
#include "core/data/session_guard.h"
#include "core/data/shared_preferences_helper.h"
#include "core/data/stored_student_id.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcWorkshopList, "velmora.workshops.list")

namespace {

const auto kListFailed = u"Failed to fetch workshops."_s;
const auto kQuestionsFailed = u"Failed to load questions."_s;

// A value as one component of the query: UTF-8, letters, digits and - _ . ! ~ * ' ( ) as they are.
QString component(const QString& value)
{
    // Letters, digits and - . _ ~ are left alone by Qt itself, so the list names just the extra
    // exceptions. "a&b c" becomes "a%26b%20c"; the result is plain ASCII, so Latin-1 loses
    // nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!*'()"));
}

// "Failed with status code: " and the HTTP status; "null" where the client had no answer to give.
QString statusFailure(const ApiResponse& response)
{
    return u"Failed with status code: "_s + (response.statusCode ? QString::number(*response.statusCode) : u"null"_s);
}

// The reply's own status, separate from the HTTP one, counts as good both as the number 200 and as
// the text "200".
bool isOk(const QJsonValue& status)
{
    return jsonInteger(status) == 200 || (status.isString() && status.toString() == u"200");
}

// The reply's message in its text form, else `fallback`.
QString messageOr(const QJsonObject& body, const QString& fallback)
{
    const std::optional<QString> message = jsonTextForm(body.value(u"message"_s));
    return message ? *message : fallback;
}

}

std::optional<QString> WorkshopContentProvider::findStudentId()
{
    const StoredStudentId found = StoredStudentId::read(StudentIdLookup::PreferencesFirst);
    if (!found.recordProblem.isEmpty())
        qCDebug(lcWorkshopList).noquote() << u"the stored login record does not read: "_s + found.recordProblem;
    // Once written here, the id is found by the next lookup in the preferences, which are read
    // first.
    if (found.id && found.fromRecord)
        SharedPreferencesHelper::setString(PreferenceKeys::studentId, *found.id);
    return found.id;
}

QString WorkshopContentProvider::workshopListPath(const QString& studentId)
{
    return u"vle_apis.php?option=get_student_full_data&id="_s + component(studentId) + u"&what_data=index_career"_s;
}

// All four parameters are strings, so swapped arguments still compile; the order differs from
// fetchWorkshopQuestions, where the workshop id comes last. Student "7", workshop "3", title "A&B"
// and type "quiz" give
// "vle_apis.php?id=7&w_id=3&title=A%26B&type=quiz&option=get_wss_contents&what_data=index_career".
QString WorkshopContentProvider::questionsPath(
    const QString& studentId, const QString& workshopId, const QString& title, const QString& type)
{
    return u"vle_apis.php?id="_s + component(studentId) + u"&w_id="_s + component(workshopId) + u"&title="_s
        + component(title) + u"&type="_s + component(type) + u"&option=get_wss_contents&what_data=index_career"_s;
}

QCoro::Task<> WorkshopContentProvider::fetchWorkshopData()
{
    return m_listLoad.run(this, &WorkshopContentProvider::loadWorkshops);
}

QCoro::Task<> WorkshopContentProvider::loadWorkshops()
{
    // Both guards must be taken before the await: they stand for the session and the load the
    // request belongs to, and are compared with the current ones when it returns.
    const SessionGuard session;
    const platform::SingleFlight::Guard load = m_listLoad.guard();
    m_errorMessage.clear();
    notifyListeners(); // loading

    // The id is looked up anew for every list fetch. When there is none, nothing is sent and the
    // load ends with the error still empty.
    m_studentId = findStudentId();
    if (m_studentId) {
        try {
            const ApiResponse response = co_await m_api.postRequest(workshopListPath(*m_studentId), {});
            // The previous student's list, or one the reset no longer wants: the reset already
            // ended the load.
            if (session.expired() || !load.current()) {
                qCDebug(lcWorkshopList) << "workshop list dropped: asked for before the last logout";
                co_return;
            }
            takeList(response);
        } catch (const std::exception& e) {
            // A late failure is dropped like a late reply, or the error of an ended session would
            // show in the next one.
            if (session.expired() || !load.current())
                co_return;
            m_errorMessage = QString::fromUtf8(e.what());
            qCDebug(lcWorkshopList).noquote() << u"❌ [WorkshopContentProvider] Exception: "_s + m_errorMessage;
        }
    }
}

// Checks run from the outside in: HTTP status and body, JSON object, the reply's own status, then
// the model. The list is replaced only after all of them pass.
void WorkshopContentProvider::takeList(const ApiResponse& response)
{
    // The status code is optional, and an empty one also differs from 200, so no answer at all
    // lands here. HTTP 500 gives "Failed with status code: 500"; a 200 without a body gives the
    // same text with 200.
    if (response.statusCode != 200 || !response.hasBody()) {
        m_errorMessage = statusFailure(response);
        return;
    }
    const std::optional<QJsonObject> body = jsonObjectBody(response.body);
    if (!body) {
        qCDebug(lcWorkshopList) << "workshop list not read: the body is not a JSON object";
        m_errorMessage = kListFailed;
        return;
    }
    if (!isOk(body->value(u"status"_s))) {
        m_errorMessage = messageOr(*body, kListFailed);
        return;
    }
    QString problem;
    std::optional<WorkshopResponse> parsed = WorkshopResponse::fromJson(*body, &problem);
    if (!parsed) {
        qCDebug(lcWorkshopList).noquote() << u"workshop list not read: "_s + problem;
        m_errorMessage = kListFailed;
        return;
    }
    m_workshops = parsed->workshops();
    m_errorMessage.clear();
}

QCoro::Task<> WorkshopContentProvider::fetchWorkshopQuestions(QString title, QString type, QString workshopId)
{
    // The separator keeps neighbouring parts apart: id "1" with type "23" and id "12" with type
    // "3" would otherwise give the same key.
    const QString key = QStringList { workshopId, type, title }.join(u'\n');
    // The running load must be forgotten before run() is called, since run() would join it and the
    // caller would wait for another test's questions. The comparison needs the old key, so the new
    // one is stored afterwards.
    if (m_questionsLoad.isRunning() && key != m_questionsKey)
        m_questionsLoad.forget();
    m_questionsKey = key;
    return m_questionsLoad.run(this, &WorkshopContentProvider::loadQuestions, title, type, workshopId);
}

QCoro::Task<> WorkshopContentProvider::loadQuestions(QString title, QString type, QString workshopId)
{
    const SessionGuard session;
    const platform::SingleFlight::Guard load = m_questionsLoad.guard();
    m_questionsError.clear();
    // Unlike the list, old questions go at once, so those of one test are not shown while another
    // loads.
    m_questions.reset();
    notifyListeners(); // loading

    // An id cached by an earlier request is reused; the stores are read only when there is none.
    if (!m_studentId)
        m_studentId = findStudentId();
    if (m_studentId) {
        try {
            const ApiResponse response
                = co_await m_api.postRequest(questionsPath(*m_studentId, workshopId, title, type), {});
            if (session.expired() || !load.current()) {
                qCDebug(lcWorkshopList) << "questions dropped: a logout or another test came since they were asked for";
                co_return;
            }
            takeQuestions(response);
        } catch (const std::exception& e) {
            if (session.expired() || !load.current())
                co_return;
            m_questionsError = QString::fromUtf8(e.what());
            qCDebug(lcWorkshopList).noquote()
                << u"❌ [WorkshopContentProvider] Questions Exception: "_s + m_questionsError;
        }
    }
}

void WorkshopContentProvider::takeQuestions(const ApiResponse& response)
{
    if (response.statusCode != 200 || !response.hasBody()) {
        m_questionsError = statusFailure(response);
        return;
    }
    const std::optional<QJsonObject> body = jsonObjectBody(response.body);
    if (!body) {
        qCDebug(lcWorkshopList) << "questions not read: the body is not a JSON object";
        m_questionsError = kQuestionsFailed;
        return;
    }
    const QJsonValue data = body->value(u"data"_s);
    // A good status without data is still a failure, and the reply's message is preferred as its
    // explanation. Data of another kind, such as the array in {"status":200,"data":[]}, passes
    // this check and is refused by the next one with the fixed text.
    if (!isOk(body->value(u"status"_s)) || data.isUndefined() || data.isNull()) {
        m_questionsError = messageOr(*body, kQuestionsFailed);
        return;
    }
    if (!data.isObject()) {
        qCDebug(lcWorkshopList).noquote() << u"questions not read: data is "_s + jsonKindName(data);
        m_questionsError = kQuestionsFailed;
        return;
    }
    m_questions = WorkshopQuestionsData::fromJson(data.toObject());
    m_questionsError.clear();
}

void WorkshopContentProvider::reset()
{
    // Forgetting the loads makes their guards stale, so a reply still on its way cannot refill the
    // fields cleared below. Listeners are notified last, when everything is empty.
    m_listLoad.forget();
    m_questionsLoad.forget();
    m_questionsKey.clear();
    m_workshops.clear();
    m_errorMessage.clear();
    m_questions.reset();
    m_questionsError.clear();
    m_studentId.reset();
    notifyListeners();
}
