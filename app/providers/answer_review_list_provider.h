#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/notifiers/session_data_holder.h"
#include "core/models/answer_review_list_model.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

// The reviews the signed-in student has submitted, for the review list. Created on its first
// lookup, doing nothing; the list screen fetches on every visit.
class AnswerReviewListProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    AnswerReviewListProvider() = default;

    // Of the last accepted reply, in its order; a failed fetch keeps them.
    const QList<AnswerReviewListModel>& reviewList() const { return m_reviewList; }
    bool isLoading() const { return m_fetches.isRunning(); }
    // Why the last fetch failed; none after a good one.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // The same failure as a person is told it in a passing bar: a transport failure's user text,
    // without the exception's record around it.
    QString errorText() const { return m_errorText.isEmpty() ? m_errorMessage.value_or(QString()) : m_errorText; }

    // Fetches the list; never fails towards the caller. Every call sends its own request and the
    // latest one wins: the answer to an earlier call changes nothing, and the loading lasts until
    // the latest has ended, which is when every call ends.
    QCoro::Task<> fetchAnswerReviews();

    // Logout: no reviews, no error, not loading; answers to requests sent before are dropped.
    void clearSessionData() override;

private:
    QCoro::Task<> fetch();
    // Takes a reply of the latest fetch.
    void takeReply(const QJsonValue& body);

    ApiService m_api;
    platform::SingleFlight m_fetches { platform::SingleFlight::Mode::LatestWins, [this] { notifyListeners(); } };
    QList<AnswerReviewListModel> m_reviewList;
    std::optional<QString> m_errorMessage;
    QString m_errorText;
};
