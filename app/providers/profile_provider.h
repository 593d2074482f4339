#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/api/api_service.h"
#include "core/models/resume_record.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/single_flight.h"

// Saves the student's contact and profile details from the resume wizard's first step.
class ProfileProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    // Sends nothing: its only request is a save.
    ProfileProvider();

    bool isLoading() const { return m_save.isRunning(); }
    // Why the last save failed; empty when it did not, or when it never reached the backend.
    const QString& errorMessage() const { return m_errorMessage; }
    // The values edited in this run of the app under the ten profile keys, empty where untouched.
    const QMap<QString, QString>& profileData() const { return m_profileData; }

    // Keeps an edited value under its key and notifies.
    void updateField(const QString& key, const QString& value);

    // Sends the profile as `record` holds it now (what the form shows, edited or not), with the
    // picture file when a path is given; true when the backend took it. Signed out (no student id
    // stored) nothing is sent and the answer is false with no message.
    QCoro::Task<bool> saveProfileInfo(std::shared_ptr<const ResumeRecord> record, std::optional<QString> picturePath);

    // Logout: the ten values empty, not loading, no message.
    void reset() override;

    // As ResumeBuilderProvider::convertDriveUrl.
    static QString convertDriveUrl(const QString& url);
    // The keys of profileData(), the record's keys of the profile.
    static const QStringList& profileKeys();

private:
    QCoro::Task<bool> sendProfile(std::shared_ptr<const ResumeRecord> record, std::optional<QString> picturePath);
    bool finish(bool accepted, QString message = {});

    ApiService m_api;
    // Its end notifies, with isLoading() false.
    platform::SingleFlight m_save { [this] { notifyListeners(); } };
    QString m_errorMessage;
    QMap<QString, QString> m_profileData;
};
