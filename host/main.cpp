#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <string>

#include "engine_host_window.h"
#include "platform/engine/bench_mark.h"
#include "platform/engine/first_paint.h"
#include "program_icon.h"
#include "window_system.h"

int main(int argc, char* argv[])
{
    platform::benchMark("main_entered");
    windowsystem::FontConfigurationReader fontConfiguration;
    windowsystem::attachConsole();
    windowsystem::initializeCom();
    // Taken before the toolkit removes the options it reads itself: the app gets every argument
    // after the program's own path, as given.
    QStringList arguments;
    for (const std::string& argument : windowsystem::commandLineArguments(argc, argv))
        arguments << QString::fromStdString(argument);

    QApplication application(argc, argv);
    // Before the first window: a Wayland desktop reads it when the window is made.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    platform::benchMark("application_ready");

    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    const auto project = platform::EngineProject::fromDataDirectory(dataDir, arguments);

    // The app registers its fonts as soon as it runs.
    fontConfiguration.wait();
    auto* window = new EngineHostWindow(project);
    if (!window->create(QStringLiteral("velmora_student_portal_new"), QSize(1280, 720))) {
        std::fprintf(stderr, "velmora_student_portal_new: %s\n", qPrintable(window->errorString()));
        delete window;
        // COM stays initialised: the process ends here anyway.
        return 1;
    }
    // Set once the first frame is on screen: handing the pictures to the window system touches
    // half a megabyte, which the first frame does not wait for; and a window made after the
    // application's icon is set would hand them over twice while it is made.
    platform::watchFirstPaint(
        window, {}, [] { QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(programicon::icon()); }); });
    const int code = application.exec();
    // The engine and the app's objects go first: they may still hold COM objects.
    delete window;
    windowsystem::uninitializeCom();
    return code;
}
