#pragma once

#include <QString>

// The font files of the app, registered once at start.
class AppFonts {
public:
    AppFonts() = delete;

    // Registers every font file under `assetsPath`/fonts and maps the family names the screens
    // use onto the installed families. Returns the number of files registered.
    static int load(const QString& assetsPath);
};
