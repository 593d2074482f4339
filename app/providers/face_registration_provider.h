#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "app/providers/face_outcome.h"
#include "core/api/face_service_client.h"
#include "core/notifiers/session_data_holder.h"
#include "platform/ui/change_notifier.h"

enum class RegistrationState { idle, loading, success, error };

// Registers this computer with a photo of the student's face: the outside face service checks
// that the photo holds exactly one usable face, then this computer's device record is created or
// updated on the backend with the photo. Created on its first lookup; the logout does not reset
// it, so its state carries over from one visit of the page to the next.
//
// A registration ends with its outcome, which the page shows: passed (the state is success; the
// page's success dialog leads to the Home tab), or a dialog (a warning of the face check, the state
// then idle; "Registration Error", the state then error). Each dialog's OK, or the page gone before
// it showed, returns the state to idle (dialogClosed, setRegistrationState).
//
// `context` is the registration page: once it has gone, the registration ends at its next step
// without a post still to come and with nothing to show, and the state returns to idle.
class FaceRegistrationProvider final : public platform::ChangeNotifier, public SessionDataHolder {
    Q_OBJECT
public:
    static inline const QString successText = QStringLiteral(
        "Your device is registered and data is under verification process. Once process is completed you will "
        "receive update by email within 24 hours.");
    static inline const QString registrationErrorText
        = QStringLiteral("An error occurred during registration. Please try again.");
    static inline const QString connectionErrorText
        = QStringLiteral("Unable to reach the face verification service. Please check your internet connection.");
    static inline const QString validationFailedText = QStringLiteral("Failed to validate face with server.");

    RegistrationState registrationState() const { return m_registrationState; }

    // The whole registration of the photo at `photoPath` for the stored login record `loginRecord`,
    // and its outcome; nothing while one runs.
    QCoro::Task<FaceOutcome> sendData(
        QPointer<QWidget> context, QString photoPath, QJsonObject loginRecord, std::optional<QString> authToken);
    // The face check: passed when the photo may be registered, else the warning that says why
    // (nothing once the page has gone).
    QCoro::Task<FaceOutcome> validateFaceWithApi(QPointer<QWidget> context, QString photoPath);

    // How a device record was stored.
    enum class Stored { done, pageGone, failed };
    // Updates the record that is still being processed without a photo.
    QCoro::Task<Stored> handleExistingDeviceUpdate(
        QPointer<QWidget> context, QString photoPath, QJsonObject loginRecord, QString authToken);
    // Creates a record for this computer.
    QCoro::Task<Stored> handleNewDeviceRegistration(QPointer<QWidget> context, QString photoPath);
    // Posts a new record with the photo; true on a 2xx answer.
    QCoro::Task<bool> sendDataSilentlyWithImage(
        QPointer<QWidget> context, QString photoPath, std::optional<QJsonObject> loginRecord);

    // "device_status" = "processing", "device_id" = `uniqueKey` and "device_status_updated_at" =
    // now (local, ISO-8601 without a zone), in this order.
    static void saveDeviceStatus(const QString& uniqueKey);
    // The stored "login_response" as an object; none when absent or not one.
    static std::optional<QJsonObject> getLoginResponse();
    // The application's version, "Unknown" when it cannot be told.
    static QCoro::Task<QString> getAppVersion();

    // A record stored: the state is success while its dialog shows.
    void registrationSucceeded();
    // A failure of storing the record: the state is error, and the outcome the error dialog; the
    // failure's own text is only logged.
    FaceOutcome handleRegistrationError(const QString& failure);
    // The OK of an outcome's dialog: idle again, and one more notification.
    void dialogClosed();
    void setRegistrationState(RegistrationState state);
    // Notifies once more, as after a dialog.
    void setDialogShowing();
    static void hidePopup(const QPointer<QWidget>& context);

    // Nothing of the student is kept here: the photo's path belongs to the page.
    void clearSessionData() override { }

Q_SIGNALS:
    // The face service's settings could not be read for the registration `page` runs, which says
    // so in its red bar while the registration goes on.
    void faceSettingsFailed(const QWidget* page, const QString& failure);

private:
    // Where a registration stops because its page has gone: idle, nothing to show.
    FaceOutcome endWithoutPage(const char* where);

    FaceServiceClient m_client;
    RegistrationState m_registrationState = RegistrationState::idle;
};
