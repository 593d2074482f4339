#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <string>
#include <thread>

#include "engine_host_window.h"
#include "platform/engine/bench_mark.h"
#include "window_system.h"

namespace {

// The same pictures as the program's icon in its Windows resources, read as PNG by name (guessing
// the format of a picture loads every image plug-in there is). They are read on a thread of their
// own while the toolkit starts: decoding them takes about as long as the rest of the window's
// set-up.
class ProgramIconPictures {
public:
    ProgramIconPictures()
        : m_reader([this] { read(); })
    { }
    ~ProgramIconPictures()
    {
        if (m_reader.joinable())
            m_reader.join();
    }

    // Waits for the pictures; on the thread of the application object.
    QIcon icon()
    {
        if (m_reader.joinable())
            m_reader.join();
        // Kept as they are read (not premultiplied): the window system is handed them in that form,
        // so no picture is converted twice on the way.
        QIcon icon;
        for (const QImage& image : m_images)
            icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
        return icon;
    }

private:
    void read()
    {
        // Chosen by name, not by a name filter: QDir matches those with regular expressions, whose
        // engine nothing else at start needs.
        const QDir pictures(QStringLiteral(":/velmora"));
        for (const QString& name : pictures.entryList(QDir::Files, QDir::Name)) {
            if (!name.startsWith(QLatin1StringView("app_icon_")) || !name.endsWith(QLatin1StringView(".png")))
                continue;
            QImageReader reader(pictures.filePath(name), "png");
            reader.setAutoDetectImageFormat(false);
            m_images << reader.read();
        }
    }

    QList<QImage> m_images;
    std::thread m_reader;
};

}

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
    platform::benchMark("application_ready");
    ProgramIconPictures iconPictures;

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
    // Set once the main window exists (still hidden): a window made after the application's icon
    // is set hands the pictures to the window system twice while it is made.
    QApplication::setWindowIcon(iconPictures.icon());
    const int code = application.exec();
    // The engine and the app's objects go first: they may still hold COM objects.
    delete window;
    windowsystem::uninitializeCom();
    return code;
}
