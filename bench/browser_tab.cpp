// The browser's tabs against a bare QWebEngineView program on the same page of the learning
// environment (served in this process): the time from opening a tab to its page's first paint
// (the page adds " drawn" to its title two frames after it starts, which both see alike), and the
// memory (PSS of the program and the engine's own processes) with 1 and 5 tabs, against the bare
// program's over an empty Qt window. Needs a display (Xvfb) and the build's data/ folder; prints
// one run's figures and their ratios.
//   build/bench/browser_tab_bench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <optional>

#include "app/main.h"
#include "app/providers/app_provider.h"
#include "app/providers/vle/browser_model.h"
#include "app/providers/vle/web_view_model.h"
#include "backend_stub.h"
#include "build_settings.h"
#include "learning_environment.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/ui/provider_registry.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab.h"
#include "presentation/screens/dashboard/pages/vle/webview_classes/web_view_tab_stack.h"
#include "bench_support.h"

using namespace Qt::StringLiterals;

using namespace bench;

namespace {

const QSize kWindow(1280, 720);

// Opens one tab on `url` in `stack` and gives the time to its page's first paint.
std::optional<double> openTab(BrowserModel& browser, WebViewTabStack& tabs, QStackedWidget& stack, const QUrl& url)
{
    WebViewModelValues values;
    values.url = url;
    const double opened = monotonicMs();
    browser.addTab(std::make_unique<WebViewModel>(values));
    WebViewTab* tab = tabs.follow(browser).current;
    std::optional<double> drawn;
    const auto watch = [&drawn](platform::WebView* view) {
        QObject::connect(view, &platform::WebView::titleChanged, view, [&drawn](const QString& title) {
            if (!drawn && title.endsWith(u" drawn"_s))
                drawn = monotonicMs();
        });
    };
    // The first tab of an empty stack is shown as it joins, and has made its page already.
    if (platform::WebView* view = tab->controller())
        watch(view);
    else
        QObject::connect(tab, &WebViewTab::controllerCreated, tab, watch);
    stack.setCurrentWidget(tab);
    QElapsedTimer wait;
    wait.start();
    while (!drawn && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!drawn)
        return std::nullopt;
    return *drawn - opened;
}

}

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    platform::ModuleLoader::setModuleDirectory(dir + u"/../data/modules"_s);
    WEB_ARCHIVE_DIR = home.path();

    BackendStub stub;
    if (stub.listenLocal() == 0)
        return 1;
    LearningEnvironment::serve(stub, BuildSettings::PORTAL_HOST());
    const QUrl page(stub.origin() + u"/demo/vle/painted.html"_s);

    AppProvider::providers(platform::ProviderRegistry::global());
    BrowserModel& browser = AppProvider::registry().of<BrowserModel>();
    QStackedWidget window;
    window.resize(kWindow);
    WebViewTabStack tabs(*qobject_cast<QStackedLayout*>(window.layout()));
    window.show();
    settle(1500);
    const double pssBefore = treePssMb(QCoreApplication::applicationPid());

    const std::optional<double> first = openTab(browser, tabs, window, page);
    settle(2000);
    const double pssOne = treePssMb(QCoreApplication::applicationPid());
    std::optional<double> later;
    for (int i = 1; i < 5; ++i)
        if (const std::optional<double> t = openTab(browser, tabs, window, page))
            later = later ? std::max(*later, *t) : *t;
    settle(2000);
    const double pssFive = treePssMb(QCoreApplication::applicationPid());

    const Outside bare = runOutside(dir + u"/bare_web_view"_s, { page.toString() }, "page_retitled");
    const Outside empty = runOutside(dir + u"/empty_window"_s, { u"--stay"_s }, "first_frame");
    if (!first || !later || !bare.drawn || !bare.shown) {
        std::fprintf(stderr, "not drawn: first tab %d, later tabs %d, bare view %d\n", first.has_value(),
            later.has_value(), bare.drawn.has_value());
        return 1;
    }
    const double bareTime = *bare.drawn - *bare.shown;
    const double bareStart = *bare.drawn - *bare.start;
    const double bareAdded = bare.pss - empty.pss;
    std::printf("first tab opened -> page drawn       %8.1f ms   ratio %.2fx (bare view: shown -> drawn %.1f ms)\n",
        *first, *first / bareTime, bareTime);
    std::printf("first tab against the bare program's whole start (process start -> drawn %.1f ms): ratio %.2fx\n",
        bareStart, *first / bareStart);
    std::printf("slowest of tabs 2-5 -> page drawn    %8.1f ms   ratio %.2fx\n", *later, *later / bareTime);
    std::printf("PSS program+engine: no tab %.1f MB, 1 tab %.1f MB, 5 tabs %.1f MB\n", pssBefore, pssOne, pssFive);
    std::printf("PSS added by 1 tab  %7.1f MB   ratio %.2fx\n", pssOne - pssBefore,
        bareAdded > 0 ? (pssOne - pssBefore) / bareAdded : 0.0);
    std::printf("PSS added by 5 tabs %7.1f MB   ratio %.2fx (to one bare view)\n", pssFive - pssBefore,
        bareAdded > 0 ? (pssFive - pssBefore) / bareAdded : 0.0);
    std::printf(
        "PSS empty window %.1f MB -> bare view on the page %.1f MB: adds %.1f MB\n", empty.pss, bare.pss, bareAdded);
    browser.closeAllTabs();
    settle(100);
    platform::ProviderRegistry::global().clear();
    return 0;
}
