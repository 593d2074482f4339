#pragma once

#include <QString>

#include <optional>

// One entry of the drawer: it selects a dashboard tab or opens another area by route.
struct DrawerItem {
    QString icon; // asset path of an SVG picture
    QString label;
    std::optional<QString> route;
    int tabIndex = 0; // 0 when the entry opens a route
};
