#pragma once

#include <QString>

// Every key the app keeps in the preference store (platform::PreferenceStore), with what it holds.
// "Logout" marks the keys that SharedPreferencesHelper::clearLoginData removes.
namespace PreferenceKeys {
// JSON text of the login record; logout.
inline const QString loginResponse = QStringLiteral("login_response");
// The login record's token, or the empty text; logout.
inline const QString authToken = QStringLiteral("auth_token");
// Booleans of the login state: signed in (logout), onboarding seen, welcome video watched (logout).
inline const QString isLoggedIn = QStringLiteral("is_logged_in");
inline const QString isViewed = QStringLiteral("is_viewed");
inline const QString isWatched = QStringLiteral("is_watched");
// Texts copied from the login record.
inline const QString welcomeVideo = QStringLiteral("welcome_video");
inline const QString welcomeVideoLink = QStringLiteral("welcome_video_link");
// The record's student id (or code) once a screen needed it; logout.
inline const QString studentId = QStringLiteral("student_id");
inline const QString studentCode = QStringLiteral("student_code"); // read, never written
// Policy answers, "accepted" or "denied"; each policy has two keys holding the same value.
inline const QString agreeCodeConduct = QStringLiteral("agree_code_conduct");
inline const QString agreeCodeConductValue = QStringLiteral("agree_code_conduct_value");
inline const QString agreeHarrasmentPolicy = QStringLiteral("agree_harrasment_policy");
inline const QString agreeHarassmentValue = QStringLiteral("agree_harassment_value");
// Booleans: a policy answer still to be reported to the backend.
inline const QString codeConductPendingSync = QStringLiteral("code_conduct_pending_sync");
inline const QString harassmentPendingSync = QStringLiteral("harassment_pending_sync");
// Remembered credentials: a boolean and two texts encrypted by SecureStorageHelper.
inline const QString rememberMe = QStringLiteral("rememberMe");
inline const QString encryptedEmail = QStringLiteral("encrypted_email");
inline const QString encryptedPassword = QStringLiteral("encrypted_password");
// Booleans: dark theme (read, never written), coach-mark tutorial shown.
inline const QString darkMode = QStringLiteral("darkMode");
inline const QString isTutorialShown = QStringLiteral("isTutorialShown");
// After a face registration: "processing", the device's unique key, the local ISO-8601 time.
inline const QString deviceStatus = QStringLiteral("device_status");
inline const QString deviceId = QStringLiteral("device_id");
inline const QString deviceStatusUpdatedAt = QStringLiteral("device_status_updated_at");
// JSON text of the in-app browser's state.
inline const QString browser = QStringLiteral("browser");
// The update prompt's remembered state; removed at every start.
inline const QString userIgnoredVersion = QStringLiteral("userIgnoredVersion");
inline const QString lastTimeAlerted = QStringLiteral("lastTimeAlerted");
inline const QString lastVersionAlerted = QStringLiteral("lastVersionAlerted");
}

// Every key the app keeps in the operating system's protected storage (platform::ProtectedStore).
namespace ProtectedStorageKeys {
// Base64 of the 32-byte AES key of SecureStorageHelper, and of the 16-byte IV that values stored in
// the older one-IV form were encrypted with.
inline const QString encryptionKey = QStringLiteral("encryption_key");
inline const QString encryptionIv = QStringLiteral("encryption_iv");
// The device identity of DeviceInformation.
inline const QString uniqueKey = QStringLiteral("unique_key");
inline const QString modelNo = QStringLiteral("model_no");
inline const QString brand = QStringLiteral("brand");
inline const QString deviceType = QStringLiteral("device_type");
inline const QString ipAddress = QStringLiteral("ip_address");
inline const QString deviceUuid = QStringLiteral("deviceUUID");
}
