#pragma once

#include <QString>

// Where the installed assets are: the engine's project names the folder; tests and tools without
// an engine set VELMORA_ASSETS, or run from a build tree (VELMORA_BUILD_DIR/data/assets).
class AppAssets {
public:
    AppAssets() = delete;

    static QString root();
    // Overrides the folder (for tools that know it better); empty goes back to the default.
    static void setRoot(const QString& folder);
    // The file of an asset named as the screens name it ("assets/svgs/header_design.svg").
    static QString path(const QString& assetName);
};
