#pragma once

// The drawer's measures for a window width, in logical pixels; the text sizes are text units.
struct DrawerSizeConfig {
    int drawerWidth;
    int avatarSize;
    int itemIconSize;
    int itemIconBoxSize;
    int itemFontSize;
    int nameFontSize;
    int codeFontSize;
    int versionFontSize;

    bool operator==(const DrawerSizeConfig&) const = default;
};
