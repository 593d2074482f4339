#include "core/notifiers/theme_notifier.h"

#include "app/startup_preferences.h"

using namespace Qt::StringLiterals;

ThemeNotifier::ThemeNotifier()
{
    loadFromPrefs();
}

QCoro::Task<> ThemeNotifier::loadFromPrefs()
{
    const std::optional<bool> dark = co_await getDarkMode();
    m_isDarkMode = dark.value_or(false);
    notifyListeners();
}

QCoro::Task<std::optional<bool>> ThemeNotifier::getDarkMode()
{
    co_return StartupPreferences::readBool(u"darkMode"_s);
}
