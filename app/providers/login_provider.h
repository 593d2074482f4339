#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/focus_node.h"
#include "platform/ui/single_flight.h"
#include "platform/ui/text_editing_controller.h"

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
    // While a login or a device check runs.
    bool isLoading() const { return m_loginRequest.isRunning() || m_deviceCheck.isRunning(); }
    platform::TextEditingController& emailController() { return *m_emailController; }
    platform::TextEditingController& passwordController() { return *m_passwordController; }
    platform::FocusNode& emailFocus() { return *m_emailFocus; }
    platform::FocusNode& passwordFocus() { return *m_passwordFocus; }
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    const QString& passwordError() const { return m_passwordError; }
    bool obscurePassword() const { return m_obscurePassword; }
    bool rememberMe() const { return m_rememberMe; }
    // Whether the login screen has told the student, in this run, that the system's keyring is not
    // available and nothing will be remembered: it says so once a run, so a logout keeps this.
    bool toldNothingRemembered() const { return m_toldNothingRemembered; }
    void setToldNothingRemembered() { m_toldNothingRemembered = true; }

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
    bool isForgotLoading() const { return m_forgotRequest.isRunning(); }

    // Whether the remembered credentials have been restored (the creation's initializePreferences
    // has ended).
    bool preferencesReady() const { return m_preferencesReady; }

    // The login request; true when the backend accepted the credentials and the record was stored.
    // A call while one runs gets that one's answer.
    QCoro::Task<bool> login(QString username, QString password);
    // Starts reading this computer's stored details for the next login's device lookup, unless a
    // read is waiting for it already: they need no login, and the secret service answers one call
    // at a time, so the form reads them while the student types.
    void readDeviceDetailsAhead();
    // The status of this device's record: "new" when the backend has none for it; none when the
    // lookup answered nothing usable or failed, and then the error message says so unless the
    // app's own popup does. A call while one runs gets that one's answer.
    QCoro::Task<std::optional<QString>> checkDeviceDetails();
    QCoro::Task<> saveCredentials();
    QCoro::Task<> clearCredentials();

    void setRememberMe(bool value);
    void setPassword(const QString& text);
    void validatePassword(const QString& text);
    void toggleNewPasswordVisibility();

    // The reset request; true when the backend confirmed it. A call while one runs gets that one's
    // answer.
    QCoro::Task<bool> forgotPasswordData(QString email);
    // Empties the forgotten-password field and its message, without notifying.
    void initForgotState();

    // Logout: clears the busy flag, the forgotten-password part and the password field (and the
    // e-mail field unless Remember Me holds it); answers still on their way are dropped. Does not
    // notify.
    void reset() override;

private:
    // Restores the remembered credentials and the stored policy answers.
    QCoro::Task<> initializePreferences();
    QCoro::Task<> loadCredentials();
    QCoro::Task<bool> sendLogin(QString username, QString password);
    // Stores the login record and the flags derived from it. Throws std::runtime_error with its
    // description when a value of the record has the wrong type; nothing is written then. The
    // signed-in flag is written false here: only a device check that passes sets it. The login's
    // end notifies.
    QCoro::Task<> saveLoginResponse(QJsonObject record);
    QCoro::Task<> saveIsViewed();
    QCoro::Task<std::optional<QString>> lookUpDevice();
    QCoro::Task<bool> sendForgotPassword(QString email);

    ApiService m_api;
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
    bool m_preferencesReady = false;
    bool m_toldNothingRemembered = false;
    platform::FocusNode* m_passwordFocus;
    QString m_passwordError;
    platform::SingleFlight m_restore;
    // The ends of these three are changes of the loading flags.
    platform::SingleFlight m_loginRequest { [this] { notifyListeners(); } };
    platform::SingleFlight m_deviceCheck { [this] { notifyListeners(); } };
    platform::SingleFlight m_forgotRequest { [this] { notifyListeners(); } };
    // This computer's stored details, read while the form is filled in or the login request is out,
    // for the device lookup that a successful login leads to.
    std::optional<QCoro::Task<StoredDeviceDetails>> m_storedDetailsRead;
};
