/*
 * Joins the stored login record and token into one value, or gives none when either is missing.
 */
#include "core/data/stored_credentials.h"

#include "core/data/shared_preferences_helper.h"
#include "core/models/json_reader.h"

QString StoredCredentials::studentId() const
{
    return jsonTextForm(record.value(QStringLiteral("student_id"))).value_or(QString());
}

std::optional<StoredCredentials> StoredCredentials::read()
{
    auto record = SharedPreferencesHelper::loginRecord();
    QString token = SharedPreferencesHelper::authToken();
    // A record that is not a JSON object counts as missing too.
    if (!record || token.isEmpty())
        return std::nullopt;
    return StoredCredentials { std::move(*record), std::move(token) };
}
