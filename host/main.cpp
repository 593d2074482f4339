#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <string>

#include "engine_host_window.h"
#include "platform/engine/bench_mark.h"
#include "window_system.h"

namespace {

// The same pictures as the program's icon in its Windows resources, read as PNG by name: guessing
// the format of a picture loads every image plug-in there is.
QIcon programIcon()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/velmora"));
    for (const QString& name : pictures.entryList({ QStringLiteral("app_icon_*.png") }, QDir::Files)) {
        QImageReader reader(pictures.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}

int main(int argc, char* argv[])
{
    platform::benchMark("main_entered");
    windowsystem::attachConsole();
    windowsystem::initializeCom();
    // Taken before the toolkit removes the options it reads itself: the app gets every argument
    // after the program's own path, as given.
    QStringList arguments;
    for (const std::string& argument : windowsystem::commandLineArguments(argc, argv))
        arguments << QString::fromStdString(argument);

    QApplication application(argc, argv);
    platform::benchMark("application_ready");
    QApplication::setWindowIcon(programIcon());

    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    const auto project = platform::EngineProject::fromDataDirectory(dataDir, arguments);

    auto* window = new EngineHostWindow(project);
    if (!window->create(QStringLiteral("velmora_student_portal_new"), QSize(1280, 720))) {
        std::fprintf(stderr, "velmora_student_portal_new: %s\n", qPrintable(window->errorString()));
        delete window;
        // COM stays initialised: the process ends here anyway.
        return 1;
    }
    const int code = application.exec();
    // The engine and the app's objects go first: they may still hold COM objects.
    delete window;
    windowsystem::uninitializeCom();
    return code;
}
