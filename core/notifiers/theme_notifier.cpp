#include "core/notifiers/theme_notifier.h"

#include "platform/storage/preference_store.h"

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
    co_return platform::PreferenceStore::instance().getBool(u"darkMode"_s);
}
