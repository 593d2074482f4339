#pragma once

#include <QWidget>

#include <QCoroTask>

class CustomMainButton;
class CustomTextField;
class LoginProvider;
class QLabel;

namespace platform {
class CircularProgressIndicator;
}

// The forgotten-password screen of route "/forgotPassword": the student's e-mail address goes to
// the backend, which sends a reset link. Its field, message and busy flag live in LoginProvider.
class ForgotPasswordPage final : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(QWidget* parent = nullptr);

    // Validates the field and sends the request; on success a dialog leads back to the login.
    QCoro::Task<> forgotPassword();

    CustomTextField* emailField() const { return m_email; }
    CustomMainButton* sendButton() const { return m_send; }

private:
    void refresh();
    void onSendPressed();

    LoginProvider& m_provider;
    CustomTextField* m_email = nullptr;
    QLabel* m_error = nullptr;
    CustomMainButton* m_send = nullptr;
    platform::CircularProgressIndicator* m_spinner = nullptr;
};
