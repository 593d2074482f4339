#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/models/workshop_content.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// Sends a test's answers. Like the workshop calls, it names the student by id alone.
class QuizSubmissionProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    QuizSubmissionProvider() = default;

    bool isSubmitting() const { return m_submission.isRunning(); }
    // What to tell the student of the last submission that was not taken; empty after one that
    // was, and when the client already told them itself (a lost connection, say).
    const QString& failureMessage() const { return m_failureMessage; }

    // True when the backend took the answers. Nothing is sent without a student id, nor while
    // another submission is under way. A logout while it is under way gives false and leaves
    // this provider as the logout left it.
    QCoro::Task<bool> submitQuizAnswers(QString title, QString type, QuizAnswers answers, QString workshopId);

    // The fields of a submission: the test, then every question id, then every answer (untrimmed),
    // the i-th answer belonging to the i-th question.
    static ApiFields submissionFields(const QString& studentId, const QString& workshopId, const QString& type,
        const QString& title, const QuizAnswers& answers);

    // Logout: not submitting, no failure to tell.
    void reset() override;

private:
    QCoro::Task<bool> submit(QString title, QString type, QuizAnswers answers, QString workshopId);
    bool finish(bool accepted, QString failure);

    ApiService m_api;
    platform::SingleFlight m_submission { [this] { notifyListeners(); } };
    QString m_failureMessage;
};
