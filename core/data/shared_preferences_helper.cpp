/*
 * Gives the rest of the app typed reads and writes over the one PreferenceStore instance. The save
 * coroutines only ever write true, so a flag is taken back by removing its key, as clearLoginData
 * does for two of them. loginRecord parses the stored text at each call and keeps no copy, so its
 * answer follows the latest write.
 */
#include "core/data/shared_preferences_helper.h"

#include <QJsonDocument>

#include "core/data/preference_keys.h"
#include "core/data/secure_storage_helper.h"
#include "platform/storage/preference_store.h"

namespace {
platform::PreferenceStore& store()
{
    return platform::PreferenceStore::instance();
}

// An absent flag and one stored as another type both read as false.
bool flag(const QString& key)
{
    return store().getBool(key).value_or(false);
}
}

QCoro::Task<bool> SharedPreferencesHelper::saveLoginState()
{
    co_return store().setBool(PreferenceKeys::isLoggedIn, true);
}

QCoro::Task<bool> SharedPreferencesHelper::loadLoginState()
{
    co_return flag(PreferenceKeys::isLoggedIn);
}

QCoro::Task<bool> SharedPreferencesHelper::saveIsViewed()
{
    co_return store().setBool(PreferenceKeys::isViewed, true);
}

QCoro::Task<bool> SharedPreferencesHelper::loadIsViewed()
{
    co_return flag(PreferenceKeys::isViewed);
}

QCoro::Task<bool> SharedPreferencesHelper::saveIsWatched()
{
    co_return store().setBool(PreferenceKeys::isWatched, true);
}

QCoro::Task<bool> SharedPreferencesHelper::loadIsWatched()
{
    co_return flag(PreferenceKeys::isWatched);
}

QCoro::Task<bool> SharedPreferencesHelper::clearLoginData()
{
    // Each answer gets its own variable so that one failed removal does not stop the others;
    // chaining the calls with && would skip the rest after the first false.
    const bool recordRemoved = co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::loginResponse);
    const bool tokenRemoved = co_await SecureStorageHelper::removeEncryptedData(PreferenceKeys::authToken);
    // isViewed is not in this list, so it outlasts a logout.
    const bool restRemoved = store().remove({ PreferenceKeys::loginResponse, PreferenceKeys::authToken,
        PreferenceKeys::isLoggedIn, PreferenceKeys::isWatched, PreferenceKeys::studentId });
    co_return recordRemoved&& tokenRemoved&& restRemoved;
}

std::optional<QJsonObject> SharedPreferencesHelper::loginRecord(QString* problem)
{
    const auto text = store().getString(PreferenceKeys::loginResponse);
    // An absent or empty record is not a problem: the caller's text stays untouched, which tells
    // this case from a record that does not parse.
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (!doc.isObject()) {
        // Text such as [1] parses without an error yet is no object, so the parser's own message
        // would explain nothing there.
        if (problem)
            *problem = error.error != QJsonParseError::NoError
                ? error.errorString()
                : QStringLiteral("the login record is not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

QString SharedPreferencesHelper::authToken()
{
    return store().getString(PreferenceKeys::authToken).value_or(QString());
}

std::optional<QString> SharedPreferencesHelper::getString(const QString& key)
{
    return store().getString(key);
}

std::optional<bool> SharedPreferencesHelper::getBool(const QString& key)
{
    return store().getBool(key);
}

bool SharedPreferencesHelper::setString(const QString& key, const QString& value)
{
    return store().setString(key, value);
}

bool SharedPreferencesHelper::setBool(const QString& key, bool value)
{
    return store().setBool(key, value);
}

bool SharedPreferencesHelper::remove(const QStringList& keys)
{
    return store().remove(keys);
}
