/*
 * Reads the stored dark-mode choice on construction and tells listeners once it is known.
 */
#include "core/notifiers/theme_notifier.h"

#include "core/data/preference_keys.h"
#include "core/data/shared_preferences_helper.h"

using namespace Qt::StringLiterals;

ThemeNotifier::ThemeNotifier()
{
    loadFromPrefs();
}

QCoro::Task<> ThemeNotifier::loadFromPrefs()
{
    const std::optional<bool> dark = co_await getDarkMode();
    // An absent preference counts as light; listeners are notified either way.
    m_isDarkMode = dark.value_or(false);
    notifyListeners();
}

QCoro::Task<std::optional<bool>> ThemeNotifier::getDarkMode()
{
    co_return SharedPreferencesHelper::getBool(PreferenceKeys::darkMode);
}
