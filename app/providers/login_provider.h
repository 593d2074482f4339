#pragma once

#include "app/providers/my_change_notifier.h"

// Placeholder until its screen lands: only the Remember Me value, which the login page's
// checkbox sets.
class LoginProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool value)
    {
        m_rememberMe = value;
        notifyListeners();
    }
    void reset() override { }

private:
    bool m_rememberMe = false;
};
