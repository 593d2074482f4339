// The popups' web video player in embed mode against the bare QWebEngineView program on the same
// demo page: the time from the player's creation to its ready call (the frame page loaded, its
// frame with it) against the bare view's window shown to page loaded; and the memory (PSS) that the
// popup environment's player adds beside one page of the session environment (a browser tab's),
// against what the bare view adds to an empty Qt window. Needs a display (Xvfb) and the build's
// data/ folder; prints one run's figures and their ratios.
//   build/bench/web_video_player_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "backend_stub.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"
#include "bench_support.h"

using namespace Qt::StringLiterals;

using namespace bench;

namespace {

const QSize kWindow(1280, 720);

}

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(dir + u"/../data/modules"_s);

    BackendStub stub;
    if (stub.listenLocal() == 0)
        return 1;
    const QString clip = stub.origin() + u"/demo/clip"_s;
    stub.serveHtml(u"/demo/clip"_s,
        u"<!doctype html><html><head><title>Clip</title></head><body style=\"margin:0;background:#123\">"
        "<h1 style=\"color:#fff;font:40px sans-serif\">Demo clip</h1></body></html>"_s);
    stub.serveHtml(u"/demo/tab"_s,
        u"<!doctype html><html><head><title>Course</title></head><body><h1>Course page</h1></body></html>"_s);
    qputenv("VELMORA_APP_ROOT_URL", stub.origin().toUtf8() + '/');

    QWidget window;
    window.resize(kWindow);
    window.show();
    settle(1000);

    // One page of the session environment, as a browser tab holds it.
    platform::WebViewFactory* factory = platform::ModuleLoader::webViewFactory();
    if (!factory)
        return 1;
    std::unique_ptr<platform::WebView> tab(factory->createWebView(&window));
    tab->setGeometry(QRect(QPoint(), kWindow));
    tab->show();
    bool tabLoaded = false;
    QObject::connect(tab.get(), &platform::WebView::loadFinished, tab.get(), [&tabLoaded](bool ok) { tabLoaded = ok; });
    tab->load(QUrl(stub.origin() + u"/demo/tab"_s));
    if (!waitFor([&] { return tabLoaded; }))
        return 1;
    settle(2000);
    const double pssTab = treePssMb(QCoreApplication::applicationPid());

    // The player over it, in embed mode.
    bool ready = false;
    const double created = monotonicMs();
    std::optional<double> readyAt;
    WebVideoPlayer::Parameters parameters;
    parameters.embedUrl = clip;
    parameters.link = clip;
    parameters.onReady = [&] {
        ready = true;
        readyAt = monotonicMs();
    };
    auto* player = new WebVideoPlayer(parameters, &window);
    player->setGeometry(QRect(QPoint(), kWindow));
    player->show();
    if (!waitFor([&] { return ready; }))
        return 1;
    settle(2000);
    const double pssPlayer = treePssMb(QCoreApplication::applicationPid());

    const Outside bare = runOutside(dir + u"/bare_web_view"_s, { clip }, "page_drawn");
    const Outside empty = runOutside(dir + u"/empty_window"_s, { u"--stay"_s }, "first_frame");
    if (!bare.drawn || !bare.shown || !readyAt) {
        std::fprintf(stderr, "not drawn: bare view %d\n", bare.drawn.has_value());
        return 1;
    }
    const double program = *readyAt - created;
    const double bareTime = *bare.drawn - *bare.shown;
    const double added = pssPlayer - pssTab;
    const double bareAdded = bare.pss - empty.pss;
    std::printf("player created -> ready (embed mode)  %8.1f ms\n", program);
    std::printf("bare view: window shown -> page loaded %8.1f ms   ratio %.2fx\n", bareTime, program / bareTime);
    std::printf(
        "PSS with one session page %.1f MB -> with the popup player %.1f MB: adds %.1f MB\n", pssTab, pssPlayer, added);
    std::printf("PSS empty window %.1f MB -> bare view on the page %.1f MB: adds %.1f MB   ratio %.2fx\n", empty.pss,
        bare.pss, bareAdded, bareAdded > 0 ? added / bareAdded : 0.0);
    delete player;
    return 0;
}
