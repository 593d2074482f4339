#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/models/workshop_content.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

struct ApiResponse;

// The workshops the student takes part in, and the questions of the one test opened from them.
// Both calls name the student by id alone, in the path, as the backend expects (no token).
// Created on its first lookup, doing nothing: the Workshops tab fetches the list when it shows.
class WorkshopContentProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    WorkshopContentProvider() = default;

    // The list of the last reply that read; a failed fetch keeps it (hidden behind the error).
    const QList<WorkshopItem>& workshops() const { return m_workshops; }
    bool isLoading() const { return m_listLoad.isRunning(); }
    // Why the last list fetch failed; empty after a good one.
    const QString& errorMessage() const { return m_errorMessage; }

    bool isQuestionsLoading() const { return m_questionsLoad.isRunning(); }
    const QString& questionsError() const { return m_questionsError; }
    // The questions of the last test asked for; none while they load and after a failure.
    const std::optional<WorkshopQuestionsData>& questionsData() const { return m_questions; }
    // The id the last request was sent for; none before one, after a logout or when none was found.
    const std::optional<QString>& cachedStudentId() const { return m_studentId; }

    // Fetches the workshop list; never fails towards the caller. A call while a fetch runs waits
    // for that one: both get its outcome.
    QCoro::Task<> fetchWorkshopData();
    // Fetches one test's questions. A call for the test whose questions are under way joins that
    // request; a call for another test drops it (its answer is no longer wanted) and asks anew.
    QCoro::Task<> fetchWorkshopQuestions(QString title, QString type, QString workshopId);

    // The target of the list, and of one test's questions. Every value is percent-encoded: an id
    // holding "&" must not add parameters of its own.
    static QString workshopListPath(const QString& studentId);
    static QString questionsPath(
        const QString& studentId, const QString& workshopId, const QString& title, const QString& type);

    // Logout: no list, no questions, no error, not loading, no cached id; no fetch.
    void reset() override;

private:
    // The student's id (StoredStudentId, preferences first); one found only in the login record is
    // kept under the "student_id" preference.
    std::optional<QString> findStudentId();
    QCoro::Task<> loadWorkshops();
    QCoro::Task<> loadQuestions(QString title, QString type, QString workshopId);
    void takeList(const ApiResponse& response);
    void takeQuestions(const ApiResponse& response);

    ApiService m_api;
    // Their ends notify, with the loading state false.
    platform::SingleFlight m_listLoad { [this] { notifyListeners(); } };
    platform::SingleFlight m_questionsLoad { [this] { notifyListeners(); } };
    QString m_questionsKey; // of the test whose questions are asked for
    QList<WorkshopItem> m_workshops;
    QString m_errorMessage;
    std::optional<WorkshopQuestionsData> m_questions;
    QString m_questionsError;
    std::optional<QString> m_studentId;
};
