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

void setWebEngineSettings(const WebEngineSettings& settings);
const WebEngineSettings& webEngineSettings();

}
