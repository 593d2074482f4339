/*
 * Registers a student's face for this computer: the face service checks the photo, the device
 * record is looked up, and the backend is asked to update that record or create a new one.
 * sendData drives the sequence and turns its ending into a FaceOutcome for the page. Page and
 * provider can both disappear during a co_await, so QPointers to them are tested again after
 * waits. The registration state goes from idle to loading, then to success, error or back to idle;
 * while it is loading, another sendData call starts nothing.
 */
#include "app/providers/face_registration_provider.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

#include "app/providers/app_provider.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/face_replies.h"
#include "app/providers/face_settings.h"
#include "app/providers/settings_provider.h"
#include "build_settings.h"
#include "core/api/api_provider.h"
#include "core/api/api_service.h"
#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"
#include "core/models/json_reader.h"
#include "core/utils/app_version.h"
#include "platform/ui/provider_registry.h"
#include "app/states/popup_state.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFaceRegistration, "velmora.face.registration")

namespace {

// 35 seconds, handed to faceTimeoutSetting together with the build's own value.
constexpr int kDefaultTimeoutMs = 35000;

// A missing value and a whitespace-only one both count as blank, so a setting of a single space is
// treated as not configured.
bool blank(const std::optional<QString>& value)
{
    return !value || value->trimmed().isEmpty();
}

// A value without a text form becomes an empty string, so its form field is still sent.
QString fieldText(const QJsonValue& value)
{
    return jsonTextForm(value).value_or(QString());
}

}

// Listeners are notified even when the state stays the same.
void FaceRegistrationProvider::setRegistrationState(RegistrationState state)
{
    m_registrationState = state;
    notifyListeners();
}

// Stores nothing and only notifies, so a caller that has just set the state notifies its listeners
// twice.
void FaceRegistrationProvider::setDialogShowing()
{
    notifyListeners();
}

// Does nothing once the page has closed, or when the registry finds no PopupState.
void FaceRegistrationProvider::hidePopup(const QPointer<QWidget>& context)
{
    if (!context)
        return;
    if (auto* popup = AppProvider::registry().find<PopupState>())
        popup->hidePopup();
}

// Going back to idle matters here: a state left at loading would make sendData turn down later
// registrations. The empty outcome is of kind nothing, as no page is left to show a dialog.
FaceOutcome FaceRegistrationProvider::endWithoutPage(const char* where)
{
    qCDebug(lcFaceRegistration) << "[FaceRegistrationProvider] registration ended: the page closed" << where;
    setRegistrationState(RegistrationState::idle);
    return {};
}

// The arguments are taken by value because the coroutine can outlive the caller's own variables.
// `loginRecord` and `authToken` serve only the update route; a new record takes both from the
// stored preferences.
QCoro::Task<FaceOutcome> FaceRegistrationProvider::sendData(
    QPointer<QWidget> context, QString photoPath, QJsonObject loginRecord, std::optional<QString> authToken)
{
    // There is no co_await between this test and the change to loading, so two calls on the same
    // thread cannot both get through.
    if (m_registrationState == RegistrationState::loading)
        co_return FaceOutcome {};
    QPointer<FaceRegistrationProvider> self(this);
    setRegistrationState(RegistrationState::loading);

    const FaceOutcome check = co_await validateFaceWithApi(context, photoPath);
    // Tested before any member is touched, since the provider may have been destroyed during the
    // wait.
    if (!self)
        co_return FaceOutcome {};
    // A failed check arrives as a dialog and a page closed meanwhile as nothing. Both end in idle
    // before any device record is touched, so the student can try again.
    if (check.kind != FaceOutcome::Kind::passed) {
        setRegistrationState(RegistrationState::idle);
        hidePopup(context);
        co_return check;
    }
    if (!context)
        co_return endWithoutPage("after the face check");

    QPointer<DashboardProvider> dashboard(&AppProvider::registry().of<DashboardProvider>());
    const std::optional<QString> status = co_await dashboard->checkDeviceDetails();
    if (!self)
        co_return FaceOutcome {};
    if (!context || !dashboard)
        co_return endWithoutPage("during the device lookup");
    // Read only after the lookup, which keeps the found record's picture fields. For example,
    // status "processing" with picture status "0" and no photo leads to an update, while the same
    // record with a photo leads to a new one.
    const std::optional<QString> picStatus = dashboard->devicePicStatus();
    const std::optional<QString> photo = dashboard->deviceProfileImage();
    // Only a record still being processed that has no photo yet is updated; every other case
    // (a new computer, another state, a failed lookup) creates one.
    const bool update
        = status == u"processing"_s && (!picStatus || *picStatus == u"0"_s) && (!photo || photo->isEmpty());
    qCDebug(lcFaceRegistration).noquote() << u"[FaceRegistrationProvider] device status "_s + status.value_or(u"none"_s)
            + (update ? u": updating the record"_s : u": creating a record"_s);

    Stored stored = Stored::failed;
    if (update) {
        const QString token = authToken.value_or(QString());
        stored = co_await handleExistingDeviceUpdate(context, photoPath, loginRecord, token);
    } else {
        stored = co_await handleNewDeviceRegistration(context, photoPath);
    }
    if (!self)
        co_return FaceOutcome {};
    // A failure with the page gone is handled as a closed page, so the state returns to idle
    // instead of staying at error with no dialog to clear it.
    if (stored == Stored::pageGone || (stored == Stored::failed && !context))
        co_return endWithoutPage("while the record was stored");
    // For Stored::done the storing method has already set the success state, so only a failure
    // changes the state here.
    FaceOutcome outcome = FaceOutcome::passed();
    if (stored == Stored::failed)
        outcome = handleRegistrationError(u"the device record was not stored"_s);
    hidePopup(context);
    co_return outcome;
}

// Gives passed only when a 200 answer reads, reports neither zero nor several faces, and is marked
// verified. It leaves the registration state alone; sendData resets it for the other outcomes.
QCoro::Task<FaceOutcome> FaceRegistrationProvider::validateFaceWithApi(QPointer<QWidget> context, QString photoPath)
{
    QPointer<FaceRegistrationProvider> self(this);
    QPointer<SettingsProvider> settings(&AppProvider::registry().of<SettingsProvider>());
    if (blank(settings->faceVerificationUrl()) || blank(settings->faceVerificationKey())) {
        const std::optional<QString> failure = co_await fetchFaceServiceSettings();
        if (!self || !settings)
            co_return FaceOutcome {};
        // The signal reports the failed fetch but does not end the check: the second test of the
        // settings below decides whether it goes on.
        if (failure && context)
            Q_EMIT faceSettingsFailed(context, *failure);
    }
    if (blank(settings->faceVerificationUrl()) || blank(settings->faceVerificationKey())) {
        if (!context)
            co_return FaceOutcome {};
        co_return FaceOutcome::warning(
            u"Face verification settings could not be retrieved from the server. Please try again later."_s,
            u"Configuration Error"_s);
    }
    // Both optionals hold a value here, because blank() also rejects a missing one.
    const QString url = settings->faceVerificationUrl()->trimmed();
    const QString key = settings->faceVerificationKey()->trimmed();

    QFile file(photoPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcFaceRegistration) << "[FaceRegistrationProvider] face check failed: the photo does not read";
        if (!context)
            co_return FaceOutcome {};
        co_return FaceOutcome::warning(connectionErrorText, u"Connection Error"_s);
    }
    // Base64 turns three bytes into four characters, so a 300 KB photo becomes about 400 KB of
    // text.
    const QString photo = QString::fromLatin1(file.readAll().toBase64());
    file.close();

    const int timeoutMs = faceTimeoutSetting(BuildSettings::FACE_REGISTRATION_TIMEOUT_MS(), kDefaultTimeoutMs);
    // The same photo is passed as both images, so the answer judges whether this picture shows one
    // usable face, not whether it matches an earlier one.
    const FaceServiceReply reply = co_await m_client.compare(url, key, photo, photo, timeoutMs);
    if (!self || !context)
        co_return FaceOutcome {};

    // answered() comes first because the status is dereferenced right after it. No answer or a 503
    // gives the connection warning, a 404 falls through to the refusal below, and only a 200 has
    // its body read as a face check.
    if (!reply.answered() || *reply.status >= 500) {
        qCDebug(lcFaceRegistration).noquote() << u"[FaceRegistrationProvider] face check failed: "_s
                + (reply.answered() ? u"status "_s + QString::number(*reply.status) : reply.failure);
        co_return FaceOutcome::warning(connectionErrorText, u"Connection Error"_s);
    }
    if (*reply.status != 200)
        co_return FaceOutcome::warning(
            face_replies::refusalReason(reply.body, validationFailedText), u"Verification Failed"_s);
    const face_replies::FaceCheck check = face_replies::readFaceCheck(reply.body);
    if (!check.readable) {
        qCDebug(lcFaceRegistration) << "[FaceRegistrationProvider] face check failed: the answer does not read";
        co_return FaceOutcome::warning(connectionErrorText, u"Connection Error"_s);
    }
    // The face counts are tested before the verdict, so a photo with two faces is turned down even
    // if the service marks it verified.
    if (check.probeFaces == 0)
        co_return FaceOutcome::warning(
            u"No face was detected in the photo. Please frame your face clearly and try again."_s,
            u"No Face Detected"_s);
    if (check.probeFaces > 1)
        co_return FaceOutcome::warning(
            u"Multiple faces were found. Please ensure only one person is in front of the camera."_s,
            u"Multiple Faces Detected"_s);
    if (check.verified)
        co_return FaceOutcome::passed();
    co_return FaceOutcome::warning(
        u"Face verification could not validate the image. Please retake with good lighting."_s,
        u"Face Quality Issue"_s);
}

QCoro::Task<FaceRegistrationProvider::Stored> FaceRegistrationProvider::handleExistingDeviceUpdate(
    QPointer<QWidget> context, QString photoPath, QJsonObject loginRecord, QString authToken)
{
    QPointer<FaceRegistrationProvider> self(this);
    QPointer<ApiProvider> api(&AppProvider::registry().of<ApiProvider>());
    const std::optional<DeviceDetails> details = co_await ApiService::getDeviceDetails();
    if (!self || !api)
        co_return Stored::pageGone;
    if (!context)
        co_return Stored::pageGone;
    const QString uniqueKey = details ? details->value(u"uniqueKey"_s) : QString();
    ApiFields fields {
        { u"what_data"_s, u"updateuserdata"_s },
        { u"profile_image"_s, ApiFile::fromPath(photoPath, {}, "image/jpeg") },
        { u"student_id"_s, fieldText(loginRecord.value(u"student_id"_s)) },
        { u"status"_s, u"Processing"_s },
        { u"device_id"_s, uniqueKey },
        { u"auth_token"_s, authToken },
    };
    const std::optional<ApiResponse> response = co_await api->sendData(u"/vle_apis.php"_s, std::move(fields));
    if (!self || !api)
        co_return Stored::pageGone;
    // An answer without a status code fails too, since an empty optional is unequal to 200. A 201
    // also counts as failed here, whereas creating a record accepts 200 to 299.
    if (!response || response->statusCode != 200) {
        qCDebug(lcFaceRegistration).noquote() << u"[FaceRegistrationProvider] record not updated: "_s + api->message();
        co_return Stored::failed;
    }
    if (!context)
        co_return Stored::pageGone;
    // Written before success is announced, so a listener reacting to that notification already
    // finds the new status in the preferences.
    saveDeviceStatus(uniqueKey);
    if (!context)
        co_return Stored::pageGone;
    registrationSucceeded();
    co_return Stored::done;
}

QCoro::Task<FaceRegistrationProvider::Stored> FaceRegistrationProvider::handleNewDeviceRegistration(
    QPointer<QWidget> context, QString photoPath)
{
    QPointer<FaceRegistrationProvider> self(this);
    const std::optional<QJsonObject> record = getLoginResponse();
    const bool posted = co_await sendDataSilentlyWithImage(context, photoPath, record);
    // Tested ahead of `posted`: with the page gone the result is pageGone whether or not the
    // record was created, and sendData returns to idle.
    if (!self || !context)
        co_return Stored::pageGone;
    if (!posted)
        co_return Stored::failed;
    registrationSucceeded();
    co_return Stored::done;
}

// False covers a missing login record and a closed page as well as a refusal by the backend. The
// caller tells the closed page apart by testing its own pointers.
QCoro::Task<bool> FaceRegistrationProvider::sendDataSilentlyWithImage(
    QPointer<QWidget> context, QString photoPath, std::optional<QJsonObject> loginRecord)
{
    if (!loginRecord) {
        qCDebug(lcFaceRegistration) << "[FaceRegistrationProvider] record not created: no stored login record";
        co_return false;
    }
    QPointer<FaceRegistrationProvider> self(this);
    const QString token = SharedPreferencesHelper::authToken();
    const QString version = co_await getAppVersion();
    QPointer<ApiProvider> api(&AppProvider::registry().of<ApiProvider>());
    const std::optional<DeviceDetails> details = co_await ApiService::getDeviceDetails();
    if (!self || !api || !context)
        co_return false;
    // Missing device details give empty fields instead of stopping the registration.
    const auto detail = [&details](const QString& key) { return details ? details->value(key) : QString(); };
    ApiFields fields {
        { u"what_data"_s, u"setuserdata"_s },
        { u"profile_image"_s, ApiFile::fromPath(photoPath, {}, "image/jpeg") },
        { u"student_id"_s, fieldText(loginRecord->value(u"student_id"_s)) },
        { u"student_code"_s, fieldText(loginRecord->value(u"student_code"_s)) },
        { u"name"_s, fieldText(loginRecord->value(u"name"_s)) },
        { u"data_points"_s, u""_s },
        { u"device_id"_s, detail(u"uniqueKey"_s) },
        { u"device_name"_s, detail(u"brand"_s) },
        { u"ip_address"_s, detail(u"ip_address"_s) },
        { u"device_mac_address"_s, QString(u"App version:"_s + version) },
        { u"device_type"_s, detail(u"device_type"_s) },
        { u"fb_device_token"_s, u""_s },
        { u"auth_token"_s, token },
        { u"device_version"_s, detail(u"model_no"_s) },
    };
    const std::optional<ApiResponse> response = co_await api->sendData(u"/vle_apis.php"_s, std::move(fields));
    if (!self || !api)
        co_return false;
    // A record the backend did not take is no registration: saying so beats a success dialog
    // for a computer that stays unregistered.
    const bool created
        = response && response->statusCode && *response->statusCode >= 200 && *response->statusCode < 300;
    // A 204 counts as created, a 302 or a missing status does not. The log names the status when
    // there is one and otherwise falls back to the ApiProvider's message.
    if (!created)
        qCDebug(lcFaceRegistration).noquote() << u"[FaceRegistrationProvider] record not created: "_s
                + (response && response->statusCode ? u"status "_s + QString::number(*response->statusCode)
                                                    : api->message());
    co_return created;
}

// The time is written as local time with milliseconds, and its text carries no UTC offset.
void FaceRegistrationProvider::saveDeviceStatus(const QString& uniqueKey)
{
    SharedPreferencesHelper::setString(PreferenceKeys::deviceStatus, u"processing"_s);
    SharedPreferencesHelper::setString(PreferenceKeys::deviceId, uniqueKey);
    SharedPreferencesHelper::setString(
        PreferenceKeys::deviceStatusUpdatedAt, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
}

std::optional<QJsonObject> FaceRegistrationProvider::getLoginResponse()
{
    return SharedPreferencesHelper::loginRecord();
}

// The leading :: selects the global function; without it the call would resolve to this method and
// recurse. That function's text starting with "Error: " is replaced, so the form then carries "App
// version:Unknown".
QCoro::Task<QString> FaceRegistrationProvider::getAppVersion()
{
    const QString version = co_await ::getAppVersion();
    if (version.startsWith(u"Error: "_s))
        co_return u"Unknown"_s;
    co_return version;
}

// The success state stays until dialogClosed() sets idle. It does not block a new sendData, which
// refuses only while loading.
void FaceRegistrationProvider::registrationSucceeded()
{
    setRegistrationState(RegistrationState::success);
    setDialogShowing();
}

// `failure` goes to the log only; the dialog shows the fixed registrationErrorText.
FaceOutcome FaceRegistrationProvider::handleRegistrationError(const QString& failure)
{
    qCDebug(lcFaceRegistration).noquote() << u"[FaceRegistrationProvider] registration failed: "_s + failure;
    setRegistrationState(RegistrationState::error);
    setDialogShowing();
    return FaceOutcome::dialog(platform::AlertKind::Error, u"Registration Error"_s, registrationErrorText);
}

// Clears the success or error that a finished registration left behind.
void FaceRegistrationProvider::dialogClosed()
{
    setRegistrationState(RegistrationState::idle);
    setDialogShowing();
}
