#include "app/providers/answer_review_list_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "core/data/session_guard.h"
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

ReviewCredentials AnswerReviewListProvider::getCredentials() const
{
    ReviewCredentials credentials = ReviewCredentials::read();
    if (!credentials.recordProblem.isEmpty())
        qCDebug(lcAnswerReviewList).noquote() << u"Error decoding login_response: "_s + credentials.recordProblem;
    return credentials;
}

QCoro::Task<> AnswerReviewListProvider::fetchAnswerReviews()
{
    const platform::LatestOnly::Ticket ticket = m_fetches.start();
    const SessionGuard session;
    m_isLoading = true;
    m_errorMessage.reset();
    notifyListeners();

    const ReviewCredentials credentials = getCredentials();
    if (!credentials.complete()) {
        m_errorMessage = u"Missing Credentials"_s;
        qCDebug(lcAnswerReviewList) << "❌ FETCH CANCELLED: StudentID or Token is null";
    } else {
        ApiQuery query {
            { u"auth_token"_s, *credentials.token },
            { u"student_id"_s, *credentials.sId },
            { u"what_data"_s, u"answer_review_list"_s },
        };
        std::optional<QJsonValue> body;
        QString failure;
        try {
            body = co_await m_api.fetchDataWithParamsVarix(u"vle_apis.php"_s, std::move(query));
        } catch (const ApiException& e) {
            failure = e.toString();
        }
        if (!ticket.current() || session.expired()) {
            // A later refresh or a logout came meanwhile: this answer is not the one to show.
            qCDebug(lcAnswerReviewList) << "review list answer dropped: a later fetch or a logout came first";
            co_await m_fetches.join();
            co_return;
        }
        if (body) {
            takeReply(*body);
        } else {
            m_errorMessage = failure;
            qCDebug(lcAnswerReviewList).noquote() << u"review list not fetched: "_s + failure;
        }
    }
    if (m_fetches.finish(ticket)) {
        m_isLoading = false;
        notifyListeners();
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
    if (jsonTextForm(reply.value(u"status"_s)) != u"200"_s) {
        const QJsonValue message = reply.value(u"message"_s);
        // A blank message would leave an empty screen where the failure should be told.
        m_errorMessage = message.isString() && !message.toString().trimmed().isEmpty() ? message.toString() : kFailed;
        qCDebug(lcAnswerReviewList).noquote() << u"❌ API ERROR: "_s + *m_errorMessage;
        return;
    }
    const QJsonValue data = reply.value(u"data"_s);
    if (!data.isArray() && !data.isNull() && !data.isUndefined()) {
        m_errorMessage = kFailed;
        qCDebug(lcAnswerReviewList).noquote() << u"❌ API ERROR: data is "_s + jsonKindName(data) + u", not a list"_s;
        return;
    }
    QList<AnswerReviewListModel> reviews;
    for (const QJsonValue element : data.toArray()) {
        QString problem = u"not an object"_s;
        std::optional<AnswerReviewListModel> review
            = element.isObject() ? AnswerReviewListModel::fromJson(element.toObject(), &problem) : std::nullopt;
        if (!review) {
            qCDebug(lcAnswerReviewList).noquote() << u"review skipped (%1): %2"_s.arg(problem, compact(element));
            continue;
        }
        reviews.append(std::move(*review));
    }
    m_reviewList = std::move(reviews);
}

void AnswerReviewListProvider::clearSessionData()
{
    m_fetches.reset();
    m_reviewList.clear();
    m_errorMessage.reset();
    m_isLoading = false;
    notifyListeners();
}
