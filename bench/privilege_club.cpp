// The privilege-club page opened from the dashboard's drawer against a bare QWebEngineView program
// on the same page of the demo backend: the time to the page's first paint (the page retitles
// itself two frames after its load, which both see alike) and the memory (PSS) that the page adds,
// here to the dashboard and there to an empty Qt window. Needs a display (Xvfb) and the build's
// data/ folder; prints one run's figures and their ratios.
//   build/bench/privilege_club_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "app/routes/app_router.h"
#include "core/data/preference_keys.h"
#include "demo_backend.h"
#include "demo_sign_in.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/drawer_entry.h"
#include "presentation/widgets/web_page_view.h"
#include "bench_support.h"

using namespace Qt::StringLiterals;

using namespace bench;

namespace {

// Measures the program in this process first: memory on the settled dashboard, the time from the
// drawer click to the page's retitling, then memory with the page open. After that it runs the
// bare web view and the empty window as separate programs and takes the same kind of differences
// from their figures. The order matters, because each memory reading is a baseline or a total for
// one subtraction. Failing to find the dashboard, the entry or the web view ends the run without
// figures.
const QSize kWindow(1280, 720);

}

int main(int argc, char* argv[])
{
    // Data, settings and caches go to a fresh temporary directory, so nothing cached there by an
    // earlier run can speed up this one.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(dir + u"/../data/modules"_s);

    DemoBackend backend(QStringLiteral(VELMORA_DEMO_DATA));
    if (backend.stub().listenLocal() == 0)
        return 1;
    backend.acceptPolicies();
    const QString origin = backend.stub().origin();
    const QString club = origin + u"/privilege-club/"_s;
    // The addresses contain the port, which is known once the backend listens, and they are set
    // before the providers and pages that may read them are created.
    qputenv("VELMORA_BASE_URL", backend.stub().apiBase().toUtf8());
    qputenv("VELMORA_PORTAL_URL", origin.toUtf8());
    qputenv("VELMORA_SITE_URL", origin.toUtf8());
    qputenv("VELMORA_PRIVILEGE_CLUB_URL", club.toUtf8());

    // The program: signed in, on the dashboard, settled; then the drawer's "Privilege Club".
    AppProvider::providers(platform::ProviderRegistry::global());
    signInAtDemoBackend();
    auto& prefs = platform::PreferenceStore::instance();
    prefs.setBool(PreferenceKeys::isLoggedIn, true);
    prefs.setBool(PreferenceKeys::isTutorialShown, true);
    platform::ScreenUtil::init(QSizeF(kWindow));
    platform::MediaQuery::set({ QSizeF(kWindow.width(), kWindow.height() - 31), 0.4, 1.0 });
    QWidget window;
    window.resize(kWindow);
    auto* nav = new platform::Navigator(&window);
    nav->setRouteGenerator(&AppRouter::generateRoute);
    nav->setGeometry(QRect(QPoint(0, 0), kWindow));
    platform::Navigator::setRoot(nav);
    nav->pushNamed(u"/dashboard"_s);
    window.show();
    // Lets the dashboard finish its own start-up work, which would otherwise be counted in the
    // page's time and memory.
    settle(4000);
    // Read before the click, so the printed line tells whether the click's time may include
    // loading the web engine.
    const bool engineBefore = platform::ModuleLoader::isWebViewLoaded();
    const double pssDashboard = pssMb(QCoreApplication::applicationPid());
    auto* dashboard = nav->findChild<DashboardPage*>();
    if (!dashboard)
        return 1;
    dashboard->openDrawer();
    DrawerEntry* entry = nullptr;
    for (DrawerEntry* e : dashboard->drawer()->entries())
        if (e->item().label == u"Privilege Club"_s)
            entry = e;
    if (!entry)
        return 1;
    // Opening the drawer and revealing the entry come before the clock is read, so the figure
    // starts at the click itself.
    dashboard->drawer()->revealEntry(entry);
    const double clicked = monotonicMs();
    QTest::mouseClick(entry, Qt::LeftButton);
    // Relies on the click having pushed the new route by the time mouseClick returns; a different
    // page on top, or one without a view, ends the run.
    auto* page = qobject_cast<FullScreenWebViewPage*>(nav->currentRoute()->widget());
    if (!page || !page->webPage()->view())
        return 1;
    std::optional<double> drawn;
    // The time is taken inside the slot, so the polling loop below adds no rounding to it. Just
    // the first title ending in " drawn" counts, because later ones find the value already set.
    QObject::connect(page->webPage()->view(), &platform::WebView::titleChanged, page, [&drawn](const QString& title) {
        if (!drawn && title.endsWith(u" drawn"_s))
            drawn = monotonicMs();
    });
    QElapsedTimer wait;
    wait.start();
    // Gives up after 30 seconds; the missing value is reported further down.
    while (!drawn && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle(2000);
    const double pssPage = pssMb(QCoreApplication::applicationPid());

    // The bare view on the same page, and the empty window it is measured against.
    const Outside bare = runOutside(dir + u"/bare_web_view"_s, { club }, "page_retitled", Processes::Own);
    const Outside empty = runOutside(dir + u"/empty_window"_s, { u"--stay"_s }, "first_frame", Processes::Own);

    // The optional values are dereferenced below, so each one must be present before any
    // arithmetic.
    if (!drawn || !bare.drawn || !bare.shown || !bare.start) {
        std::fprintf(stderr, "not drawn: program %d, bare view %d (shown %d)\n", drawn.has_value(),
            bare.drawn.has_value(), bare.shown.has_value());
        return 1;
    }
    const double program = *drawn - clicked;
    const double bareShown = *bare.drawn - *bare.shown;
    const double bareStart = *bare.drawn - *bare.start;
    // Subtracting each side's own baseline leaves what the page costs. If the dashboard takes 200
    // MB and 350 with the page, it adds 150; if the empty window takes 60 and the bare view 180,
    // that adds 120, and the ratio is 1.25x.
    const double added = pssPage - pssDashboard;
    const double bareAdded = bare.pss - empty.pss;
    std::printf("web engine loaded before the click: %s\n", engineBefore ? "yes" : "no");
    std::printf("drawer click -> page drawn, program   %8.1f ms\n", program);
    std::printf("window shown -> page drawn, bare view %8.1f ms   ratio %.2fx\n", bareShown, program / bareShown);
    // Process start includes the bare program's own start-up, which the line above leaves out, so
    // this ratio is the lower of the two.
    std::printf("process start -> page drawn, bare     %8.1f ms   ratio %.2fx\n", bareStart, program / bareStart);
    std::printf("PSS dashboard %.1f MB -> with the page %.1f MB: adds %.1f MB\n", pssDashboard, pssPage, added);
    // When the bare view adds nothing or less than nothing, the ratio is printed as 0.00x instead
    // of dividing.
    std::printf("PSS empty window %.1f MB -> bare view on the page %.1f MB: adds %.1f MB   ratio %.2fx\n", empty.pss,
        bare.pss, bareAdded, bareAdded > 0 ? added / bareAdded : 0.0);
    // The root navigator and the registry are process-wide, while the window and the application
    // are locals of main, so both are cleared before those are destroyed.
    platform::Navigator::setRoot(nullptr);
    platform::ProviderRegistry::global().clear();
    return 0;
}
