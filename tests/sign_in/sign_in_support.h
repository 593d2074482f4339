/*
 * Builds the sign-in pages by route name for the tests' navigators and swaps environment variables
 * for the length of a scope. A test hands signInScreen to makeNavigator, which asks it for the
 * page of a pushed route.
 */
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QSize>

#include <functional>
#include <memory>

#include "../widgets/ui_kit_support.h"
#include "platform/ui/navigator.h"
#include "presentation/screens/forgot_password/forgot_password_page.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/onboarding/on_boarding_screen.h"
#include "presentation/screens/splash/splash_screen.h"

namespace signin {

using uikit::loadFonts;
using uikit::makeNavigator;
using uikit::setWindowSize;

// The sign-in screens by route name; nullptr for every other route.
inline QWidget* signInScreen(const QString& name)
{
    if (name == u"/splash")
        return new SplashScreen;
    if (name == u"/onBoard")
        return new OnBoardingScreen;
    if (name == u"/login")
        return new LoginPage;
    if (name == u"/forgotPassword")
        return new ForgotPasswordPage;
    return nullptr;
}

// Sets an environment variable for as long as it lives.
class EnvOverride {
public:
    // The old value and whether there was one are read before the new value goes in; qgetenv alone
    // gives an empty result in both cases.
    EnvOverride(const char* name, const QByteArray& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    // A copy would restore the variable a second time, so copying is ruled out.
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

}
