#pragma once

#include <QDateTime>
#include <QString>

// Where a file that a page offers is kept, and what the save dialog proposes for it.
class DownloadTarget {
public:
    DownloadTarget() = delete;

    // The last part of the address's path as a plain file name: no folder separators of either
    // kind and no "." or ".." parts, so the copy always lands in the folder it is meant for.
    // Empty when nothing of a name is left.
    static QString plainFileName(const QString& address);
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
