/*
 * Holds the login flags in memory for the screens that listen and passes storage work to
 * SharedPreferencesHelper. Each save awaits the helper, then sets its flag, runs the caller's
 * action and notifies; the loads update a flag without notifying.
 */
#include "core/data/shared_preferences_provider.h"

#include "core/data/shared_preferences_helper.h"

SharedPreferencesProvider::SharedPreferencesProvider(QObject* parent)
    : MyChangeNotifier(parent)
{ }

// The flag is set first so that the action and the listeners both see the new state, and the
// action has returned before the listeners are told. An empty action is allowed.
void SharedPreferencesProvider::setFlagRunAndNotify(bool& flag, const std::function<void()>& action)
{
    flag = true;
    if (action)
        action();
    notifyListeners();
}

QCoro::Task<> SharedPreferencesProvider::saveLoginState(std::function<void()> action)
{
    co_await SharedPreferencesHelper::saveLoginState();
    // The helper's answer is not used, since the store holds the value for this run either way.
    setFlagRunAndNotify(m_isLoggedIn, action);
}

QCoro::Task<> SharedPreferencesProvider::saveIsViewed(std::function<void()> action)
{
    co_await SharedPreferencesHelper::saveIsViewed();
    setFlagRunAndNotify(m_isViewed, action);
}

QCoro::Task<> SharedPreferencesProvider::saveWelcomeScreen()
{
    co_await SharedPreferencesHelper::saveIsWatched();
    setFlagRunAndNotify(m_isWatched, nullptr);
}

QCoro::Task<bool> SharedPreferencesProvider::loadLoginState()
{
    m_isLoggedIn = co_await SharedPreferencesHelper::loadLoginState();
    co_return m_isLoggedIn;
}

QCoro::Task<bool> SharedPreferencesProvider::loadIsViewed()
{
    m_isViewed = co_await SharedPreferencesHelper::loadIsViewed();
    co_return m_isViewed;
}

QCoro::Task<bool> SharedPreferencesProvider::loadIsWatched()
{
    m_isViewed = co_await SharedPreferencesHelper::loadIsWatched();
    co_return m_isWatched;
}

QCoro::Task<> SharedPreferencesProvider::clearLoginData(bool update)
{
    co_await SharedPreferencesHelper::clearLoginData();
    m_loginRecord.reset();
    m_isLoggedIn = false;
    // The stored flag is not removed, so a later loadIsViewed can turn this true again.
    m_isViewed = false;
    m_isWatched = false;
    if (update)
        notifyListeners();
}

void SharedPreferencesProvider::reset()
{
    clearLoginData(false);
}
