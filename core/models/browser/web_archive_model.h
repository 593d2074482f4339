#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/models/ordered_json.h"
#include "core/models/browser/favorite_model.h"

// A page saved as an archive file: the page's address, title and icon, the file and when it was
// saved. The time is kept in whole milliseconds since the epoch, written and read alike.
struct WebArchiveModel : FavoriteModel {
    std::optional<QString> path;
    QDateTime timestamp;

    bool operator==(const WebArchiveModel&) const = default;

    // "url", "title", "favicon", "path", "timestamp", in this order.
    OrderedJson toMap() const;
    // "timestamp" is a required integer.
    static std::optional<WebArchiveModel> fromJson(const QJsonObject& json, QString* error);
};
