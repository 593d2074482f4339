#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A resource that the web engine reports a page loaded.
struct LoadedResource {
    std::optional<QString> initiatorType;
    std::optional<QUrl> url;
    std::optional<double> startTime; // milliseconds since the page's start
    std::optional<double> duration; // milliseconds

    bool operator==(const LoadedResource&) const = default;
};
