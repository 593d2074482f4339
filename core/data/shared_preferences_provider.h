#pragma once

#include <QJsonObject>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/notifiers/my_change_notifier.h"

// The login state that screens listen to. Its flags mirror the store only after the matching load
// or save; nothing is read at creation.
class SharedPreferencesProvider final : public MyChangeNotifier {
    Q_OBJECT
public:
    explicit SharedPreferencesProvider(QObject* parent = nullptr);

    const std::optional<QJsonObject>& loginRecord() const { return m_loginRecord; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    bool isViewed() const { return m_isViewed; }
    bool isWatched() const { return m_isWatched; }

    QCoro::Task<> saveLoginState(std::function<void()> action);
    QCoro::Task<> saveIsViewed(std::function<void()> action);
    QCoro::Task<> saveWelcomeScreen();
    QCoro::Task<bool> loadLoginState();
    QCoro::Task<bool> loadIsViewed();
    // Reads the stored "is_watched" into isViewed() and answers isWatched(), which only
    // saveWelcomeScreen() sets in this run.
    QCoro::Task<bool> loadIsWatched();
    QCoro::Task<> clearLoginData(bool update = true);

    // The logout reset: starts clearLoginData without notifying and does not wait for it.
    void reset() override;

private:
    void setFlagRunAndNotify(bool& flag, const std::function<void()>& action);

    std::optional<QJsonObject> m_loginRecord;
    bool m_isLoggedIn = false;
    bool m_isViewed = false;
    bool m_isWatched = false;
};
