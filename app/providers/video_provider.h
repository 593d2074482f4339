#pragma once

#include <QString>

#include <QCoroTask>

#include "core/api/api_service.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"

// Whether the welcome video has been watched in this run, and its report to the backend. The flag
// only ever goes up: once the video has ended or its dialog was closed it stays so, also across a
// logout (the next student's report says the same, as the video was seen on this computer).
class VideoProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    // Directly under the API folder, without a script.
    static inline const QString videoDisablePath = QStringLiteral("video_disable");

    VideoProvider() = default;

    bool isVideoEnded() const { return m_isVideoEnded; }
    // Raises the flag and notifies.
    void setIsVideoEnded();

    // Posts the watched state for the signed-in student (nothing while signed out). Ends when the
    // backend has answered or the post has failed; the answer is not looked at and a failure is
    // dropped. Notifies in every case.
    QCoro::Task<> sendVideoWatchValue();

    // Holds nothing of the student.
    void clearSessionData() override { }

private:
    ApiService m_api;
    bool m_isVideoEnded = false;
};
