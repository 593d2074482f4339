#pragma once

#include <QWidget>

class CustomPasswordField;
class PasswordProvider;
class QLabel;
class QPushButton;

namespace platform {
class CircularProgressIndicator;
}

// The change-password dialog's form: the old, new and confirmation passwords bound to
// PasswordProvider, its message in red, and the "Change password" and "Cancel" buttons. Spaces never
// enter the fields; the fields are checked only when "Change password" is pressed.
class ChangePasswordDialog final : public QWidget {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(PasswordProvider& provider, QWidget* parent = nullptr);

    // Opens the dialog over the navigator of `context`: it scales in and closes only by Cancel.
    static void show(QWidget* context);

    CustomPasswordField* currentField() const { return m_current; }
    CustomPasswordField* newField() const { return m_new; }
    CustomPasswordField* confirmField() const { return m_confirm; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();
    void onChangePressed();
    void onCancelPressed();
    // The backend took the new password: a dialog says so, and its OK signs the student out.
    void showChanged();

    PasswordProvider& m_provider;
    CustomPasswordField* m_current = nullptr;
    CustomPasswordField* m_new = nullptr;
    CustomPasswordField* m_confirm = nullptr;
    QLabel* m_message = nullptr;
    platform::CircularProgressIndicator* m_spinner = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_cancel = nullptr;
};
