/*
 * Holds one process-wide copy of the start-up values and deletes the storage folder at once or,
 * through an empty marker file, on a later setWebEngineSettings() call.
 */
#include "platform/modules/web_engine_settings.h"

#include <QDir>
#include <QFile>

namespace platform {

namespace {
WebEngineSettings& stored()
{
    static WebEngineSettings s;
    return s;
}

// Beside the folder, not in it: the marker outlives the folder's deletion only when that fails.
QString forgetMarker(const QString& storagePath)
{
    // cleanPath() drops a trailing slash: "/a/web/" gives "/a/web.forget", a sibling, not a file
    // inside the folder.
    return QDir::cleanPath(storagePath) + QStringLiteral(".forget");
}
}

void setWebEngineSettings(const WebEngineSettings& settings)
{
    stored() = settings;
    // The marker goes only after the whole folder did, so a failed deletion is tried again next
    // time.
    if (!settings.storagePath.isEmpty() && QFile::exists(forgetMarker(settings.storagePath))
        && QDir(settings.storagePath).removeRecursively())
        QFile::remove(forgetMarker(settings.storagePath));
}

const WebEngineSettings& webEngineSettings()
{
    return stored();
}

void forgetWebStorage(bool engineRunning)
{
    const QString path = stored().storagePath;
    if (path.isEmpty())
        return;
    if (!engineRunning && QDir(path).removeRecursively())
        return;
    QFile marker(forgetMarker(path));
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
}

}
