// Whether the window keeps answering while a student uses the program. The app runs here as the
// host runs it (the app library's entry, started by the engine in a window of its own) against the
// demo backend in a process of its own; a driver walks it road by road, as a student would click,
// while a pinger on an X connection of its own sends the window a _NET_WM_PING every 100 ms (Qt
// answers it on the GUI thread) and the same pings to an empty Qt window in another process. Per
// road: the longest and the 99th-percentile round trip of the program's pings and of the empty
// window's over the same time, and the program's markers on the way. One walk per process (what
// loads on first use loads once); bench/responsiveness.sh runs several, under Xvfb with a D-Bus
// session and an unlocked secret service, and merges them.
//   build/bench/responsiveness_bench [--trace] [--json FILE]
// --trace also records the GUI thread's call stack whenever it has not answered for 50 ms, and
// prints, for every stall of 100 ms or more, the stacks it was in.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>
#include <QCoroTimer>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include "app/main.h"
#include "platform/engine/bench_mark.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"
#include "platform/modules/web_view.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/route.h"
#include "platform/widgets/refresh_indicator.h"
#include "platform/widgets/side_drawer.h"
#include "platform/widgets/tile_grid.h"
#include "platform/widgets/vimeo_player.h"
#include "platform/widgets/youtube_player.h"
#include "presentation/screens/dashboard/dashboard_page.h"
#include "presentation/screens/dashboard/pages/examination/full_screen_web_view_page.h"
#include "presentation/screens/dashboard/pages/home/widgets/home_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"
#include "presentation/screens/dashboard/pages/video_gallery/videos_list_screen.h"
#include "presentation/screens/dashboard/pages/vle/verification_flow_page.h"
#include "presentation/screens/dashboard/widgets/dashboard_bottom_navigation_bar.h"
#include "presentation/screens/dashboard/widgets/dashboard_drawer.h"
#include "presentation/screens/dashboard/widgets/desktop_app_bar.h"
#include "presentation/screens/dashboard/widgets/drawer_entry.h"
#include "presentation/screens/face_register_verification/face_camera_part.h"
#include "presentation/screens/face_register_verification/face_page.h"
#include "presentation/screens/face_register_verification/face_page_camera.h"
#include "presentation/screens/login/login_page.h"
#include "presentation/screens/splash/splash_screen.h"
#include "presentation/widgets/custom_main_button.h"
#include "presentation/widgets/custom_password_field.h"
#include "presentation/widgets/custom_text_field.h"
#include "presentation/widgets/web_page_view.h"
#include "bench_support.h"
#include "stall_sampler.h"
#include "window_pinger.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const char* const kEmail = "demo.student@velmora.example";
const char* const kPassword = "demo1234";
constexpr int kDwellMs = 1500;

struct Marker {
    QString event;
    double ms;
};
QList<Marker> g_markers;

void heard(const char* event, double ms)
{
    g_markers << Marker { QString::fromLatin1(event), ms };
}

bool heardSince(const QString& event, double since)
{
    return std::any_of(
        g_markers.cbegin(), g_markers.cend(), [&](const Marker& m) { return m.event == event && m.ms >= since; });
}

struct Road {
    QString name;
    double startMs = 0;
    double endMs = 0;
    bool reached = false;
};

QWidget* topScreen()
{
    platform::Route* route = navigatorKey() ? navigatorKey()->currentRoute() : nullptr;
    return route ? route->widget() : nullptr;
}

// The class of the screen on top of the root navigator (its routes carry no names).
QByteArray topClass()
{
    const QWidget* screen = topScreen();
    return screen ? QByteArray(screen->metaObject()->className()) : QByteArray();
}

bool onDashboard()
{
    return topClass() == "DashboardPage";
}

template <typename T> T* topAs()
{
    return qobject_cast<T*>(topScreen());
}

DashboardPage* dashboard()
{
    return navigatorKey() ? navigatorKey()->findChild<DashboardPage*>() : nullptr;
}

bool bodyIs(const char* className)
{
    const DashboardPage* page = dashboard();
    return page && page->body() && page->body()->isVisible()
        && QByteArray(page->body()->metaObject()->className()) == className;
}

// A click where a student clicks: the middle of the widget, handled before this returns.
void click(QWidget* widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

FacePage* facePage()
{
    const DashboardPage* page = dashboard();
    return page && page->body() ? page->body()->findChild<FacePage*>() : nullptr;
}

GalleryCard* firstCard(const platform::TileGrid* grid)
{
    for (QWidget* tile : grid->tiles())
        if (auto* card = qobject_cast<GalleryCard*>(tile); card && card->isVisible())
            return card;
    return nullptr;
}

QCoro::Task<bool> until(std::function<bool()> done, int timeoutMs = 30000)
{
    const double end = bench::monotonicMs() + timeoutMs;
    while (!done()) {
        if (bench::monotonicMs() > end)
            co_return false;
        co_await QCoro::sleepFor(10ms);
    }
    co_return true;
}

class Walk {
public:
    QList<Road> roads;
    bool failed = false;

    QCoro::Task<> run();

private:
    int begin(const QString& name);
    // Waits for `ready`, then for the road's dwell (what a screen does once shown counts too).
    QCoro::Task<> finish(int road, std::function<bool()> ready, int dwellMs = kDwellMs);
    QCoro::Task<> tab(QString name, int index, std::function<bool()> ready);
    QCoro::Task<> fromAppBar(QString name, QAbstractButton* button, QByteArray screen);
    QCoro::Task<> fromDrawer(QString name, QByteArray screen, std::function<bool()> ready);
    QCoro::Task<> back();
    QCoro::Task<> firstVideo();
};

int Walk::begin(const QString& name)
{
    Road road;
    road.name = name;
    road.startMs = bench::monotonicMs();
    roads << road;
    return int(roads.size()) - 1;
}

QCoro::Task<> Walk::finish(int road, std::function<bool()> ready, int dwellMs)
{
    const bool reached = co_await until(std::move(ready));
    roads[road].reached = reached;
    if (!reached) {
        failed = true;
        std::fprintf(
            stderr, "road not reached: %s (on top: %s)\n", qPrintable(roads[road].name), topClass().constData());
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(dwellMs));
    roads[road].endMs = bench::monotonicMs();
}

QCoro::Task<> Walk::back()
{
    co_await navigatorKey()->maybePop();
    const std::function<bool()> back = onDashboard;
    co_await until(back, 10000);
    co_await QCoro::sleepFor(300ms);
}

QCoro::Task<> Walk::tab(QString name, int index, std::function<bool()> ready)
{
    const int road = begin(name);
    click(dashboard()->bottomBar()->items().value(index));
    co_await finish(road, std::move(ready));
}

QCoro::Task<> Walk::fromAppBar(QString name, QAbstractButton* button, QByteArray screen)
{
    const int road = begin(name);
    click(button);
    const std::function<bool()> shown = [screen] { return topClass() == screen; };
    co_await finish(road, shown);
    co_await back();
    roads[road].endMs = bench::monotonicMs();
}

QCoro::Task<> Walk::fromDrawer(QString name, QByteArray screen, std::function<bool()> ready)
{
    // The entry's label: the road's name up to a note in brackets.
    const QString label = name.section(u" ("_s, 0, 0);
    const int road = begin(name);
    DashboardPage* page = dashboard();
    page->openDrawer();
    const auto open = [page] {
        const auto* drawer = page->findChild<platform::SideDrawer*>();
        return drawer && drawer->isFullyOpen() && page->drawer();
    };
    const std::function<bool()> opened = open;
    co_await until(opened, 10000);
    DrawerEntry* entry = nullptr;
    for (DrawerEntry* e : page->drawer()->entries())
        if (e->item().label == label)
            entry = e;
    page->drawer()->revealEntry(entry);
    click(entry);
    const std::function<bool()> shown = [screen, ready] { return topClass() == screen && (!ready || ready()); };
    co_await finish(road, shown);
    co_await back();
    roads[road].endMs = bench::monotonicMs();
}

// The home page's video gallery: a category, then its first video, up to the player's page loaded.
QCoro::Task<> Walk::firstVideo()
{
    const int road = begin(u"first video (gallery: category, video)"_s);
    VideoCategoriesScreen* gallery = nullptr;
    for (HomeCard* card : dashboard()->findChildren<HomeCard*>())
        if (card->title() == u"Video Gallery"_s)
            gallery = qobject_cast<VideoCategoriesScreen*>(card->content());
    // Cards, not the shimmering boxes that stand in for them while the list loads.
    const std::function<bool()> categories
        = [gallery] { return gallery && !gallery->isLoading() && firstCard(gallery->grid()); };
    co_await until(categories, 15000);
    if (gallery)
        click(firstCard(gallery->grid()));
    const std::function<bool()> videos = [] {
        const auto* list = topAs<VideosListScreen>();
        return list && !list->showsLoading() && firstCard(list->grid());
    };
    co_await until(videos, 15000);
    if (auto* list = topAs<VideosListScreen>())
        click(firstCard(list->grid()));
    // The player is made with its page: listening from here hears the page's first load.
    auto loaded = std::make_shared<bool>(false);
    if (auto* screen = topAs<VideoPlayerScreen>())
        for (platform::WebView* view : screen->findChildren<platform::WebView*>())
            QObject::connect(
                view, &platform::WebView::loadFinished, view, [loaded](bool ok) { *loaded = *loaded || ok; });
    const std::function<bool()> playing = [loaded] {
        const auto* screen = topAs<VideoPlayerScreen>();
        if (!screen || !screen->player())
            return false;
        if (const platform::YoutubePlayer* youtube = screen->player()->youtubePlayer())
            return youtube->isReady();
        return *loaded;
    };
    co_await finish(road, playing);
    co_await navigatorKey()->maybePop();
    co_await back();
    roads[road].endMs = bench::monotonicMs();
}

QCoro::Task<> Walk::run()
{
    // The splash, then the login form.
    const std::function<bool()> splash = [] { return topAs<SplashScreen>() != nullptr; };
    co_await until(splash);
    int road = begin(u"splash -> login form"_s);
    click(topAs<SplashScreen>()->getStartedButton());
    const std::function<bool()> login = [] { return topAs<LoginPage>() != nullptr; };
    co_await finish(road, login);

    LoginPage* form = topAs<LoginPage>();
    if (!form) {
        failed = true;
        co_return;
    }
    QTest::keyClicks(form->emailField()->findChild<QLineEdit*>(), QString::fromLatin1(kEmail));
    QTest::keyClicks(form->passwordField()->findChild<QLineEdit*>(), QString::fromLatin1(kPassword));
    co_await QCoro::sleepFor(300ms);
    road = begin(u"sign-in -> dashboard filled"_s);
    const double submitted = bench::monotonicMs();
    click(form->loginButton());
    const std::function<bool()> filled
        = [submitted] { return onDashboard() && heardSince(u"dashboard_filled"_s, submitted); };
    co_await finish(road, filled, 2000);
    if (!dashboard()) {
        failed = true;
        co_return;
    }

    // The four tabs, Home last (the walk goes on from there).
    const std::function<bool()> timetable = [] { return bodyIs("TimetablePage"); };
    co_await tab(u"Timetable tab"_s, 1, timetable);
    const std::function<bool()> standIn = [] {
        const FacePage* face = facePage();
        return face && face->isVisible() && face->cameraPart()->preview();
    };
    co_await tab(u"VLE tab: device check, face page, camera (stand-in)"_s, 2, standIn);
    const std::function<bool()> inquiry = [] { return bodyIs("RequestFormsPage"); };
    co_await tab(u"Inquiry tab"_s, 3, inquiry);
    const std::function<bool()> home = [] { return bodyIs("HomePage"); };
    co_await tab(u"Home tab"_s, 0, home);

    road = begin(u"refresh"_s);
    click(dashboard()->appBar()->refreshButton());
    const std::function<bool()> refreshed = [] { return !dashboard()->refreshIndicator()->isRefreshing(); };
    co_await finish(road, refreshed);

    co_await fromAppBar(u"notifications"_s, dashboard()->appBar()->notificationsButton(), "NotificationPage");
    co_await fromAppBar(u"profile"_s, dashboard()->appBar()->avatarButton(), "ProfilePage");
    const std::function<bool()> shown;
    co_await fromDrawer(u"Career"_s, "Career", shown);
    co_await fromDrawer(u"Examination"_s, "ExamReportPage", shown);
    co_await fromDrawer(u"Answer Review"_s, "AnswerReviewListPage", shown);
    co_await fromDrawer(u"Evaluation Forms"_s, "EvaluationFormPage", shown);
    co_await fromDrawer(u"My Courses"_s, "CoursesPage", shown);
    co_await fromDrawer(u"Fees"_s, "FeePage", shown);
    // The first web page of the walk: the web engine loads here. The page retitles itself once it
    // has painted.
    auto drawn = std::make_shared<bool>(false);
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(navigatorKey(), &platform::Navigator::routesChanged, navigatorKey(), [drawn, watch] {
        auto* page = topAs<FullScreenWebViewPage>();
        if (!page || !page->webPage()->view())
            return;
        QObject::disconnect(*watch);
        QObject::connect(page->webPage()->view(), &platform::WebView::titleChanged, page,
            [drawn](const QString& title) { *drawn = *drawn || title.endsWith(u" drawn"_s); });
    });
    const std::function<bool()> clubDrawn = [drawn] { return *drawn; };
    co_await fromDrawer(u"Privilege Club (the first web view)"_s, "FullScreenWebViewPage", clubDrawn);
    QObject::disconnect(*watch);
    co_await fromDrawer(u"Events"_s, "EventsPage", shown);
    co_await fromDrawer(u"Settings"_s, "SettingsPage", shown);

    // The camera module itself: the face page with the computer's own cameras (none under Xvfb).
    qunsetenv("VELMORA_CAMERA_TEST_IMAGE");
    const std::function<bool()> cameras = [] {
        const FacePage* face = facePage();
        return face && face->isVisible() && !face->camera().isBusy()
            && (face->cameraPart()->preview() || face->cameraPart()->recheckButton()->isVisible());
    };
    co_await tab(u"VLE tab: face page, camera module (no camera here)"_s, 2, cameras);
    co_await tab(u"Home tab, again"_s, 0, home);
    co_await firstVideo();
}

// A picture for the camera stand-in: what a webcam might see, at its size.
QString writeCameraPicture(const QString& folder)
{
    QImage picture(1280, 720, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(90, 120, 160));
    sky.setColorAt(1, QColor(200, 190, 170));
    p.fillRect(picture.rect(), sky);
    p.setBrush(QColor(225, 190, 160));
    p.drawEllipse(QPoint(640, 330), 150, 190);
    p.end();
    QString path = QDir(folder).filePath(u"camera.jpg"_s);
    picture.save(path, "JPEG", 90);
    return path;
}

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int index = std::min(int(values.size()) - 1, int(std::lround(p * double(values.size() - 1))));
    return values.at(index);
}

struct Figures {
    double longest = 0;
    double p99 = 0;
    int pings = 0;
    int unanswered = 0;
};

Figures figuresOf(const QList<WindowPinger::Ping>& pings, int window, double from, double to)
{
    Figures f;
    QList<double> trips;
    for (const WindowPinger::Ping& ping : pings) {
        if (ping.window != window || ping.sentMs < from || ping.sentMs >= to)
            continue;
        trips << ping.roundTripMs;
        f.unanswered += ping.answered ? 0 : 1;
    }
    f.pings = int(trips.size());
    if (!trips.isEmpty()) {
        f.longest = *std::max_element(trips.cbegin(), trips.cend());
        f.p99 = percentile(trips, 0.99);
    }
    return f;
}

struct Session {
    WindowPinger* pinger;
    QWidget* window;
    qint64 emptyPid;
    bool trace;
    Walk walk;
    QList<WindowPinger::Ping> pings;
    QList<StallSampler::Stall> stalls;
    bool ready = false;
};

// Waits for both windows, pings them through the walk, then ends the event loop.
QCoro::Task<> drive(Session* s)
{
    const std::function<bool()> shown
        = [s] { return s->window->isVisible() && s->pinger->findWindowOf(s->emptyPid) != 0; };
    s->ready = co_await until(shown, 20000);
    if (s->ready) {
        s->pinger->addWindow(quint32(s->window->winId()), QCoreApplication::applicationPid());
        s->pinger->addWindow(s->pinger->findWindowOf(s->emptyPid), s->emptyPid);
        s->pinger->start(100);
        co_await QCoro::sleepFor(1000ms);
        StallSampler sampler;
        if (s->trace)
            sampler.start();
        co_await s->walk.run();
        sampler.stop();
        s->pinger->stop();
        s->pings = s->pinger->pings();
        s->stalls = sampler.stalls();
    }
    QCoreApplication::quit();
}

QJsonArray trips(const QList<WindowPinger::Ping>& pings, int window, const Road& road)
{
    QJsonArray out;
    for (const WindowPinger::Ping& ping : pings)
        if (ping.window == window && ping.sentMs >= road.startMs && ping.sentMs < road.endMs)
            out.append(ping.roundTripMs);
    return out;
}

QString roadOf(const QList<Road>& roads, double at)
{
    for (const Road& road : roads)
        if (at >= road.startMs && at < road.endMs)
            return road.name;
    return u"(between roads)"_s;
}

}

int main(int argc, char* argv[])
{
    // A student who has seen the onboarding and the tutorial, on a computer the program has not
    // run on before.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    // The computer's caches (GStreamer's plug-in registry, the OpenGL driver's compiled shaders)
    // outlive a run of the program: the walks after the first may share them.
    if (!qEnvironmentVariableIsSet("VELMORA_BENCH_CACHE"))
        qputenv("XDG_CACHE_HOME", home.filePath(u"cache"_s).toUtf8());
    else
        qputenv("XDG_CACHE_HOME", qgetenv("VELMORA_BENCH_CACHE"));
    qputenv("VELMORA_BENCH", "1");
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1"); // the engine refuses to start its sandbox as root
    qputenv("VELMORA_CAMERA_TEST_IMAGE", writeCameraPicture(home.path()).toUtf8());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption traceOption(u"trace"_s, u"Record the GUI thread's stacks while it stalls."_s);
    const QCommandLineOption jsonOption(u"json"_s, u"Write the walk's round trips to this file."_s, u"file"_s);
    parser.addOptions({ traceOption, jsonOption });
    parser.process(app);
    const QString dir = QCoreApplication::applicationDirPath();

    // The demo backend, in a process of its own: its work is not the GUI thread's. No popups; the
    // welcome video is asked for (the home page then has its video gallery) and was watched before
    // (no dialog plays it at the start).
    QProcess backend;
    backend.start(dir + u"/../velmora_demo_backend"_s, { u"--policies-accepted"_s, u"--no-popup-list"_s });
    if (!backend.waitForStarted(5000) || !backend.waitForReadyRead(10000))
        return 1;
    const QString base = QString::fromUtf8(backend.readLine()).trimmed();
    const QString origin = base.left(base.indexOf(u"/velmora/pages/apis"_s));
    qputenv("VELMORA_BASE_URL", base.toUtf8());
    qputenv("VELMORA_PORTAL_URL", origin.toUtf8());
    qputenv("VELMORA_SITE_URL", origin.toUtf8());
    qputenv("VELMORA_PRIVILEGE_CLUB_URL", (origin + u"/privilege-club/"_s).toUtf8());
    qputenv("VELMORA_VIDEO_UPLOAD_URL", (origin + u"/demo/pages/video_upload.html"_s).toUtf8());
    qputenv("VELMORA_STUDENT_DETAILS_URL", (origin + u"/velmora/pages/orientation/update_std_details.php"_s).toUtf8());
    // The video sites' players and pictures from the demo backend's stand-ins, as run.sh has them.
    const QByteArray host = origin.mid(origin.indexOf(u"://"_s) + 3).toUtf8();
    qputenv("VELMORA_APP_ROOT_URL", (origin + u'/').toUtf8());
    qputenv("VELMORA_VIDEO_YOUTUBE_HOST", host);
    qputenv("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    qputenv("VELMORA_VIDEO_VIMEO_PLAYER_HOST", host);

    // The empty window that answers the same pings.
    QProcess empty;
    empty.start(dir + u"/empty_window"_s, { u"--stay"_s });
    WindowPinger pinger;
    if (!empty.waitForStarted(5000) || !pinger.connect())
        return 1;

    platform::PreferenceStore::instance().setBool(u"is_viewed"_s, true);
    platform::PreferenceStore::instance().setBool(u"isTutorialShown"_s, true);
    platform::PreferenceStore::instance().setBool(u"is_watched"_s, true);
    platform::setBenchListener(heard);
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(u"velmora_student_portal_new"_s);
    window->resize(1280, 720);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new platform::EngineView(window.get());
    layout->addWidget(view);
    layout->activate();
    auto project = platform::EngineProject::fromDataDirectory(dir + u"/../data"_s, {});
    project.appLibraryPath = QStringLiteral(VELMORA_APP_TESTING_LIBRARY);
    auto engine = std::make_unique<platform::Engine>(project);
    platform::registerNativePlugins(*engine);
    if (!engine->run(view)) {
        std::fprintf(stderr, "%s\n", qPrintable(engine->errorString()));
        return 1;
    }
    view->scheduleFrame();

    Session session { &pinger, window.get(), empty.processId(), parser.isSet(traceOption), {}, {}, {} };
    QCoro::Task<> driving = drive(&session);
    app.exec();
    empty.kill();
    empty.waitForFinished(3000);
    backend.kill();
    backend.waitForFinished(3000);
    if (!session.ready) {
        std::fprintf(stderr, "the windows did not come up\n");
        return 1;
    }

    const QList<Road>& roads = session.walk.roads;
    std::printf("round trip of a window ping every 100 ms, per road (one walk)\n");
    std::printf("%-58s %9s %9s   %9s %9s\n", "road", "longest", "p99", "empty:max", "p99");
    QJsonArray jsonRoads;
    double worst = 0;
    for (const Road& road : roads) {
        const Figures p = figuresOf(session.pings, 0, road.startMs, road.endMs);
        const Figures e = figuresOf(session.pings, 1, road.startMs, road.endMs);
        worst = std::max(worst, p.longest);
        std::printf("%-58s %6.1f ms %6.1f ms   %6.1f ms %6.1f ms%s\n", qPrintable(road.name.left(58)), p.longest, p.p99,
            e.longest, e.p99, road.reached ? "" : "   (not reached)");
        jsonRoads.append(QJsonObject { { u"road"_s, road.name }, { u"reached"_s, road.reached },
            { u"program"_s, trips(session.pings, 0, road) }, { u"empty"_s, trips(session.pings, 1, road) } });
    }
    std::printf("longest round trip of the program on any road: %.1f ms\n", worst);

    // The program's markers over the sign-in, from the submit on.
    QJsonArray signInMarks;
    if (roads.size() > 1) {
        const Road& signIn = roads.at(1);
        std::printf("sign-in, marker by marker (ms after the submit)\n");
        for (const Marker& m : std::as_const(g_markers)) {
            if (m.ms < signIn.startMs || m.ms > signIn.endMs)
                continue;
            std::printf("  %-40s %8.1f\n", qPrintable(m.event), m.ms - signIn.startMs);
            signInMarks.append(QJsonObject { { u"event"_s, m.event }, { u"ms"_s, m.ms - signIn.startMs } });
        }
    }

    if (session.trace) {
        std::printf("stalls of 100 ms or more on the GUI thread, with the stacks they were in\n");
        for (const StallSampler::Stall& stall : std::as_const(session.stalls)) {
            if (stall.endMs - stall.startMs < 100)
                continue;
            std::printf("  %.0f ms (the GUI thread on a processor for %.0f ms of the sampled %.0f), %s\n",
                stall.endMs - stall.startMs, stall.cpuMs(), stall.samples.last().atMs - stall.samples.first().atMs,
                qPrintable(roadOf(roads, stall.startMs)));
            for (const QString& line : StallSampler::describe(stall))
                std::printf("%s\n", qPrintable(line));
        }
    }
    if (parser.isSet(jsonOption)) {
        QFile out(parser.value(jsonOption));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(QJsonObject { { u"roads"_s, jsonRoads }, { u"sign_in"_s, signInMarks } }).toJson());
    }
    // The app's widgets go before the engine unloads its library.
    platform::Navigator::setRoot(nullptr);
    window.reset();
    engine.reset();
    return session.walk.failed ? 2 : 0;
}
