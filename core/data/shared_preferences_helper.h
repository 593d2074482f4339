#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// The preference store as screens and providers see it: the login state, and the other keys of
// PreferenceKeys by name. Nothing else of the app opens the store itself. The store answers from
// memory, so the login-state operations finish at once; they keep the asynchronous form that
// callers await. A save answers whether the value reached the disk (it holds in memory for this
// run either way).
class SharedPreferencesHelper {
public:
    static QCoro::Task<bool> saveLoginState();
    static QCoro::Task<bool> loadLoginState();
    static QCoro::Task<bool> saveIsViewed();
    static QCoro::Task<bool> loadIsViewed();
    static QCoro::Task<bool> saveIsWatched();
    static QCoro::Task<bool> loadIsWatched();
    // Removes "login_response", "auth_token", "is_logged_in", "is_watched" and "student_id", nothing
    // else. The student id goes too: it is read before the login record, and the next student must
    // not send the previous one's (their login record gives it again).
    static QCoro::Task<bool> clearLoginData();

    // Direct reads for the providers that call the backend.
    // The stored login record; none when absent, empty or not a JSON object (then `problem`, when given,
    // says why the stored text does not read).
    static std::optional<QJsonObject> loginRecord(QString* problem = nullptr);
    // The stored token; empty when absent.
    static QString authToken();

    // Any key of PreferenceKeys. A read gives none when the key is absent or holds another type.
    static std::optional<QString> getString(const QString& key);
    static std::optional<bool> getBool(const QString& key);
    static bool setString(const QString& key, const QString& value);
    static bool setBool(const QString& key, bool value);
    static bool remove(const QStringList& keys);
};
