#include "core/data/review_credentials.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "core/data/preference_keys.h"
#include "core/models/json_reader.h"
#include "platform/storage/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}

ReviewCredentials ReviewCredentials::read()
{
    const platform::PreferenceStore& store = platform::PreferenceStore::instance();
    ReviewCredentials credentials;
    // An empty token or identifier names nobody: asking the backend with it is asking for no one.
    credentials.token = nonEmpty(store.getString(PreferenceKeys::authToken));
    credentials.sId = nonEmpty(store.getString(PreferenceKeys::studentId));
    if (!credentials.sId)
        credentials.sId = nonEmpty(store.getString(PreferenceKeys::studentCode));
    if (credentials.sId)
        return credentials;

    const std::optional<QString> recordText = store.getString(PreferenceKeys::loginResponse);
    if (!recordText)
        return credentials;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(recordText->toUtf8(), &error);
    if (!doc.isObject()) {
        credentials.recordProblem
            = error.error != QJsonParseError::NoError ? error.errorString() : u"the login record is not an object"_s;
        return credentials;
    }
    const QJsonObject record = doc.object();
    credentials.sId = nonEmpty(jsonTextForm(record.value(u"student_id"_s)));
    if (!credentials.sId)
        credentials.sId = nonEmpty(jsonTextForm(record.value(u"student_code"_s)));
    return credentials;
}
