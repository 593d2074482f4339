#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the host hands the engine: where the installed data lives and what to run.
struct EngineProject {
    QString dataDirectory; // absolute path of data/ beside the program
    QString assetsPath; // data/assets
    QString icuDataPath; // data/icudtl.dat (Qt brings its own ICU; kept for the layout)
    QString appLibraryPath; // data/libapp.so (data/app.dll on Windows)
    QStringList entryArguments;

    static EngineProject fromDataDirectory(const QString& dataDirectory, const QStringList& arguments);
};

}
