#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

#include "core/models/ordered_json.h"

// A page's icon: its address, its link's "rel" text and its size where the page gave one.
struct Favicon {
    QUrl url;
    std::optional<QString> rel;
    std::optional<qint64> width;
    std::optional<qint64> height;

    bool operator==(const Favicon&) const = default;

    // "height", "rel", "url", "width", in this order.
    OrderedJson toMap() const;
    // "url" is required; none with the broken member in `error` otherwise.
    static std::optional<Favicon> fromJson(const QJsonObject& json, QString* error);
};
