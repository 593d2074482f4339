#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What start-up needs of the user's preference file (a JSON object in the app's data folder),
// read and written in this one place until the preference store takes over.
class StartupPreferences {
public:
    StartupPreferences() = delete;

    static QString filePath();
    // The boolean under `key`; none when it is absent, of another type, or the file is unreadable.
    static std::optional<bool> readBool(const QString& key);
    // Removes `keys` and keeps everything else; an unreadable file is left as it is.
    static void removeKeys(const QStringList& keys);
};
