#include "app/constants/app_assets.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

#include "platform/engine/engine.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAssets, "velmora.assets")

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
    if (relative.startsWith(u"assets/"))
        relative = relative.mid(7);
    return QDir(root()).filePath(relative);
}

int AppFonts::load(const QString& assetsPath)
{
    static QStringList loaded;
    int count = 0;
    const QDir fonts(QDir(assetsPath).filePath(u"fonts"_s));
    for (const QFileInfo& file : fonts.entryInfoList({ u"*.ttf"_s, u"*.otf"_s }, QDir::Files, QDir::Name)) {
        if (loaded.contains(file.absoluteFilePath()))
            continue;
        if (QFontDatabase::addApplicationFont(file.absoluteFilePath()) < 0) {
            qCWarning(lcAssets).noquote() << "cannot register font" << file.fileName();
            continue;
        }
        loaded << file.absoluteFilePath();
        ++count;
    }
    // The snack bar names the regular face of Poppins as a family of its own, and the themes name
    // "Contax", which we draw with Roboto.
    QFont::insertSubstitution(u"Poppins-Regular"_s, u"Poppins"_s);
    QFont::insertSubstitution(u"Contax"_s, u"Roboto"_s);
    if (loaded.isEmpty())
        qCWarning(lcAssets).noquote() << "no font files under" << fonts.path();
    return count;
}
