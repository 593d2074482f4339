#include <QApplication>
#include <QDir>

#include <cstdio>

#include "engine_host_window.h"
#include "window_system.h"

int main(int argc, char* argv[])
{
    windowsystem::attachConsole();
    QApplication application(argc, argv);
    windowsystem::initializeCom();

    // Every argument after the program's own path goes to the app.
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    const auto project = platform::EngineProject::fromDataDirectory(dataDir, arguments);

    auto* window = new EngineHostWindow(project);
    if (!window->create(QStringLiteral("velmora_student_portal_new"), QSize(1280, 720))) {
        std::fprintf(stderr, "velmora_student_portal_new: %s\n", qPrintable(window->errorString()));
        delete window;
        return 1;
    }
    const int code = application.exec();
    delete window;
    windowsystem::uninitializeCom();
    return code;
}
