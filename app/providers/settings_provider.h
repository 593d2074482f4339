#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"

// The backend's settings for the signed-in student: the address and key of the face-comparison
// service the face pages use, and the support contacts the profile page shows. Created on its
// first lookup, doing nothing; only the face pages ask for the settings. Nothing of it is stored
// on the computer, and neither the key nor the reply is ever written to the log.
class SettingsProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    static inline const QString unauthorizedText
        = QStringLiteral("Unauthorized access. Please check your credentials.");
    static inline const QString serverErrorText = QStringLiteral("Server error. Please try again later.");
    static inline const QString unexpectedErrorPrefix = QStringLiteral("An unexpected error occurred: ");

    // The last settings reply that was an object.
    const std::optional<QJsonObject>& settingsData() const { return m_settingsData; }
    // The failure text of the last request; cleared when a request starts.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& faceVerificationUrl() const { return m_faceVerificationUrl; }
    const std::optional<QString>& faceVerificationKey() const { return m_faceVerificationKey; }
    const std::optional<QString>& whatsappNumber() const { return m_whatsappNumber; }
    const std::optional<QString>& supportEmail() const { return m_supportEmail; }
    const std::optional<QString>& supportPhone() const { return m_supportPhone; }

    // The settings request of the student `studentId` (DashboardProvider::studentId), below the API
    // folder: "vle_apis.php?what_data=getsetting&student_id=…&auth_token=…&type=", the values
    // percent-encoded, the token the build's fixed one. None without a student to name: the
    // settings are never asked for in another student's name.
    static std::optional<QString> settingsRequestPath(const std::optional<QString>& studentId);

    // Sends the settings request `path` and keeps what the reply holds. A failure is kept in
    // errorMessage and returned, for the page that asked to show; none when there was none.
    // Notifies at the end in every case. A reply that comes after a logout is dropped.
    QCoro::Task<std::optional<QString>> fetchData(QString path);
    // Fills the service and contact fields from a reply. False, with the reason, when a part of it
    // is not of its kind (the fields read before stay set).
    bool extractKeys(const QJsonObject& reply, QString* error = nullptr);
    // Logout: the reply and every field but the error text go; no request, no notification.
    void reset() override;

private:
    ApiService m_api;
    std::optional<QJsonObject> m_settingsData;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_faceVerificationUrl;
    std::optional<QString> m_faceVerificationKey;
    std::optional<QString> m_whatsappNumber;
    std::optional<QString> m_supportEmail;
    std::optional<QString> m_supportPhone;
};
