#include "app/constants/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcFonts, "velmora.fonts")

namespace {

// The font files `names` of the folder, in the folder's order; `names` empty: every one. Picked
// by name here rather than by QDir's name filters, which match through regular expressions and so
// bring their engine into the start.
QFileInfoList fontFiles(const QDir& fonts, const QStringList& names)
{
    QFileInfoList files;
    for (const QFileInfo& file : fonts.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = file.suffix().toLower();
        if (names.isEmpty() ? (suffix == u"ttf" || suffix == u"otf") : names.contains(file.fileName()))
            files << file;
    }
    return files;
}

// `names` empty: every font file of the folder.
int registerFaces(const QString& assetsPath, const QStringList& names)
{
    static QStringList loaded;
    int count = 0;
    const QDir fonts(QDir(assetsPath).filePath(u"fonts"_s));
    for (const QFileInfo& file : fontFiles(fonts, names)) {
        if (loaded.contains(file.absoluteFilePath()))
            continue;
        if (QFontDatabase::addApplicationFont(file.absoluteFilePath()) < 0) {
            qCWarning(lcFonts).noquote() << "cannot register font" << file.fileName();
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
        qCWarning(lcFonts).noquote() << "no font files under" << fonts.path();
    return count;
}

}

int AppFonts::load(const QString& assetsPath)
{
    return registerFaces(assetsPath, {});
}

int AppFonts::loadFirstScreen(const QString& assetsPath)
{
    return registerFaces(assetsPath, firstScreenFaces());
}

QStringList AppFonts::firstScreenFaces()
{
    return { u"Inter-Regular.otf"_s, u"Roboto-Bold.ttf"_s, u"Roboto-Regular.ttf"_s };
}
