#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

class CheckboxProvider;
class CustomCheckBox;
class CustomMainButton;
class CustomPasswordField;
class CustomTextField;
class LoginProvider;
class QLabel;
class QPushButton;

namespace platform {
class CircularProgressIndicator;
class UpdatePrompt;
}

// The login screen of route "/login": e-mail and password, Remember Me, the link to the
// forgotten-password screen and the version line, inside the app-update prompt. Its state lives in
// the registry's LoginProvider; the page redraws whenever the provider notifies.
class LoginPage final : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    // Validates the form, signs in and, once the device lookup answered, routes on its status.
    QCoro::Task<> login();
    // The reaction to this device's registration status.
    void handleDeviceStatus(const QString& status);
    // The dashboard when both policies are accepted, else the code-of-conduct page over this one.
    void verifyPolicyAndNavigate();
    // Records the sign-in and replaces this screen by the dashboard.
    QCoro::Task<> navigateToDashboard();
    void showStatusDialog(const QString& message, const QString& title);
    void showLoginError();

    CustomTextField* emailField() const { return m_email; }
    CustomPasswordField* passwordField() const { return m_password; }
    CustomCheckBox* rememberMeBox() const { return m_rememberMe; }
    CustomMainButton* loginButton() const { return m_loginButton; }
    platform::UpdatePrompt* updatePrompt() const { return m_updatePrompt; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void onLoginPressed();
    void onRememberMeChanged(bool ticked);
    // Once per run, when the system keyring cannot be used, the student learns that nothing of
    // the sign-in will be kept.
    void tellIfNothingIsRemembered();
    QCoro::Task<> showVersion();

    LoginProvider& m_provider;
    // The Remember Me row's own ticks; its change action stores or forgets the credentials.
    CheckboxProvider* m_checkboxes = nullptr;
    platform::UpdatePrompt* m_updatePrompt = nullptr;
    CustomTextField* m_email = nullptr;
    CustomPasswordField* m_password = nullptr;
    CustomCheckBox* m_rememberMe = nullptr;
    QPushButton* m_forgotLink = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_keyringWait = nullptr;
    CustomMainButton* m_loginButton = nullptr;
    platform::CircularProgressIndicator* m_spinner = nullptr;
    QLabel* m_version = nullptr;
};
