/*
 * Loads the student's submitted reviews and keeps either the new list or the reason it could not
 * be had. fetchAnswerReviews() runs fetch() through m_fetches, fetch() sends the request, and
 * takeReply() checks the body step by step before it replaces the list. A stale answer is dropped
 * before it touches any member, and a failure leaves the earlier reviews in place.
 */
#include "app/providers/answer_review_list_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "app/providers/session_request.h"
#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAnswerReviewList, "velmora.answerreview.list")

namespace {

const auto kFailed = u"Failed to load data"_s;

QString compact(const QJsonValue& value)
{
    return jsonTextForm(value).value_or(u"null"_s);
}

}

QCoro::Task<> AnswerReviewListProvider::fetchAnswerReviews()
{
    return m_fetches.run(this, &AnswerReviewListProvider::fetch);
}

QCoro::Task<> AnswerReviewListProvider::fetch()
{
    // Both forms of the old error go before loading is announced, so listeners do not see it
    // beside the new fetch; the old list stays.
    m_errorMessage.reset();
    m_errorText.clear();
    notifyListeners(); // loading
    QString recordProblem;
    const auto request = SessionRequest::begin(m_fetches, StudentIdLookup::PreferencesFirst, &recordProblem);
    // An unreadable record is only logged; what ends the fetch is an empty request, checked next.
    if (!recordProblem.isEmpty())
        qCDebug(lcAnswerReviewList).noquote() << u"Error decoding login_response: "_s + recordProblem;
    if (!request) {
        m_errorMessage = u"Missing Credentials"_s;
        qCDebug(lcAnswerReviewList) << "❌ FETCH CANCELLED: StudentID or Token is null";
        co_return;
    }
    ApiQuery query {
        { u"auth_token"_s, {} },
        { u"student_id"_s, {} },
        { u"what_data"_s, u"answer_review_list"_s },
    };
    const SessionValueReply reply = co_await request->getValue(m_api, u"vle_apis.php"_s, std::move(query));
    if (reply.stale) {
        // A later refresh or a logout came meanwhile: this answer is not the one to show.
        qCDebug(lcAnswerReviewList) << "review list answer dropped: a later fetch or a logout came first";
        co_return;
    }
    if (reply.body) {
        takeReply(*reply.body);
    } else {
        // The record goes to errorMessage() and the user's wording to errorText(). Failures found
        // in takeReply() set only the first, and errorText() then falls back to it.
        m_errorMessage = reply.failureRecord;
        m_errorText = reply.failure;
        qCDebug(lcAnswerReviewList).noquote() << u"review list not fetched: "_s + reply.failureRecord;
    }
}

void AnswerReviewListProvider::takeReply(const QJsonValue& body)
{
    if (!body.isObject()) {
        m_errorMessage = kFailed;
        qCDebug(lcAnswerReviewList).noquote()
            << u"❌ API ERROR: the reply is "_s + jsonKindName(body) + u", not an object"_s;
        return;
    }
    const QJsonObject reply = body.toObject();
    // The comparison is on the text form; a status that has none is unequal to "200" and so counts
    // as a failure.
    if (jsonTextForm(reply.value(u"status"_s)) != u"200"_s) {
        const QJsonValue message = reply.value(u"message"_s);
        // A blank message would leave an empty screen where the failure should be told.
        m_errorMessage = message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : kFailed;
        qCDebug(lcAnswerReviewList).noquote() << u"❌ API ERROR: "_s + *m_errorMessage;
        return;
    }
    const QJsonValue data = reply.value(u"data"_s);
    // Null or absent data passes as no reviews: toArray() then gives an empty array and the list
    // is emptied. Any other kind that is not an array is an error.
    if (!data.isArray() && !data.isNull() && !data.isUndefined()) {
        m_errorMessage = kFailed;
        qCDebug(lcAnswerReviewList).noquote() << u"❌ API ERROR: data is "_s + jsonKindName(data) + u", not a list"_s;
        return;
    }
    QList<AnswerReviewListModel> reviews;
    for (const QJsonValue element : data.toArray()) {
        // Preset for elements that are not objects, since fromJson() is not called for them and
        // cannot give a reason.
        QString problem = u"not an object"_s;
        std::optional<AnswerReviewListModel> review
            = element.isObject() ? AnswerReviewListModel::fromJson(element.toObject(), &problem) : std::nullopt;
        if (!review) {
            qCDebug(lcAnswerReviewList).noquote() << u"review skipped (%1): %2"_s.arg(problem, compact(element));
            continue;
        }
        reviews.append(std::move(*review));
    }
    // Replaced in one step after the loop, so the early returns above keep the old list. One bad
    // element costs only itself: of five with two unreadable, three are shown.
    m_reviewList = std::move(reviews);
}

void AnswerReviewListProvider::clearSessionData()
{
    // Must come along with the clearing, or an answer still under way would fill the list again
    // after logout.
    m_fetches.forget();
    m_reviewList.clear();
    m_errorMessage.reset();
    m_errorText.clear();
    notifyListeners();
}
