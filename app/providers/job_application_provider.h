#pragma once

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "core/models/job_application_response.h"

// Sends the student's job applications and remembers, for this run of the app, which jobs they
// applied for. Fetches nothing.
class JobApplicationProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    JobApplicationProvider() = default;

    bool isApplying() const { return m_isApplying; }
    // Why the last application failed; empty after a good one.
    const QString& errorMessage() const { return m_errorMessage; }
    const QSet<qint64>& appliedJobIds() const { return m_appliedJobIds; }

    // The backend's answer when it took the application (the job is then in the applied set);
    // none when the application failed, the reason in errorMessage(), or when a logout came while
    // it was under way (which leaves this provider as the logout left it).
    QCoro::Task<std::optional<JobApplicationResponse>> applyForJob(qint64 jobId);
    void markJobAsApplied(qint64 jobId);
    bool isJobApplied(qint64 jobId) const { return m_appliedJobIds.contains(jobId); }

    // Logout: not applying, no error, no applied jobs.
    void reset() override;

private:
    std::optional<JobApplicationResponse> fail(QString text);

    ApiService m_api;
    bool m_isApplying = false;
    QString m_errorMessage;
    QSet<qint64> m_appliedJobIds;
};
