#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "app/providers/session_request.h"
#include "core/api/api_service.h"
#include "core/notifiers/session_data_holder.h"
#include "core/models/answer_option_response.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/single_flight.h"

// How an upload of a review ended.
struct ReviewUploadResult {
    enum class Outcome {
        Accepted,
        // The backend answered but did not take it; `message` is its reason when it gave one.
        Refused,
        // No answer came (refused, unreachable, timed out, untrusted); `message` is the client's
        // text.
        ConnectionFailed,
        // A logout came while it was under way, or the provider went: nobody is left to tell.
        Dropped,
    };
    Outcome outcome = Outcome::Dropped;
    QString message;
};

// The review form's data: the courses and teachers offered, the student's choices, and the upload.
// Created on its first lookup, doing nothing; the form loads the choices each time it opens.
class AnswerReviewProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    AnswerReviewProvider() = default;

    const std::optional<AnswerOptionResponse>& options() const { return m_options; }
    bool isLoading() const { return m_choiceLoads.isRunning(); }
    bool isTeacherLoading() const { return m_teacherLoads.isRunning(); }
    bool isUploading() const { return m_uploads.isRunning(); }
    const std::optional<Course>& selectedCourse() const { return m_selectedCourse; }
    const std::optional<Teacher>& selectedTeacher() const { return m_selectedTeacher; }

    // Loads the courses and teachers offered; a reply that does not read keeps what was there.
    // Never fails towards the caller.
    QCoro::Task<> fetchVleInitialData();
    // Loads the teachers of the course numbered `courseId`, keeping the courses. When the student
    // picks another course meanwhile, only the teachers of the latest one are taken.
    QCoro::Task<> fetchTeachersByCourse(QString courseId);
    // Chooses `course` and clears the chosen teacher.
    void setCourse(std::optional<Course> course);
    void setTeacher(std::optional<Teacher> teacher);
    // Sends the review to the chosen course's chosen teacher. Each call sends its own.
    QCoro::Task<ReviewUploadResult> uploadReview(QString description, QString title);

    // Logout: no choices offered or made, nothing loading; answers to requests sent before are
    // dropped.
    void clearSessionData() override;

private:
    // The request of a run on `flight`: none, and the reason logged, when the stored values name
    // nobody; `recordUnread` tells whether it was the stored login record that could not be read.
    static std::optional<SessionRequest> begin(const platform::SingleFlight& flight, bool* recordUnread);
    QCoro::Task<> loadChoices();
    QCoro::Task<> loadTeachers(QString courseId);
    QCoro::Task<ReviewUploadResult> upload(QString description, QString title);
    void replaceOptions(AnswerOptionResponse options);
    ReviewUploadResult uploadResult(const ApiResponse& response) const;

    ApiService m_api;
    platform::SingleFlight m_choiceLoads { platform::SingleFlight::Mode::LatestWins, [this] { notifyListeners(); } };
    platform::SingleFlight m_teacherLoads { platform::SingleFlight::Mode::LatestWins, [this] { notifyListeners(); } };
    platform::SingleFlight m_uploads { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
    std::optional<AnswerOptionResponse> m_options;
    std::optional<Course> m_selectedCourse;
    std::optional<Teacher> m_selectedTeacher;
    // The teacher chosen before the form was opened again, while the kept course's teachers load:
    // chosen again when they offer it.
    std::optional<Teacher> m_keptTeacher;
};
