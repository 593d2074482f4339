#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/data/review_credentials.h"
#include "core/notifiers/session_data_holder.h"
#include "core/models/answer_option_response.h"
#include "platform/ui/change_notifier.h"
#include "platform/ui/latest_only.h"

// How an upload of a review ended.
struct ReviewUploadResult {
    enum class Outcome {
        Accepted,
        // The backend answered but did not take it; `message` is its reason when it gave one.
        Refused,
        // No answer came (refused, unreachable, timed out, untrusted); `message` is the client's
        // text.
        ConnectionFailed,
        // A logout came while it was under way: nobody is left to tell.
        Dropped,
    };
    Outcome outcome = Outcome::Refused;
    QString message;
};

// The review form's data: the courses and teachers offered, the student's choices, and the upload.
// Created on its first lookup, doing nothing; the form loads the choices each time it opens.
class AnswerReviewProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    AnswerReviewProvider() = default;

    const std::optional<AnswerOptionResponse>& options() const { return m_options; }
    bool isLoading() const { return m_isLoading; }
    bool isTeacherLoading() const { return m_isTeacherLoading; }
    bool isUploading() const { return m_isUploading; }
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
    // Sends the review to the chosen course's chosen teacher.
    QCoro::Task<ReviewUploadResult> uploadReview(QString description, QString title);
    // The token and the student's identifier; none when the stored login record had to be read
    // and could not be.
    std::optional<ReviewCredentials> getCredentials() const;

    // Logout: no choices offered or made, nothing loading; answers to requests sent before are
    // dropped.
    void clearSessionData() override;

private:
    QCoro::Task<std::optional<QJsonValue>> fetchChoices(ApiQuery query, QString* failure);
    void replaceOptions(AnswerOptionResponse options);
    ReviewUploadResult uploadResult(const ApiResponse& response) const;

    ApiService m_api;
    platform::LatestOnly m_initialLoads;
    platform::LatestOnly m_teacherLoads;
    std::optional<AnswerOptionResponse> m_options;
    bool m_isLoading = false;
    bool m_isTeacherLoading = false;
    bool m_isUploading = false;
    std::optional<Course> m_selectedCourse;
    std::optional<Teacher> m_selectedTeacher;
};
