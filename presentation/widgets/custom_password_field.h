#pragma once

#include "presentation/widgets/line_input_field.h"

class QPushButton;

// The password input box: the text hidden as "*" while obscured, and an eye at its end that
// runs the toggle action (open eye while hidden, crossed-out eye while shown).
class CustomPasswordField final : public LineInputField {
    Q_OBJECT
public:
    struct Options : LineInputOptions {
        bool obscureText = true;
        std::function<void()> onToggle;
    };

    explicit CustomPasswordField(const Options& options, QWidget* parent = nullptr);

    bool obscureText() const { return m_obscure; }
    // The caller owns the flag: its toggle action flips it and hands it back here.
    void setObscureText(bool obscure);
    QPushButton* toggleButton() const { return m_eye; }

protected:
    void applyMetrics() override;

private:
    void updateEye();

    bool m_obscure;
    QPushButton* m_eye = nullptr;
};
