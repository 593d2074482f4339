#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

#include "core/models/ordered_json.h"
#include "core/models/browser/favicon.h"

class JsonReader;

// A page the student kept as a favourite: its address, title and icon, each none where unknown.
struct FavoriteModel {
    std::optional<QUrl> url;
    std::optional<QString> title;
    std::optional<Favicon> favicon;

    bool operator==(const FavoriteModel&) const = default;

    // "url", "title", "favicon", in this order, each null where there is none.
    OrderedJson toMap() const;
    static std::optional<FavoriteModel> fromJson(const QJsonObject& json, QString* error);

    // The three members through `reader`, which keeps the first that breaks.
    static FavoriteModel readPage(JsonReader& reader);
};
