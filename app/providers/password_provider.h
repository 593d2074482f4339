#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "core/api/api_cancel_token.h"
#include "core/api/api_service.h"
#include "core/notifiers/my_change_notifier.h"
#include "platform/ui/focus_node.h"
#include "platform/ui/single_flight.h"
#include "platform/ui/text_editing_controller.h"

// The change-password form of the profile page: the three typed passwords with their focus and
// visibility, the message under the fields, and the change sent to the backend. The typed
// passwords never reach a log line.
class PasswordProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    static inline const QString missingLoginText = QStringLiteral("Your sign-in was not found. Please sign in again.");
    static inline const QString failedText = QStringLiteral("Failed to change password");
    static inline const QString wentWrongText = QStringLiteral("Something went wrong");
    static inline const QString successTitle = QStringLiteral("Password Changed");
    static inline const QString successMessage
        = QStringLiteral("Your password has been changed successfully. You can now log in with your new credentials.");

    PasswordProvider();

    const QString& message() const { return m_message; }
    // While a change is being sent.
    bool isLoading() const { return m_changes.isRunning(); }

    platform::TextEditingController* currentPasswordController() { return &m_currentPassword; }
    platform::TextEditingController* newPasswordController() { return &m_newPassword; }
    platform::TextEditingController* confirmPasswordController() { return &m_confirmPassword; }
    platform::FocusNode* currentPasswordFocus() { return &m_currentFocus; }
    platform::FocusNode* newPasswordFocus() { return &m_newFocus; }
    platform::FocusNode* confirmPasswordFocus() { return &m_confirmFocus; }

    bool obscureCurrentPassword() const { return m_obscureCurrent; }
    bool obscureNewPassword() const { return m_obscureNew; }
    bool obscureConfirmPassword() const { return m_obscureConfirm; }
    void toggleCurrentPasswordVisibility();
    void toggleNewPasswordVisibility();
    void toggleConfirmPasswordVisibility();

    // None when valid, else the text shown under the field.
    std::optional<QString> validateCurrentPassword(const QString& text) const;
    std::optional<QString> validateNewPassword(const QString& text) const;
    // Compared exactly with the new password as typed.
    std::optional<QString> validateConfirmPassword(const QString& text) const;

    // Sends the change; each call sends its own. A success is told by passwordChanged() while the
    // change still counts as under way; every other outcome ends in message().
    QCoro::Task<> changePassword();
    // Cancels the change under way; it then ends as a failure.
    void cancelChangePassword();
    // Empties the message and the three fields; no notification.
    void clearTextFields();

    // Logout: no message, empty fields, not loading, no cancel token; the visibility flags stay.
    void reset() override;

Q_SIGNALS:
    // The backend took the new password: the form says so, and its OK signs the student out.
    void passwordChanged();

private:
    // What a change's answer leaves under the fields; none for a success.
    QCoro::Task<> sendChange();
    static std::optional<QString> judge(const ApiResponse& response);

    ApiService m_api;
    QString m_message;
    platform::SingleFlight m_changes { platform::SingleFlight::Mode::EachRuns, [this] { notifyListeners(); } };
    std::shared_ptr<ApiCancelToken> m_cancelToken;
    platform::TextEditingController m_currentPassword;
    platform::TextEditingController m_newPassword;
    platform::TextEditingController m_confirmPassword;
    platform::FocusNode m_currentFocus;
    platform::FocusNode m_newFocus;
    platform::FocusNode m_confirmFocus;
    bool m_obscureCurrent = true;
    bool m_obscureNew = true;
    bool m_obscureConfirm = true;
};
