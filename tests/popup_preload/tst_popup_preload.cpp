/*
 * Tests how popup videos are prepared ahead of display and how the universal player then shows
 * them. Preparation tests put a dashboard record into DashboardProvider through loadPopups(), call
 * PopupManager::preload() and read the outcome from PopupPreloader, from the stub's list of
 * requests and from the captured log. Player tests skip the dashboard and build a player with
 * showPlayer(). PopupPreloader's results and warm view are shared by the whole process, so
 * cleanup() empties them after each row. Tests that depend on timing set the popup wait in the
 * environment for their own scope.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTest>

#include <chrono>
#include <memory>

#include "../dashboard_shell/shell_support.h"
#include "../widgets_shell/screenshot.h"
#include "app/providers/dashboard_provider.h"
#include "app/providers/student_stores.h"
#include "backend_stub.h"
#include "core/data/session_generation.h"
#include "log_capture.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/video_player.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/image_loader.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/home/popups/dynamic_universal_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"
#include "presentation/screens/dashboard/pages/home/popups/native_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"
#include "presentation/screens/dashboard/pages/home/popups/video_poster.h"
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An upper limit and not a delay: the waiting macros go on as soon as their condition holds.
constexpr int kEngineWaitMs = 20000;

QString clipPath()
{
    // The clip has to exist before the run. initTestCase() checks for it, and QTest skips the
    // tests when that check fails.
    return qEnvironmentVariable("VELMORA_TEST_OUT") + u"/clip.mp4"_s;
}

// Encodes a JPEG in memory. The gradient starts with `from` in the top left corner, which
// screenshots() relies on when it looks for the picture by its corner colour.
QByteArray picture(const QColor& from, const QColor& to, const QString& word)
{
    QImage image(480, 270, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 270);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(32);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, word);
    // Painting has to be finished before the image is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A page that names its video (and a picture) in its meta tags, as video sites' pages do.
QString pageNaming(const QString& video, const QString& image)
{
    // Both addresses may be relative, as in init(); the resolved video is then expected to carry
    // them with the stub's origin in front.
    return uR"(<!doctype html><html><head><title>Clip</title>
<meta property="og:video" content="%1"><meta property="og:image" content="%2"></head>
<body><p>A clip</p></body></html>)"_s.arg(video, image);
}

std::optional<QVariant> run(platform::WebView* view, const QString& script)
{
    // Waits in a running event loop, so the page and the stub can go on working meanwhile.
    return QCoro::waitFor(view->runScript(script, 5s));
}

// What the stand-in player interface has counted in the page.
QJsonObject fakeCounts(platform::WebView* view)
{
    const auto text = run(view, u"document.documentElement.getAttribute('data-fake-yt')"_s);
    // Without an answer the object is empty and its counters read as 0, so a caller that polls
    // simply tries again.
    return text ? QJsonDocument::fromJson(text->toString().toUtf8()).object() : QJsonObject();
}

void hover(QWidget* widget)
{
    // The event is delivered straight to the widget, wherever the real pointer is. sendEvent()
    // does not take ownership, so it can live on the stack.
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
        widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A universal player inside a shown window, with the number of its ready reports.
struct Shown {
    std::unique_ptr<QWidget> window;
    // A child of `window` and destroyed with it, so it must not be used after the window is gone.
    DynamicUniversalVideoPlayer* player = nullptr;
    // Shared with the player's callback, which may still add to it after this struct has been
    // moved.
    std::shared_ptr<int> readyCalls = std::make_shared<int>(0);
};

Shown showPlayer(const QString& link, QSize window, QRect area)
{
    Shown shown;
    shown.window = std::make_unique<QWidget>();
    // The dashboard's light ground around a popup's video.
    shown.window->setObjectName(u"popupArea"_s);
    shown.window->setStyleSheet(u"#popupArea { background: #E8ECF3; }"_s);
    shown.window->resize(window);
    // The callback gets its own share of the counter. A reference to `shown` would dangle once
    // this function has returned.
    auto calls = shown.readyCalls;
    shown.player = new DynamicUniversalVideoPlayer(
        link, [calls] { ++*calls; }, shown.window.get());
    // The place is set before the window is shown, so the player never appears at a default size.
    shown.player->setGeometry(area);
    shown.window->show();
    return shown;
}

Shown showPlayer(const QString& link, QSize size = QSize(640, 360))
{
    return showPlayer(link, size, QRect(QPoint(), size));
}

}

// The popups' preparation ahead of display and the universal player that shows them, in the real
// media player and web engine under a display, over the stub standing in for the portal, the video
// pages and the video site (whose player interface is a fake of ours speaking the real protocol).
class TstPopupPreload final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void preload_data();
    void preload();
    void slowInspectionWarmsBlankView();
    void pageResultIsAskedAgain();
    void logoutDropsLateResults();

    void universalPlayerByKind_data();
    void universalPlayerByKind();
    void posterGoesAfterTheWaitWithoutReady();
    void pagesThatCannotPlayShowTheFallback_data();
    void pagesThatCannotPlayShowTheFallback();
    void pageStaysOnItsHost();
    void screenshots();

private:
    QString at(const QString& path) const { return m_stub.origin() + path; }
    void loadPopups(const QJsonArray& popups);
    QStringList requestedPaths(const QString& prefix) const;

    shell::ShellFixture m_shell;
    // Refers into m_shell, so m_shell has to stay declared before it.
    BackendStub& m_stub = m_shell.stub;
    // These three are pointers because their values contain the stub's port, which is known only
    // after the backend has started. They keep their variables set as long as the test object
    // lives.
    std::unique_ptr<ScopedEnv> m_appRoot;
    std::unique_ptr<ScopedEnv> m_youtubeHost;
    std::unique_ptr<ScopedEnv> m_thumbnailHost;
};

void TstPopupPreload::initTestCase()
{
    LogCapture::install();
    // Nothing of the two engines is in the process before a video is prepared.
    QVERIFY(!platform::ModuleLoader::isMediaLoaded());
    QVERIFY(!platform::ModuleLoader::isWebViewLoaded());
    QVERIFY(QFile::exists(clipPath()));
    // Set before the first video is prepared, because that is when the engines get loaded.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    m_shell.startBackend();
    m_stub.setKeepAlive(true);
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_stub.port());
    // Ends in a slash; the page test in universalPlayerByKind() expects exactly this address as
    // referer.
    m_appRoot = std::make_unique<ScopedEnv>("VELMORA_APP_ROOT_URL", m_stub.origin().toUtf8() + '/');
    // Host and port without a scheme. With these two set, YouTube links and thumbnails are
    // answered by the stub.
    m_youtubeHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_HOST", host);
    m_thumbnailHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    shell::ShellFixture::signIn();
    shell::ShellFixture::freshProviders();
}

void TstPopupPreload::init()
{
    m_shell.scriptDefaults();
    m_stub.serveFile(u"/iframe_api"_s, qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_youtube/iframe_api.js"_s,
        "text/javascript");
    m_stub.serveFile(u"/media/clip.mp4"_s, clipPath(), "video/mp4");
    // A reply that arrives with the right type but holds no video, so it fails in decoding and not
    // in loading.
    m_stub.serveBytes(u"/media/broken.mp4"_s, QByteArray(4096, 'x'), "video/mp4");
    const QByteArray thumbnail = picture(QColor(0x8a, 0x3b, 0x12), QColor(0x2b, 0x4c, 0x7e), u"Thumbnail"_s);
    // plays01 and plays02 are the popups' videos; plays04 serves a link of its own and the closing
    // picture in preload().
    for (const QString& id : { u"plays01"_s, u"plays02"_s, u"plays04"_s })
        m_stub.serveBytes(u"/vi/"_s + id + u"/hqdefault.jpg"_s, thumbnail, "image/jpeg");
    m_stub.serveBytes(u"/images/poster.jpg"_s,
        picture(QColor(0x1d, 0x6f, 0x5f), QColor(0x17, 0x3a, 0x70), u"Orientation week"_s), "image/jpeg");
    m_stub.serveHtml(u"/pages/clip.html"_s, pageNaming(u"/media/clip.mp4"_s, u"/images/poster.jpg"_s));
    // Has no video in its meta tags. Its two links lead to the same server and port, but one names
    // the host as localhost, which makes it another host to a browser.
    m_stub.serveHtml(
        u"/pages/plain.html"_s, uR"(<!doctype html><html><head><title>Plain</title></head><body><h1>Week 3 lecture</h1>
<a id="same" href="/pages/same.html">same host</a> <a id="other" href="http://localhost:%1/pages/other.html">other host</a>
</body></html>)"_s.arg(m_stub.port()));
    m_stub.serveHtml(u"/pages/same.html"_s, u"<!doctype html><title>Same</title><p>same host</p>"_s);
    m_stub.serveHtml(u"/pages/other.html"_s, u"<!doctype html><title>Other</title><p>other host</p>"_s);
    m_stub.serveHtml(u"/embed/clip"_s,
        u"<!doctype html><title>Clip</title><div style=\"position:fixed;inset:0;background:#246\"></div>"_s);
    // A picture still in the cache would not be asked for again, and the lists of fetched pictures
    // would come out short.
    platform::ImageLoader::instance().clearCache();
    // Comes last with the log, so that only the test's own traffic and lines are counted.
    m_stub.clearRequests();
    LogCapture::clear();
}

void TstPopupPreload::cleanup()
{
    // The pointer turns null when the view is destroyed. That may come later than clear(), so it
    // is waited for, and the next row starts without a view from this one.
    const QPointer<platform::WebView> warm = PopupPreloader::warmView();
    PopupPreloader::clear();
    QTRY_VERIFY(!warm);
}

void TstPopupPreload::loadPopups(const QJsonArray& popups)
{
    QJsonObject dashboard {
        { u"status"_s, 200 },
        { u"message"_s, u"ok"_s },
        { u"student_id"_s, u"10452"_s },
        { u"popups"_s, popups },
    };
    m_stub.script(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s, StubAnswer::json(dashboard));
    DashboardProvider& provider = AppProvider::registry().of<DashboardProvider>();
    QCoro::waitFor(provider.getDashboardData());
    // Every listed popup is kept here, inactive and empty ones too; leaving them out is the
    // preload's work.
    QCOMPARE(provider.popups().size(), popups.size());
}

QStringList TstPopupPreload::requestedPaths(const QString& prefix) const
{
    // Repeats are kept, in the order of arrival, so the length of the list shows whether a page
    // was asked for twice.
    QStringList paths;
    for (const RecordedRequest& request : m_stub.requests())
        if (request.path.startsWith(prefix))
            paths << request.path;
    return paths;
}

void TstPopupPreload::preload_data()
{
    // The popups as the dashboard record lists them ({o}: the stub's origin), how often the
    // preload runs, and what it left: the pages inspected, the media opened (address: state), the
    // warm view's video ("blank" for the engine alone), the pictures fetched and a log line.
    QTest::addColumn<QString>("popups");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QStringList>("inspected");
    QTest::addColumn<QStringList>("media");
    QTest::addColumn<QString>("warm");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("logLine");

    // Both entries name the same page but differ in the type's case and in blanks around the
    // address. Two entries in two passes must still give one inspection and one opened clip.
    QTest::newRow("a page naming a clip, listed twice, preloaded twice")
        << uR"([{"popup_type": "video", "pop_des": "{o}/pages/clip.html"},
               {"popup_type": "Video", "pop_des": "  {o}/pages/clip.html "}])"_s
        << 2 << QStringList { u"/pages/clip.html"_s } << QStringList { u"/media/clip.mp4: first picture"_s }
        << QString()
        // The page's picture is known only once the page was read: the second pass fetches it.
        << QStringList { u"/images/poster.jpg"_s } << u"POPUP: video prepared"_s;
    // The inactive mark is given once as the text "0" and once as the number 0, and both must
    // count. The form has a playable link, so only its type keeps it from being prepared.
    QTest::newRow("form, inactive and empty popups are left alone")
        << uR"([{"popup_type": "form", "pop_des": "{o}/pages/clip.html"},
               {"popup_type": "video", "pop_des": "{o}/pages/clip.html", "active_status": "0"},
               {"popup_type": "video", "pop_des": "   "},
               {"popup_type": "image", "pop_des": "{o}/images/poster.jpg", "active_status": 0}])"_s
        << 1 << QStringList() << QStringList() << QString() << QStringList() << QString();
    // A null mark counts as active.
    QTest::newRow("an image popup is fetched, another type is not")
        << uR"([{"popup_type": "image", "pop_des": "{o}/images/poster.jpg", "active_status": null},
               {"popup_type": "banner", "pop_des": "{o}/images/other.jpg"}])"_s
        << 1 << QStringList() << QStringList() << QString() << QStringList { u"/images/poster.jpg"_s } << QString();
    // An error also ends the preparation; otherwise the wait for it in preload() would run out.
    QTest::newRow("a broken clip is ready with its error")
        << uR"([{"popup_type": "video", "pop_des": "{o}/media/broken.mp4"}])"_s << 1 << QStringList()
        << QStringList { u"/media/broken.mp4: error"_s } << QString() << QStringList()
        << u"POPUP: video could not be prepared"_s;
    // Two ways of writing a YouTube link. Both thumbnails are fetched, although only one video
    // gets the view.
    QTest::newRow("of two YouTube popups only the first warms the view")
        << uR"([{"popup_type": "video", "pop_des": "https://www.youtube.com/watch?v=plays01"},
               {"popup_type": "video", "pop_des": "https://youtu.be/plays02"}])"_s
        << 1 << QStringList() << QStringList() << u"plays01"_s
        << QStringList { u"/vi/plays01/hqdefault.jpg"_s, u"/vi/plays02/hqdefault.jpg"_s } << QString();
    QTest::newRow("a page without a video warms the engine")
        << uR"([{"popup_type": "video", "pop_des": "{o}/pages/plain.html"}])"_s << 1
        << QStringList { u"/pages/plain.html"_s } << QStringList() << u"blank"_s << QStringList() << QString();
}

void TstPopupPreload::preload()
{
    QFETCH(QString, popups);
    QFETCH(int, passes);
    QFETCH(QStringList, inspected);
    QFETCH(QStringList, media);
    QFETCH(QString, warm);
    QFETCH(QStringList, pictures);
    QFETCH(QString, logLine);

    const QJsonArray list = QJsonDocument::fromJson(popups.replace(u"{o}"_s, m_stub.origin()).toUtf8()).array();
    // Text that is not valid JSON parses to an empty array, and a row with a slip in it would then
    // pass as one with nothing to prepare.
    QVERIFY(!list.isEmpty());
    loadPopups(list);
    // Drops the requests made while the dashboard was loaded.
    m_stub.clearRequests();
    for (int pass = 0; pass < passes; ++pass) {
        PopupManager::preload();
        // A pass begins only after the one before has finished. Popups that are left alone are not
        // being prepared, so their wait ends at once.
        for (const QJsonValue popup : list)
            QTRY_VERIFY_WITH_TIMEOUT(!PopupPreloader::isPreparing(popup[u"pop_des"_s].toString()), 15000);
    }
    // A last picture through the same loader: those asked for before it have reached the stub.
    QVERIFY(QCoro::waitFor(platform::ImageLoader::instance().precache(QUrl(at(u"/vi/plays04/hqdefault.jpg"_s)))));

    // Compared as a whole, so a page read twice fails as much as one that was missed.
    QCOMPARE(requestedPaths(u"/pages/"_s), inspected);
    QStringList opened;
    for (auto it = PopupPreloader::native().cbegin(); it != PopupPreloader::native().cend(); ++it) {
        const NativePreload& prepared = *it.value();
        QVERIFY(prepared.isReady());
        // Waiting, paused, for a player to show it.
        QVERIFY(prepared.player() && prepared.player()->isPaused());
        // The key without the origin is the path, such as "/media/clip.mp4", which keeps the
        // changing port out of the rows.
        opened << it.key().mid(m_stub.origin().size()) + u": "_s
                + (prepared.firstFrame()   ? u"first picture"_s
                        : prepared.error() ? u"error"_s
                                           : u"nothing"_s);
    }
    QCOMPARE(opened, media);

    platform::WebView* view = PopupPreloader::warmView();
    // Works both ways: a row without a warm video must also have no view.
    QCOMPARE(view != nullptr, !warm.isEmpty());
    if (warm == u"blank") {
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(localPlayerAddress()), kEngineWaitMs);
        // An empty body is the expected answer, so a script without one is turned into "none" to
        // keep the two apart.
        QTRY_COMPARE_WITH_TIMEOUT(
            run(view, u"document.body.innerHTML"_s).value_or(u"none"_s).toString(), QString(), kEngineWaitMs);
    } else if (!warm.isEmpty()) {
        // The YouTube page of the first video primes itself: muted, played, then paused at its start.
        QTRY_VERIFY_WITH_TIMEOUT(fakeCounts(view)[u"pauseVideo"_s].toInt() >= 1, kEngineWaitMs);
        const QJsonObject counts = fakeCounts(view);
        QCOMPARE(counts[u"videoId"_s].toString(), warm);
        // One creation shows that the page was not set up a second time for the other popup.
        QCOMPARE(counts[u"created"_s].toInt(), 1);
    }

    QStringList fetched = requestedPaths(u"/images/"_s) + requestedPaths(u"/vi/"_s);
    fetched.removeAll(u"/vi/plays04/hqdefault.jpg"_s);
    // Downloads may arrive in any order, so they are sorted; the rows have to list their pictures
    // sorted too.
    fetched.sort();
    QCOMPARE(fetched, pictures);

    const QStringList popupLines = LogCapture::linesContaining({ u"POPUP: "_s });
    // The logged line must be there when the row names one, and other lines are allowed beside it.
    if (!logLine.isEmpty())
        QVERIFY2(!popupLines.filter(logLine).isEmpty(), qPrintable(popupLines.join(u'\n')));
    // Nothing else went wrong on the way.
    if (!logLine.contains(u"could not"_s)) {
        for (const QString& line : popupLines)
            QVERIFY2(!line.contains(u"could not"_s) && !line.contains(u"failed"_s) && !line.contains(u"error"_s),
                qPrintable(line));
    }
}

void TstPopupPreload::slowInspectionWarmsBlankView()
{
    // The page answers after 4000 ms and the preparation waits only 300, so it gives up long
    // before the answer. The limit of 3000 below ends before the answer could have come.
    const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "300");
    m_stub.serve(u"/pages/slow.html"_s,
        delayed(StubAnswer::raw(pageNaming(u"/media/clip.mp4"_s, u"/images/poster.jpg"_s).toUtf8(), 200, "text/html"),
            4000));
    const QString link = at(u"/pages/slow.html"_s);
    loadPopups(QJsonArray { QJsonObject { { u"popup_type"_s, u"video"_s }, { u"pop_des"_s, link } } });
    PopupManager::preload();
    QVERIFY(PopupPreloader::isPreparing(link));
    // The preparation gives up waiting: the engine is warmed with the blank page, no clip opened.
    QTRY_VERIFY_WITH_TIMEOUT(!PopupPreloader::isPreparing(link), 3000);
    QVERIFY(!PopupPreloader::resolvedNow(link));
    QVERIFY(PopupPreloader::warmView());
    QTRY_COMPARE_WITH_TIMEOUT(PopupPreloader::warmView()->url(), QUrl(localPlayerAddress()), kEngineWaitMs);
    QVERIFY(PopupPreloader::native().isEmpty());
    // The inspection runs on and leaves its result for the player.
    QTRY_VERIFY_WITH_TIMEOUT(PopupPreloader::resolvedNow(link), 15000);
    // The page names both addresses without a host; the result has them completed with the stub's
    // origin.
    QCOMPARE(*PopupPreloader::resolvedNow(link),
        ResolvedVideo(VideoKind::direct, at(u"/media/clip.mp4"_s), at(u"/images/poster.jpg"_s)));
    // Still a single request: the late result comes from the first inspection and not from a new
    // one.
    QCOMPARE(requestedPaths(u"/pages/"_s).size(), 1);
    // A late result is only remembered. It does not open the clip on its own.
    QVERIFY(PopupPreloader::native().isEmpty());
}

void TstPopupPreload::pageResultIsAskedAgain()
{
    const QString link = at(u"/pages/plain.html"_s);
    const platform::SharedResult<ResolvedVideo> first = PopupPreloader::resolve(link);
    // Blanks around a link do not matter, and a second request joins the inspection that is still
    // running.
    QCOMPARE(PopupPreloader::resolve(u"  "_s + link), first);
    QTRY_VERIFY_WITH_TIMEOUT(first.isDone(), 15000);
    QCOMPARE(*first.value(), ResolvedVideo(VideoKind::page, link));
    QCOMPARE(requestedPaths(u"/pages/"_s).size(), 1);

    // A page may name a video by the next time: asked again, while the cache still answers.
    const platform::SharedResult<ResolvedVideo> second = PopupPreloader::resolve(link);
    // A different result object means that a new inspection was started.
    QVERIFY(!(second == first));
    // Until the new inspection has ended, the old answer remains available to those who cannot
    // wait.
    QCOMPARE(PopupPreloader::resolvedNow(link), std::optional(ResolvedVideo(VideoKind::page, link)));
    QTRY_VERIFY_WITH_TIMEOUT(second.isDone(), 15000);
    QCOMPARE(requestedPaths(u"/pages/"_s).size(), 2);

    // A clip is kept: asked again, the same finished resolution answers at once.
    const platform::SharedResult<ResolvedVideo> clip = PopupPreloader::resolve(at(u"/pages/clip.html"_s));
    QTRY_VERIFY_WITH_TIMEOUT(clip.isDone(), 15000);
    QCOMPARE(PopupPreloader::resolve(at(u"/pages/clip.html"_s)), clip);
    // Two reads of the plain page and one of the clip's page: the repeated request for the clip
    // caused none.
    QCOMPARE(requestedPaths(u"/pages/"_s).size(), 3);
}

void TstPopupPreload::logoutDropsLateResults()
{
    const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "300");
    m_stub.serve(u"/pages/slow.html"_s,
        delayed(StubAnswer::raw(pageNaming(u"/media/clip.mp4"_s, u"/images/poster.jpg"_s).toUtf8(), 200, "text/html"),
            3000));
    const QString youtube = u"https://youtu.be/plays01"_s;
    const QString slow = at(u"/pages/slow.html"_s);
    const QString clip = at(u"/media/clip.mp4"_s);
    // One popup for each kind of state to be emptied: a warm view, an inspection still running,
    // and an opened clip.
    loadPopups(QJsonArray {
        QJsonObject { { u"popup_type"_s, u"video"_s }, { u"pop_des"_s, youtube } },
        QJsonObject { { u"popup_type"_s, u"video"_s }, { u"pop_des"_s, slow } },
        QJsonObject { { u"popup_type"_s, u"video"_s }, { u"pop_des"_s, clip } },
    });
    PopupManager::preload();
    QTRY_VERIFY_WITH_TIMEOUT(!PopupPreloader::isPreparing(clip), 15000);
    // Ends through the 300 ms wait and not through the answer, which takes 3000. That leaves the
    // inspection running for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT(!PopupPreloader::isPreparing(slow), 3000);
    const std::shared_ptr<NativePreload> prepared = PopupPreloader::native().value(clip);
    // Ready (with its picture or at the end of the short wait), paused, held by no player.
    QVERIFY(prepared && prepared->isReady() && !prepared->isHeld());
    const QPointer<platform::WebView> warm = PopupPreloader::warmView();
    QVERIFY(warm);
    QVERIFY(PopupPreloader::resolvedNow(youtube));
    // Joins the running inspection, so its end can still be watched after the logout.
    const platform::SharedResult<ResolvedVideo> late = PopupPreloader::resolve(slow);
    QVERIFY(!late.isDone());

    // As the logout does it: a new session, then the list of the student's stores, which empties
    // the popups' caches.
    SessionGeneration::advance();
    StudentStores::forgetAll();
    QVERIFY(PopupPreloader::native().isEmpty());
    // This test still holds a share of the clip, so it cannot have gone with its last owner: the
    // emptying has to dispose of it explicitly.
    QVERIFY(prepared->isDisposed());
    QVERIFY(!PopupPreloader::warmView());
    QTRY_VERIFY(!warm);
    QVERIFY(!PopupPreloader::resolvedNow(youtube));

    // The inspection that was still running ends, and its answer reaches its waiters only.
    QTRY_VERIFY_WITH_TIMEOUT(late.isDone(), 15000);
    QCOMPARE(late.value()->kind(), VideoKind::direct);
    // Had the answer been stored, the next session would find a result from the one before.
    QVERIFY(!PopupPreloader::resolvedNow(slow));
    QVERIFY(PopupPreloader::native().isEmpty());
    QVERIFY(!PopupPreloader::warmView());
    // A fresh inspection is started and the old one is not handed out again.
    QVERIFY(!(PopupPreloader::resolve(slow) == late));
}

void TstPopupPreload::universalPlayerByKind_data()
{
    // The two poster columns differ in time: what the link alone tells, and what is known once the
    // player has been made.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("player"); // "native", "youtube", "embed" or "page"
    QTest::addColumn<QString>("posterAtOnce");
    QTest::addColumn<QString>("posterLater");
    QTest::newRow("media file") << u"{o}/media/clip.mp4"_s << u"native"_s << QString() << QString();
    // The video's id is in the link, so the thumbnail's address can be formed without reading a
    // page first.
    QTest::newRow("YouTube link: its thumbnail at once")
        << u"https://www.youtube.com/shorts/plays04"_s << u"youtube"_s << u"{o}/vi/plays04/hqdefault.jpg"_s
        << u"{o}/vi/plays04/hqdefault.jpg"_s;
    QTest::newRow("embed address") << u"{o}/embed/clip"_s << u"embed"_s << QString() << QString();
    QTest::newRow("page naming a clip: its picture once read")
        << u"{o}/pages/clip.html"_s << u"native"_s << QString() << u"{o}/images/poster.jpg"_s;
    QTest::newRow("page without a video") << u"{o}/pages/plain.html"_s << u"page"_s << QString() << QString();
}

void TstPopupPreload::universalPlayerByKind()
{
    QFETCH(QString, link);
    QFETCH(QString, player);
    QFETCH(QString, posterAtOnce);
    QFETCH(QString, posterLater);
    const auto withOrigin = [this](QString text) {
        // An empty cell stands for no poster at all and not for an empty address. `text` is a copy
        // because replace() changes it.
        return text.isEmpty() ? std::optional<QString>() : std::optional(text.replace(u"{o}"_s, m_stub.origin()));
    };
    link.replace(u"{o}"_s, m_stub.origin());
    // A hidden view kept warm: a web player lets it go once it has its page, a native one does not.
    PopupPreloader::warmUp(ResolvedVideo(VideoKind::page, link));
    const QPointer<platform::WebView> warm = PopupPreloader::warmView();
    QVERIFY(warm);

    Shown shown = showPlayer(link);
    DynamicUniversalVideoPlayer* universal = shown.player;
    // Read right after the call, before any answer from the stub can have been handled.
    QCOMPARE(universal->poster(), withOrigin(posterAtOnce));
    QVERIFY(universal->showsPoster());
    QVERIFY(universal->posterView()->isVisible());
    // A page has to be inspected before the kind of player is known, so the player may come later
    // than the poster.
    QTRY_VERIFY_WITH_TIMEOUT(universal->player(), 15000);
    QCOMPARE(universal->poster(), withOrigin(posterLater));
    // The count must become exactly 1; it is compared again at the end, so a second report would
    // be noticed.
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    QTRY_VERIFY(!universal->showsPoster());
    QTRY_VERIFY(!universal->posterView()->isVisible());

    QWidget* made = universal->player();
    auto* native = qobject_cast<NativeVideoPlayer*>(made);
    auto* web = qobject_cast<WebVideoPlayer*>(made);
    if (player == u"native") {
        QVERIFY(native);
        QVERIFY(!native->isFailed());
        QTRY_VERIFY(!native->media()->player()->isPaused());
        // A native player has no use for the view, so it must still be there.
        QVERIFY(warm);
    } else {
        QVERIFY(web);
        QCOMPARE(web->isYoutube(), player == u"youtube");
        // Only a plain page is shown as it is; the YouTube and embed players run inside a page of
        // ours.
        QCOMPARE(web->isHosted(), player != u"page");
        QVERIFY(!web->failed());
        QTRY_VERIFY(!warm);
    }
    if (player == u"page") {
        // The page's own request carries the portal's address as referer.
        QList<RecordedRequest> engine;
        // The page is read twice, once by the inspection and once by the web engine. The user
        // agent picks out the engine's request.
        for (const RecordedRequest& request : m_stub.requests())
            if (request.path == u"/pages/plain.html" && request.header("User-Agent").contains("QtWebEngine"))
                engine << request;
        QCOMPARE(engine.size(), 1);
        QCOMPARE(engine.first().header("Referer"), m_stub.origin().toUtf8() + '/');
    }

    // A refresh of its parent keeps the player, its view and its media.
    platform::WebView* view = web ? web->controller() : nullptr;
    // Holding a share keeps the media alive, so equal pointers afterwards really mean the same
    // object.
    const std::shared_ptr<NativePreload> media = native ? native->media() : nullptr;
    universal->refresh();
    // Lets work that the refresh may have queued take place before the comparison.
    QCoreApplication::processEvents();
    QCOMPARE(universal->player(), made);
    if (web)
        QCOMPARE(web->controller(), view);
    if (native)
        QCOMPARE(native->media(), media);
    QCOMPARE(*shown.readyCalls, 1);
}

void TstPopupPreload::posterGoesAfterTheWaitWithoutReady()
{
    const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "300");
    // The frame of the embed never comes, so its page never finishes loading: no ready report.
    m_stub.serve(u"/embed/never"_s, delayed(StubAnswer::raw("<p>late</p>", 200, "text/html"), 30000));
    Shown shown = showPlayer(at(u"/embed/never"_s));
    QVERIFY(shown.player->player());
    QVERIFY(shown.player->showsPoster());
    QTRY_VERIFY_WITH_TIMEOUT(!shown.player->showsPoster(), 5000);
    // Hiding the poster is not counted as being ready.
    QCOMPARE(*shown.readyCalls, 0);
    QVERIFY(!qobject_cast<WebVideoPlayer*>(shown.player->player())->isReady());
}

void TstPopupPreload::pagesThatCannotPlayShowTheFallback_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("loads"); // whether the web engine tries the page
    QTest::newRow("file link") << u"file:///etc/hostname"_s << false;
    QTest::newRow("page that cannot be reached") << u"http://127.0.0.1:{closed}/lecture.html"_s << true;
}

void TstPopupPreload::pagesThatCannotPlayShowTheFallback()
{
    QFETCH(QString, link);
    QFETCH(bool, loads);
    {
        // Listening without a port number makes the system choose a free one. The probe closes at
        // the end of the block, so nothing answers on that port afterwards.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        link.replace(u"{closed}"_s, QString::number(probe.serverPort()));
    }
    // Only the player's own word takes the poster away here.
    const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "120000");
    PopupPreloader::warmUp(ResolvedVideo(VideoKind::page, link));
    const QPointer<platform::WebView> warm = PopupPreloader::warmView();
    QVERIFY(warm);

    Shown shown = showPlayer(link);
    // A failure is reported through the same callback as success, and also once, so the popup does
    // not wait for ever.
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    QTRY_VERIFY(!shown.player->showsPoster());
    auto* web = qobject_cast<WebVideoPlayer*>(shown.player->player());
    QVERIFY(web);
    QVERIFY(web->failed());
    // A view is made only for a page that the engine tries; the file link fails before that.
    QCOMPARE(bool(web->controller()), loads);
    auto* panel = web->findChild<VideoFallback*>();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->message(), u"This video could not be played here."_s);
    QCOMPARE(panel->link(), link);
    const QAbstractButton* chip = web->findChild<QAbstractButton*>(u"openInBrowserChip"_s);
    // The chip may be missing or merely hidden, since the panel already offers the link.
    QVERIFY(!chip || !chip->isVisible());
    // A page that was tried lets the warm view go, failed or not.
    if (loads)
        QTRY_VERIFY(!warm);
}

void TstPopupPreload::pageStaysOnItsHost()
{
    Shown shown = showPlayer(at(u"/pages/plain.html"_s));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    platform::WebView* view = qobject_cast<WebVideoPlayer*>(shown.player->player())->controller();
    QVERIFY(view);
    // A link to another host is not followed; one on the page's own host is.
    run(view, u"document.getElementById('other').click(); 1"_s);
    // A round trip to the page: the engine has decided on the click's navigation by then.
    run(view, u"1"_s);
    run(view, u"document.getElementById('same').click(); 1"_s);
    // The title shows that navigation still works, so the missing request below is due to the
    // other host and not to a dead page.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), u"Same"_s, kEngineWaitMs);
    // Both host names reach the stub, so a followed link would have left a request here.
    QVERIFY(requestedPaths(u"/pages/other.html"_s).isEmpty());
}

void TstPopupPreload::screenshots()
{
    {
        // The poster of a page naming a clip that is slow to come: the page's picture under the
        // veil and the spinner, in a video card's 16:9 box.
        m_stub.serve(u"/media/slow.mp4"_s, delayed(StubAnswer::raw(QByteArray(), 200, "video/mp4"), 30000));
        m_stub.serveHtml(u"/pages/slowclip.html"_s, pageNaming(u"/media/slow.mp4"_s, u"/images/poster.jpg"_s));
        const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "60000");
        // 720 by 405 is 16:9. Centred in 1280 by 720 it starts at 280 from the left and 157.5 from
        // the top, taken as 157.
        Shown shown = showPlayer(at(u"/pages/slowclip.html"_s), QSize(1280, 720), QRect(280, 157, 720, 405));
        QVERIFY(QTest::qWaitForWindowExposed(shown.window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(shown.player->poster(), 15000);
        QTRY_COMPARE(shown.player->posterView()->image()->state(), platform::NetworkImage::State::Loaded);
        // The picture has faded in over the gradient (its green corner under the veil).
        const auto pictureShows = [&shown] {
            // The point lies five pixels inside the card's top left corner. The picture begins
            // there with red 29, green 111 and blue 95, and the limits leave room for the
            // darkening by the veil.
            const QColor corner = screen::windowImage(*shown.window).pixelColor(285, 162);
            return corner.red() < 45 && corner.green() > 75 && corner.blue() < 100;
        };
        QTRY_VERIFY(pictureShows());
        QVERIFY(shown.player->showsPoster());
        const QImage shot = screen::windowImage(*shown.window);
        QVERIFY(screen::saveScreenshot(*shown.player, u"popup_preload_poster_1280x720"_s));
        // A plain or empty area would have only a few colours. The same check is made on the
        // playing clip below.
        QVERIFY(colourCount(shot.copy(280, 157, 720, 405)) > 16);
    }
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        // A clip playing with its control bar.
        Shown shown = showPlayer(at(u"/media/clip.mp4"_s), size);
        QVERIFY(QTest::qWaitForWindowExposed(shown.window.get()));
        QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, 15000);
        auto* native = qobject_cast<NativeVideoPlayer*>(shown.player->player());
        QVERIFY(native);
        // Waits until the clip has moved on from its start, so the picture shows it playing.
        QTRY_VERIFY_WITH_TIMEOUT(native->media()->player()->position() > 0.5, 10000);
        // This local does not disturb screen:: below, because a name before :: is looked up among
        // namespaces and types only.
        QWidget* screen = native->findChild<QWidget*>(u"videoScreen"_s);
        // The control bar comes up when the pointer moves over the video, so this has to precede
        // the picture.
        hover(screen);
        QTRY_VERIFY(native->findChild<QWidget*>(u"videoControls"_s)->isVisible());
        // The poster lies over the video until it has faded, and would otherwise be in the
        // picture.
        QTRY_VERIFY(!shown.player->posterView()->isVisible());
        const QImage shot = screen::windowImage(*shown.window);
        QVERIFY(screen::saveScreenshot(
            *shown.player, u"popup_preload_playing_%1x%2"_s.arg(size.width()).arg(size.height())));
        QVERIFY(colourCount(shot) > 16);
    }
}

int main(int argc, char** argv)
{
    // Made before the test object and so destroyed after it, which lets the fixture and its
    // members go while the application still exists.
    QApplication app(argc, argv);
    TstPopupPreload t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_popup_preload.moc"
