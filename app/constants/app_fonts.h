#pragma once

#include <QString>
#include <QStringList>

// The font files of the app, registered once.
class AppFonts {
public:
    AppFonts() = delete;

    // Registers every font file under `assetsPath`/fonts that is not registered yet and maps the
    // family names the screens use onto the installed families. Returns the number of files
    // registered by this call.
    static int load(const QString& assetsPath);

    // Registers only the faces the splash draws (firstScreenFaces()) and the same family names.
    // Reading a face costs about a millisecond; the others wait until load() runs after the first
    // frame, before any other screen can show.
    static int loadFirstScreen(const QString& assetsPath);

    // The files of the faces the first screen draws: its heading (Roboto bold), its text and button
    // (Inter regular) and the application's font (Roboto regular).
    static QStringList firstScreenFaces();
};
