#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

class CustomMainButton;

// The welcome screen of route "/splash": its one button decides from the stored login state
// where the student goes next. It never moves on by itself.
class SplashScreen final : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // Reads the stored flags and replaces this screen by the next route.
    QCoro::Task<> checkLoginState();
    // A stored login leads to the dashboard, a seen onboarding to the login, else the onboarding.
    static QString nextRoute(bool isLoggedIn, bool isViewed);

    CustomMainButton* getStartedButton() const { return m_button; }

private:
    CustomMainButton* m_button = nullptr;
};
