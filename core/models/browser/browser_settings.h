#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/models/ordered_json.h"
#include "core/models/browser/search_engine_model.h"

// The browser's settings. Nothing in the program changes them; only a restored record can bring
// other values than these defaults.
struct BrowserSettings {
    SearchEngineModel searchEngine = SearchEngineModel::google();
    bool homePageEnabled = false; // only shifts the toolbars' spacing
    QString customUrlHomePage;
    bool debuggingEnabled = false;

    bool operator==(const BrowserSettings&) const = default;

    // "searchEngineIndex" (always 0), "homePageEnabled", "customUrlHomePage", "debuggingEnabled".
    OrderedJson toMap() const;
    // Every member is required; the search engine is always the one there is.
    static std::optional<BrowserSettings> fromJson(const QJsonObject& json, QString* error);
};
