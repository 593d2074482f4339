#include "presentation/screens/dashboard/pages/vle/webview_classes/download_target.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

QString DownloadTarget::plainFileName(const QString& address)
{
    // The path alone: a query or a fragment is no part of a file's name.
    QString path = address;
    const qsizetype end = path.indexOf(QRegularExpression(u"[?#]"_s));
    if (end >= 0)
        path.truncate(end);
    if (const qsizetype scheme = path.indexOf(u"://"_s); scheme >= 0)
        path = path.mid(scheme + 3);
    path = path.mid(path.lastIndexOf(u'/') + 1);
    // Parts between backslashes are folders on some systems: only the last one is a name.
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            continue;
        return part;
    }
    return QString();
}

QString DownloadTarget::freePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + u" ("_s + QString::number(n) + u')' + suffix);
    return path;
}

QString DownloadTarget::suggestedName(const QDateTime& now)
{
    return u"Turnitin_report_file_"_s + now.toString(u"yyyyMMdd_HHmmss"_s);
}

QString DownloadTarget::extension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot == fileName.size() - 1)
        return u"pdf"_s;
    return fileName.mid(dot + 1).toLower();
}

QString DownloadTarget::fileType(const QString& extension)
{
    if (extension == u"pdf"_s)
        return u"PDF"_s;
    if (extension == u"jpg"_s || extension == u"jpeg"_s || extension == u"png"_s)
        return u"PNG"_s;
    if (extension == u"txt"_s)
        return u"Plain text"_s;
    if (extension == u"docx"_s)
        return u"Word document"_s;
    return extension.toUpper() + u" file"_s;
}
