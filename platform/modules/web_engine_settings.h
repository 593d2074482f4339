#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What start-up fixes for the web engine before any web view exists. Kept as plain values so that
// start-up never loads the engine; the web-view module applies them when it loads.
struct WebEngineSettings {
    QString storagePath; // private per-user folder for the profile's storage and cache
    bool autoplayWithoutGesture = false;
    QStringList extraArguments; // further browser arguments
};

// A storage folder that forgetWebStorage() could not delete at once is deleted here, before any
// engine uses it.
void setWebEngineSettings(const WebEngineSettings& settings);
const WebEngineSettings& webEngineSettings();

// Deletes what the environment keeps on disk (storagePath: cookies, site storage, cache, history):
// at once when no engine runs (`engineRunning` false); otherwise the running engine clears what it
// can and holds the rest open, and the folder is marked, to be deleted at the next start.
void forgetWebStorage(bool engineRunning);

}
