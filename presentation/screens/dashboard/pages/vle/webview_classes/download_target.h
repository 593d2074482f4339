#pragma once

#include <QDateTime>
#include <QString>

// Where a file that a page offers is kept, and what the save dialog proposes for it.
class DownloadTarget {
public:
    DownloadTarget() = delete;

    // The last part of the address's path, decoded ("my%20report.pdf" is "my report.pdf"), as a
    // plain file name (plainName). Empty when nothing of a name is left.
    static QString plainFileName(const QString& address);
    // `name` as a file name that is only a name, on Windows too: of parts between folder
    // separators of either kind only the last that is not "." or "..", without control characters
    // and the characters Windows keeps out of names (':' among them), without surrounding blanks and
    // trailing dots; a name that Windows reserves for a device ("con", "nul.txt", "COM1", ...) gets
    // a "_" in front. So the copy always lands, under its own name, in the folder it is meant for.
    // Empty when nothing of a name is left.
    static QString plainName(const QString& name);
    // The file name a server gives in its Content-Disposition header ("filename*" before
    // "filename"), decoded; empty when it gives none.
    static QString serverFileName(const QByteArray& contentDisposition);
    // `name` in `folder`, or "name (1).ext", "name (2).ext", ... when that is taken: a download never
    // replaces a file there.
    static QString freePath(const QString& folder, const QString& name);
    // "Turnitin_report_file_" and the local time as "yyyyMMdd_HHmmss".
    static QString suggestedName(const QDateTime& now);
    // The part after the last "." of the file's own name, in small letters; "pdf" without one.
    static QString extension(const QString& fileName);
    // The type the dialog names for `extension`.
    static QString fileType(const QString& extension);
};
