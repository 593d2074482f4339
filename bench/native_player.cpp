// The popup player's benchmark: PopupPreloader::nativeFor(a local clip) to its first drawn picture,
// cold (the media module loads on the way) and warm, and the PSS that one prepared, unshown player
// adds to the process. Prints one JSON line; bench/native_player.py sets it against minimal_mpv.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "platform/modules/module_loader.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"

namespace {

long pssKb()
{
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLong();
    return 0;
}

// Milliseconds from the call to the first picture; negative when there was none.
double prepare(const QString& clip, std::shared_ptr<NativePreload>& out)
{
    QElapsedTimer timer;
    timer.start();
    out = PopupPreloader::nativeFor(clip);
    while (!out->isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return out->firstFrame() ? ms : -1;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: native_player_bench CLIP\n");
        return 2;
    }
    const QString clip = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // Beside the program's build, not beside this bench.
    platform::ModuleLoader::setModuleDirectory(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/modules")));
    // Settled first: the window system and fonts are not the player's.
    QCoreApplication::processEvents();
    const long before = pssKb();
    std::shared_ptr<NativePreload> first;
    const double cold = prepare(clip, first);
    const long after = pssKb();
    PopupPreloader::releaseNative(clip, first);
    std::shared_ptr<NativePreload> second;
    const double warm = prepare(clip, second);
    PopupPreloader::releaseNative(clip, second);
    std::printf("{\"cold_ms\": %.2f, \"warm_ms\": %.2f, \"pss_before_kb\": %ld, \"pss_after_kb\": %ld}\n", cold, warm,
        before, after);
    std::fflush(stdout);
    return cold < 0 || warm < 0 ? 1 : 0;
}
