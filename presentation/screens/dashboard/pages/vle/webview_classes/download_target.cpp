#include "presentation/screens/dashboard/pages/vle/webview_classes/download_target.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Device names that Windows keeps for itself, with or without an extension.
bool isReservedOnWindows(const QString& name)
{
    static const QRegularExpression reserved(
        u"^(con|prn|aux|nul|com[0-9]|lpt[0-9])$"_s, QRegularExpression::CaseInsensitiveOption);
    const QString base = name.section(u'.', 0, 0).trimmed();
    return reserved.match(base).hasMatch();
}

// The value of `parameter` in a header's "; key=value" list: a quoted text unquoted, else the token.
QString headerParameter(const QString& header, const QString& parameter)
{
    const QRegularExpression pattern(
        u"(?:^|;)\\s*"_s + QRegularExpression::escape(parameter) + u"\\s*=\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^;]*))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(header);
    if (!match.hasMatch())
        return QString();
    if (match.capturedStart(1) >= 0) {
        QString quoted = match.captured(1);
        quoted.replace(QRegularExpression(u"\\\\(.)"_s), u"\\1"_s);
        return quoted;
    }
    return match.captured(2).trimmed();
}

}

QString DownloadTarget::plainName(const QString& name)
{
    // Parts between separators are folders on some system: only the last one is a name.
    const QStringList parts = name.split(QRegularExpression(u"[/\\\\]"_s), Qt::SkipEmptyParts);
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        QString part;
        for (const QChar c : parts.at(i)) {
            if (c.category() == QChar::Other_Control || QStringView(u"<>:\"|?*").contains(c))
                continue;
            part.append(c);
        }
        part = part.trimmed();
        // Windows drops trailing dots and blanks, which would make "a." and "a" the same file.
        while (part.endsWith(u'.') || part.endsWith(u' '))
            part.chop(1);
        if (part.isEmpty())
            continue;
        if (isReservedOnWindows(part))
            part.prepend(u'_');
        return part;
    }
    return QString();
}

QString DownloadTarget::plainFileName(const QString& address)
{
    // The path alone: a query or a fragment is no part of a file's name.
    QString path = address;
    const qsizetype end = path.indexOf(QRegularExpression(u"[?#]"_s));
    if (end >= 0)
        path.truncate(end);
    if (const qsizetype scheme = path.indexOf(u"://"_s); scheme >= 0)
        path = path.mid(scheme + 3);
    // Decoded, an encoded separator ("%2F", "%5C") is a separator again, which plainName drops.
    path = path.mid(path.lastIndexOf(u'/') + 1);
    return plainName(QUrl::fromPercentEncoding(path.toUtf8()));
}

QString DownloadTarget::serverFileName(const QByteArray& contentDisposition)
{
    const QString header = QString::fromLatin1(contentDisposition);
    // filename*=charset'language'percent-encoded: the one that can say any letter.
    const QString extended = headerParameter(header, u"filename*"_s);
    if (const qsizetype quote = extended.indexOf(u'\''); quote >= 0) {
        const qsizetype second = extended.indexOf(u'\'', quote + 1);
        const QString charset = extended.left(quote).toLower();
        if (second > quote && (charset == u"utf-8"_s || charset == u"iso-8859-1"_s)) {
            const QByteArray bytes = QByteArray::fromPercentEncoding(extended.mid(second + 1).toLatin1());
            QString decoded = charset == u"utf-8"_s ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
            if (!decoded.isEmpty())
                return decoded;
        }
    }
    // Servers send UTF-8 here too; a plain Latin-1 text reads the same.
    const QString plain = headerParameter(header, u"filename"_s);
    const QByteArray raw = plain.toLatin1();
    const QString utf8 = QString::fromUtf8(raw);
    return utf8.contains(QChar::ReplacementCharacter) ? plain : utf8;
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
