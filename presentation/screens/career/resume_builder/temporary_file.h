#pragma once

#include <QFile>
#include <QString>

// Removes the export's file when the export ends, however it ends.
struct TemporaryFile {
    QString path;
    ~TemporaryFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};
