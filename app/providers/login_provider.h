#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/notifiers/my_change_notifier.h"
#include "core/api/api_service.h"
#include "platform/ui/focus_node.h"
#include "platform/ui/text_editing_controller.h"

namespace platform {
class PreferenceStore;
}

// The sign-in state: the login and forgotten-password forms, the login request with the storing of
// the login record, the device lookup that follows it, Remember Me and the policy answers that the
// login flow knows. Lives as long as the app; logout resets only the forgotten-password part.
class LoginProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    inline static const QString accepted = QStringLiteral("accepted");

    explicit LoginProvider(QObject* parent = nullptr);
    ~LoginProvider() override;

    // Login form
    bool isLoading() const { return m_isLoading; }
    platform::TextEditingController& emailController() { return *m_emailController; }
    platform::TextEditingController& passwordController() { return *m_passwordController; }
    platform::FocusNode& emailFocus() { return *m_emailFocus; }
    platform::FocusNode& passwordFocus() { return *m_passwordFocus; }
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    const QString& passwordError() const { return m_passwordError; }
    bool obscurePassword() const { return m_obscurePassword; }
    bool rememberMe() const { return m_rememberMe; }

    // Values of the signed-in student
    const std::optional<QString>& studentCode() const { return m_studentCode; }
    const std::optional<QString>& authToken() const { return m_authToken; }

    // Policy answers known to the login flow: "accepted", "denied" or none.
    const std::optional<QString>& agreeCodeConduct() const { return m_agreeCodeConduct; }
    const std::optional<QString>& agreeHarassmentPolicy() const { return m_agreeHarassmentPolicy; }
    void setAgreeCodeConduct(std::optional<QString> value);
    void setAgreeHarassmentPolicy(std::optional<QString> value);
    // Both policies "accepted".
    bool hasAcceptedPolicies() const;

    // Forgotten-password form
    platform::TextEditingController& forgotEmailController() { return *m_forgotEmailController; }
    platform::FocusNode& forgotEmailFocus() { return *m_forgotEmailFocus; }
    const QString& forgotErrorMessage() const { return m_forgotErrorMessage; }
    void setForgotErrorMessage(const QString& message);
    bool isForgotLoading() const { return m_isForgotLoading; }

    // Whether the preference store is ready (set by initializePreferences).
    bool preferencesReady() const { return m_preferences != nullptr; }

    // Obtains the preference store, then restores the remembered credentials.
    QCoro::Task<> initializePreferences();
    QCoro::Task<> loadCredentials();
    // The login request; true when the backend accepted the credentials and the record was stored.
    QCoro::Task<bool> login(QString username, QString password);
    // Stores the login record and the flags derived from it. Throws std::runtime_error with its
    // description when a value of the record has the wrong type; nothing is written then. The
    // signed-in flag is written false here: only a device check that passes sets it.
    QCoro::Task<> saveLoginResponse(QJsonObject record);
    QCoro::Task<> saveIsViewed();
    // The status of this device's record: "new" when the backend has none for it; none when the
    // lookup answered nothing usable or failed, and then the error message says so unless the
    // app's own popup does.
    QCoro::Task<std::optional<QString>> checkDeviceDetails();
    QCoro::Task<> saveCredentials();
    QCoro::Task<> clearCredentials();

    void setRememberMe(bool value);
    void setPassword(const QString& text);
    void validatePassword(const QString& text);
    void toggleNewPasswordVisibility();

    // The reset request; true when the backend confirmed it.
    QCoro::Task<bool> forgotPasswordData(QString email);
    // Empties the forgotten-password field and its message, without notifying.
    void initForgotState();

    // Logout: clears the busy flag, the forgotten-password part and the password field (and the
    // e-mail field unless Remember Me holds it). Does not notify.
    void reset() override;

private:
    void setLoading(bool loading);
    void setForgotLoading(bool loading);

    ApiService m_api;
    bool m_isLoading = false;
    platform::TextEditingController* m_emailController;
    platform::TextEditingController* m_forgotEmailController;
    platform::FocusNode* m_emailFocus;
    platform::FocusNode* m_forgotEmailFocus;
    QString m_forgotErrorMessage;
    QString m_errorMessage;
    platform::TextEditingController* m_passwordController;
    bool m_rememberMe = false;
    std::optional<QString> m_studentCode;
    std::optional<QString> m_authToken;
    bool m_obscurePassword = true;
    std::optional<QString> m_agreeCodeConduct;
    std::optional<QString> m_agreeHarassmentPolicy;
    platform::PreferenceStore* m_preferences = nullptr;
    platform::FocusNode* m_passwordFocus;
    QString m_passwordError;
    bool m_isForgotLoading = false;
};
