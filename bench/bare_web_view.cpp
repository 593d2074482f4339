#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdio>
#include <ctime>

// The yardstick of the web-card benchmarks: QApplication and one QWebEngineView on the page given as
// the argument. Reports its window shown and the page drawn (loaded, and the frame after it) on
// stderr, in milliseconds of the monotonic clock, and stays open to be measured for memory.
namespace {

void mark(const char* event)
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "VELMORA_BENCH %s %.3f\n", event, double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6);
    std::fflush(stderr);
}

}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWidget window;
    window.resize(1280, 720);
    auto* view = new QWebEngineView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    QObject::connect(view, &QWebEngineView::loadFinished, view, [view, done = false](bool ok) mutable {
        if (!ok || done)
            return;
        done = true;
        QTimer::singleShot(0, view, [] { mark("page_drawn"); });
    });
    // A page that retitles itself once it has painted ("... drawn") marks its first paint alike
    // here and in the program.
    QObject::connect(view, &QWebEngineView::titleChanged, view, [done = false](const QString& title) mutable {
        if (!done && title.endsWith(QLatin1String(" drawn"))) {
            done = true;
            mark("page_retitled");
        }
    });
    window.show();
    // As the program's home page marks its showing: shown, and the event loop running.
    QTimer::singleShot(0, view, [] { mark("window_shown"); });
    view->load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    return app.exec();
}
