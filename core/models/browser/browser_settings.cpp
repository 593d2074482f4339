/*
 * Writes the browser's settings as an ordered JSON record and restores them from one. The search
 * engine itself is not stored: its index goes out as 0 and the default engine stays in place on
 * reading.
 */
#include "core/models/browser/browser_settings.h"

#include "core/models/json_reader.h"

using namespace Qt::StringLiterals;

OrderedJson BrowserSettings::toMap() const
{
    return OrderedJson::object()
        .insert(u"searchEngineIndex"_s, 0)
        .insert(u"homePageEnabled"_s, homePageEnabled)
        .insert(u"customUrlHomePage"_s, customUrlHomePage)
        .insert(u"debuggingEnabled"_s, debuggingEnabled);
}

std::optional<BrowserSettings> BrowserSettings::fromJson(const QJsonObject& json, QString* error)
{
    JsonReader reader(json);
    BrowserSettings settings;
    // Checked for presence and kind, then dropped: an index of 3 reads like 0.
    reader.required(u"searchEngineIndex"_s, &JsonReader::integer);
    // The fallbacks here only fill the member; a missing value still fails the record in `result`.
    settings.homePageEnabled = reader.required(u"homePageEnabled"_s, &JsonReader::boolean).value_or(false);
    settings.customUrlHomePage = reader.required(u"customUrlHomePage"_s, &JsonReader::string).value_or(QString());
    settings.debuggingEnabled = reader.required(u"debuggingEnabled"_s, &JsonReader::boolean).value_or(false);
    return reader.result(std::move(settings), error);
}
