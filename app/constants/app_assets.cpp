/*
 * Turns asset names into file paths under one root folder. The root is looked up anew on each
 * call: an override first, then the running engine's project, then two environment variables, and
 * at last a relative path.
 */
#include "app/constants/app_assets.h"

#include <QDir>

#include "platform/engine/engine.h"

using namespace Qt::StringLiterals;

namespace {
QString g_root;
}

QString AppAssets::root()
{
    if (!g_root.isEmpty())
        return g_root;
    if (platform::Engine* engine = platform::Engine::current())
        return engine->project().assetsPath;
    if (qEnvironmentVariableIsSet("VELMORA_ASSETS"))
        return qEnvironmentVariable("VELMORA_ASSETS");
    if (qEnvironmentVariableIsSet("VELMORA_BUILD_DIR"))
        return qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/assets"_s;
    return u"data/assets"_s;
}

void AppAssets::setRoot(const QString& folder)
{
    g_root = folder;
}

QString AppAssets::path(const QString& assetName)
{
    QString relative = assetName;
    // The root already stands for the assets folder, so "assets/svgs/a.svg" becomes "svgs/a.svg";
    // 7 is the length of "assets/".
    if (relative.startsWith(u"assets/"))
        relative = relative.mid(7);
    return QDir(root()).filePath(relative);
}
