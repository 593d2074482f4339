/*
 * Drives the popup video player in a live web engine and checks it from two ends: the requests a
 * local HTTP server recorded, and the page's state read back by scripts. The server's address goes
 * into environment variables once, and its answers are set up again before every test. Most tests
 * build a player through show(), wait until the ready callback has been counted, and only then
 * look at the page, the fallback panel, the log or the launched links. Two tests work on a bare
 * view instead, to hold the page in its primed state before the start script runs.
 */
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>

#include <chrono>
#include <memory>

#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "backend_stub.h"
#include "log_capture.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/ui/url_launcher.h"
#include "presentation/screens/dashboard/pages/home/popups/local_player_page.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_manager.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"
#include "presentation/screens/dashboard/pages/home/popups/web_video_player.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An upper limit, not a delay: the QTRY macros return as soon as their condition holds, so a long
// limit costs time only in a failing run.
constexpr int kEngineWaitMs = 20000;
// The two window sizes that screenshots() goes through; they also end up in the names of the saved
// pictures.
const QSize kWindow(1280, 720);
const QSize kSmall(800, 620);

// Blocks the test on the coroutine, while the event loop keeps running so that the engine can
// answer. Scripts run only for their effect end in "true", which gives them a plain value to hand
// back. Polling callers turn an empty result into a default with value_or and ask again.
std::optional<QVariant> run(platform::WebView* view, const QString& script)
{
    return QCoro::waitFor(view->runScript(script, 5s));
}

// What the stand-in player interface has counted in the page.
QJsonObject fakeCounts(platform::WebView* view)
{
    // The counts are kept as JSON in an attribute of the root element. While the attribute is
    // missing the text is empty, it parses to no object, and every count reads as 0, so callers
    // can poll before the fake player exists.
    const auto text = run(view, u"document.documentElement.getAttribute('data-fake-yt')"_s);
    return text ? QJsonDocument::fromJson(text->toString().toUtf8()).object() : QJsonObject();
}

// Which of the page's glyphs the element shows (its data-glyph), empty for none.
QString glyphOf(platform::WebView* view, const QString& element)
{
    // Takes the first match below the element, so it fits elements that show one glyph at a time.
    // The empty string stands both for a missing element and for one without a glyph.
    return run(view,
        u"(function () { var g = document.querySelector('#%1 [data-glyph]'); return g ? g.getAttribute('data-glyph') : ''; })()"_s
            .arg(element))
        .value_or(QString())
        .toString();
}

// Waits, in the page's own time, past the late looks of a start that has begun: each step of
// this wait is due after the matching step of the start.
void waitPastTheStart(platform::WebView* view)
{
    // The second timer is set only when the first has fired, so the mark comes at least 1300 +
    // 1600 = 2900 ms after the call, and a slow page delays it in step with its own timers. The
    // mark stays on the document: a second call on the same page would not wait again.
    run(view, uR"(setTimeout(function () {
  setTimeout(function () { document.documentElement.setAttribute('data-waited', '1'); }, 1600);
}, 1300); true)"_s);
    QTRY_VERIFY_WITH_TIMEOUT(
        run(view, u"document.documentElement.hasAttribute('data-waited')"_s).value_or(false).toBool(), kEngineWaitMs);
}

// Reads the class, which changes at once, and not the opacity, which still has to fade;
// screenshots() waits for the opacity by itself.
bool coverIsShown(platform::WebView* view)
{
    return run(view, u"document.getElementById('cover').classList.contains('shown')"_s).value_or(false).toBool();
}

// Both texts go in with one arg() call, so a percent sign with a digit in the title is not taken
// for the body's place. Neither is escaped: the body is meant to be markup.
QString pageText(const QString& title, const QString& body)
{
    return u"<!doctype html><html><head><title>%1</title></head><body>%2</body></html>"_s.arg(title, body);
}

// A stand-in for a video's thumbnail: a gradient with a word on it.
QByteArray poster()
{
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 360);
    gradient.setColorAt(0, QColor(0x8a, 0x3b, 0x12));
    gradient.setColorAt(1, QColor(0x2b, 0x4c, 0x7e));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    // The text is centred in the upper 240 of the 360 rows, so it sits around row 120 and not at
    // the picture's middle, row 180.
    painter.drawText(image.rect().adjusted(0, 0, 0, -120), Qt::AlignCenter, u"Thumbnail"_s);
    // The painter has to be done with the image before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Each of these three makers fills a different one of youtubeId, embedUrl and url, which is what
// sets the player's mode. Here the link is the short form that the failure log repeats; the
// fallback panel shows a watch address instead, as youtubeBehaviours() checks.
WebVideoPlayer::Parameters youtubeMode(const QString& id)
{
    WebVideoPlayer::Parameters parameters;
    parameters.youtubeId = id;
    parameters.link = u"https://youtu.be/"_s + id;
    return parameters;
}

WebVideoPlayer::Parameters embedMode(const QString& address)
{
    WebVideoPlayer::Parameters parameters;
    parameters.embedUrl = address;
    parameters.link = address;
    return parameters;
}

// The address is what gets loaded, the link is what the log, the panel and the browser get.
// pageModeFailures() gives two different values to tell them apart.
WebVideoPlayer::Parameters pageMode(const QString& address, const QString& link)
{
    WebVideoPlayer::Parameters parameters;
    parameters.url = address;
    parameters.link = link;
    return parameters;
}

// A player inside a shown window of the given size, with what reached its owner.
struct Shown {
    // Owns the player as its Qt parent, so dropping a Shown takes the window, the player and its
    // view down together.
    std::unique_ptr<QWidget> window;
    // Not owned here: valid as long as the window lives.
    WebVideoPlayer* player = nullptr;
    // Shared with the ready callback, which holds its own reference. A plain int would tie the
    // callback to the address of a struct that is returned by value.
    std::shared_ptr<int> readyCalls = std::make_shared<int>(0);
};

}

// The web video player in the real web engine under a display, over the tests' stub standing in
// for the portal's app host and the video site (whose player interface is a fake of ours speaking
// the real protocol): the local pages, the YouTube start protocol, the three modes, the fallback
// panel, the link opening, and screenshots.
class TstWebVideoPlayer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before everything else; init() and cleanup() go around each test
    // function, and around each data row of those that have rows.
    void initTestCase();
    void init();
    void cleanup();

    void localAddress_data();
    void localAddress();
    void embedPageHoldsTheAddress_data();
    void embedPageHoldsTheAddress();

    void youtubeBehaviours_data();
    void youtubeBehaviours();
    void coverNeverHidesAPlayingVideo();
    void latePauseOfThePrimingLeavesNoCover();
    void startRunsOnce();
    void primedPageIgnoresClicksUntilStarted();
    void unloadableInterfaceScriptFallsBack();

    void pageModeNavigation();
    void pageModeFailures_data();
    void pageModeFailures();
    void pageModeWithoutAWebAddress_data();
    void pageModeWithoutAWebAddress();
    void embedModeIgnoresFrameFailures();
    void localNavigationsAreServed();
    void zoomStaysAtOne();

    void openLink_data();
    void openLink();

    void screenshots();

private:
    Shown show(WebVideoPlayer::Parameters parameters, QSize size = QSize(640, 360));
    // The path has to bring its own leading slash, since the origin ends without one.
    QString at(const QString& path) const { return m_stub.origin() + path; }
    QStringList localRequests() const;

    // Declared before the environment holders, so it is destroyed after them: the address they
    // carry belongs to a server that still exists.
    BackendStub m_stub;
    std::unique_ptr<ScopedEnv> m_appRoot;
    std::unique_ptr<ScopedEnv> m_youtubeHost;
    std::unique_ptr<ScopedEnv> m_thumbnailHost;
};

void TstWebVideoPlayer::initTestCase()
{
    AppFonts::load(AppAssets::root());
    LogCapture::install();
    // Has to come before the first request for the factory, which is looked up in this directory.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    // Must be listening before the next lines: the port that goes into all the addresses below is
    // read from the running server.
    QVERIFY(m_stub.listenLocal() != 0);
    // Host and port without a scheme, for the two video site variables; the app root gets the
    // whole origin with a closing slash.
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_stub.port());
    m_appRoot = std::make_unique<ScopedEnv>("VELMORA_APP_ROOT_URL", m_stub.origin().toUtf8() + '/');
    m_youtubeHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_HOST", host);
    m_thumbnailHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    m_stub.setKeepAlive(true);
}

void TstWebVideoPlayer::init()
{
    // Served again before each test, because a test may put another answer in its place, as
    // unloadableInterfaceScriptFallsBack() does with this very path.
    m_stub.serveFile(u"/iframe_api"_s, qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_youtube/iframe_api.js"_s,
        "text/javascript");
    // The id chooses how the fake player behaves, so each behaviour shown in the data rows gets a
    // thumbnail under its own id.
    for (const QString& id : { u"plays01"_s, u"mutedonly01"_s, u"neverplays01"_s, u"error15001"_s })
        m_stub.serveBytes(u"/vi/"_s + id + u"/hqdefault.jpg"_s, poster(), "image/jpeg");
    m_stub.serveHtml(u"/video/page"_s,
        pageText(u"Lecture"_s,
            uR"(<h1 style="font:32px sans-serif">Week 3 lecture</h1>
<script>console.log('lecture page ready')</script>
<a id="same" href="/video/same">same host</a> <a id="other" href="http://localhost:%1/video/other">other host</a>)"_s
                .arg(m_stub.port())));
    m_stub.serveHtml(u"/video/same"_s, pageText(u"Same"_s, u"<p>same host</p>"_s));
    m_stub.serveHtml(u"/video/other"_s, pageText(u"Other"_s, u"<p>other host</p>"_s));
    m_stub.serveHtml(u"/embed/clip"_s,
        pageText(u"Clip"_s,
            u"<div style=\"position:fixed;inset:0;background:#246;color:#fff;font:40px sans-serif;display:flex;"
            "align-items:center;justify-content:center\">Embedded clip</div>"_s));
    // The server does answer, with a body, so what the player has to notice is the status and not
    // a broken connection.
    m_stub.serve(u"/video/missing"_s, StubAnswer::raw("<p>gone</p>", 404, "text/html"));
    // Log checks search all captured lines, so those of an earlier test must be gone before this
    // one begins.
    LogCapture::clear();
}

void TstWebVideoPlayer::cleanup()
{
    // Several tests expect an exact set of requests, even none at all, so nothing may carry over
    // into the next one.
    m_stub.clearRequests();
}

Shown TstWebVideoPlayer::show(WebVideoPlayer::Parameters parameters, QSize size)
{
    // Makes the owner the player would have in the app: a window, a ready callback and a place to
    // fill. The player is created and sized before the window is shown, so the two appear
    // together.
    Shown shown;
    shown.window = std::make_unique<QWidget>();
    shown.window->resize(size);
    auto calls = shown.readyCalls;
    // Replaces any callback the caller put in. It has to be set before the parameters are moved
    // into the player.
    parameters.onReady = [calls] { ++*calls; };
    shown.player = new WebVideoPlayer(std::move(parameters), shown.window.get());
    // The window has no layout, so the player gets its size by hand.
    shown.player->setGeometry(QRect(QPoint(), size));
    shown.window->show();
    return shown;
}

// Pages under the local address are answered inside the app, so the tests expect this list to be
// empty: an entry would mean that the engine went to the server for one of them. The prefix has no
// closing slash, so the bare form is caught too.
QStringList TstWebVideoPlayer::localRequests() const
{
    QStringList paths;
    for (const RecordedRequest& request : m_stub.requests())
        if (request.path.startsWith(u"/__kqm_popup_player__"_s))
            paths << request.path;
    return paths;
}

void TstWebVideoPlayer::localAddress_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("local");
    QTest::newRow("the address itself") << u"/__kqm_popup_player__/"_s << true;
    QTest::newRow("with a query") << u"/__kqm_popup_player__/?v=1"_s << true;
    QTest::newRow("deeper") << u"/__kqm_popup_player__/a/b.html"_s << true;
    // The closing slash belongs to the address, and the path has to start with it: the same word
    // deeper in a path, as in the next row, does not count either.
    QTest::newRow("without its slash") << u"/__kqm_popup_player__"_s << false;
    QTest::newRow("another path") << u"/pages/__kqm_popup_player__/"_s << false;
    QTest::newRow("the root") << u"/"_s << false;
}

void TstWebVideoPlayer::localAddress()
{
    QFETCH(QString, path);
    QFETCH(bool, local);
    QCOMPARE(localPlayerAddress(), at(u"/__kqm_popup_player__/"_s));
    QCOMPARE(isLocalPlayerAddress(QUrl(at(path))), local);
    // Another host with the same path is not ours.
    QVERIFY(!isLocalPlayerAddress(QUrl(u"http://localhost:%1"_s.arg(m_stub.port()) + path)));

    // The accented letter takes two bytes in UTF-8, so the comparison of the data below would fail
    // if the body were written in a single-byte encoding while the header promises UTF-8.
    const HostResponse response = hostResponse(u"<p>é</p>"_s);
    QCOMPARE(response.statusCode, 200);
    QCOMPARE(response.reasonPhrase, u"OK"_s);
    QCOMPARE(response.contentType, u"text/html; charset=utf-8"_s);
    QVERIFY(response.contentEncoding.isEmpty());
    // With no-store the engine keeps no copy, so a later visit to a local address asks the app
    // again, which localNavigationsAreServed() relies on.
    QCOMPARE(response.headers, (QList<QPair<QString, QString>> { { u"Cache-Control"_s, u"no-store"_s } }));
    QCOMPARE(response.data, u"<p>é</p>"_s.toUtf8());
}

void TstWebVideoPlayer::embedPageHoldsTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << u"https://player.example/video/1?autoplay=1"_s;
    // Holds a plain ampersand and a literal "&amp;". Both must come back as written: if the page
    // left them unescaped, the parser would turn "&amp;c=3" into "&c=3" and the address would
    // differ.
    QTest::newRow("ampersands") << u"https://player.example/v?a=1&b=2&amp;c=3"_s;
    // Put in unescaped, this would close the src attribute and add a script. The test would then
    // count one script and more than one child in the body, and could find the title changed.
    QTest::newRow("double quote") << u"https://player.example/v\"><script>document.title='broken'</script>"_s;
    QTest::newRow("single quote") << u"https://player.example/v' onload='document.title=1"_s;
    QTest::newRow("angle brackets") << u"https://player.example/<iframe src=x></iframe>"_s;
}

void TstWebVideoPlayer::embedPageHoldsTheAddress()
{
    QFETCH(QString, address);
    std::unique_ptr<platform::WebView> view(platform::ModuleLoader::webViewFactory()->createWebView(nullptr));
    // Frames go nowhere here: only the document itself is read back.
    view->setNavigationFilter([](const platform::WebNavigation& navigation) { return navigation.isMainFrame; });
    // Set up before setHtml(), so that the signal cannot come before anyone listens.
    QSignalSpy finished(view.get(), &platform::WebView::loadFinished);
    // The page text is taken straight from the player's static function and given the local
    // address as its base, with no player around it.
    view->setHtml(WebVideoPlayer::embedHtml(address), QUrl(localPlayerAddress()));
    QVERIFY(finished.wait(kEngineWaitMs));
    QCOMPARE(run(view.get(), u"document.querySelectorAll('iframe').length"_s)->toInt(), 1);
    // Anything that broke out of the attribute would become a further element in the body, so one
    // child means the address stayed inside the frame tag.
    QCOMPARE(run(view.get(), u"document.body.children.length"_s)->toInt(), 1);
    QCOMPARE(run(view.get(), u"document.querySelector('iframe').getAttribute('src')"_s)->toString(), address);
    QCOMPARE(run(view.get(), u"document.querySelectorAll('script').length"_s)->toInt(), 0);
    QCOMPARE(run(view.get(), u"document.querySelector('iframe').getAttribute('allow')"_s)->toString(),
        u"autoplay; fullscreen; encrypted-media; picture-in-picture; clipboard-write"_s);
    QVERIFY(run(view.get(), u"document.querySelector('iframe').hasAttribute('allowfullscreen')"_s)->toBool());
    QCOMPARE(run(view.get(), u"document.title"_s)->toString(), QString());
}

void TstWebVideoPlayer::youtubeBehaviours_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("coverShown");
    QTest::addColumn<bool>("mutedRetry");
    QTest::newRow("plays") << u"plays01"_s << false << false << false;
    // Playing with sound fails, so the start tries again muted; the video plays and the mute
    // button shows it.
    QTest::newRow("refuses sound") << u"mutedonly01"_s << false << false << true;
    // Neither try plays. That is no failure: the page stays with its cover and a play glyph, and
    // the fallback panel is not used.
    QTest::newRow("never plays") << u"neverplays01"_s << false << true << true;
    // The player reports an error, which ends the start: there is no muted retry, and the panel
    // comes up over the page.
    QTest::newRow("embedding refused") << u"error15001"_s << true << true << false;
}

void TstWebVideoPlayer::youtubeBehaviours()
{
    QFETCH(QString, id);
    QFETCH(bool, fallback);
    QFETCH(bool, coverShown);
    QFETCH(bool, mutedRetry);

    Shown shown = show(youtubeMode(id));
    QVERIFY(shown.player->controller());
    // Ready is told in all four rows, also when the video failed or never played: the owner waits
    // for the end of the start and not for a success.
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    QVERIFY(shown.player->started());
    QVERIFY(shown.player->isViewVisible());
    QCOMPARE(shown.player->failed(), fallback);

    platform::WebView* view = shown.player->controller();
    const QJsonObject counts = fakeCounts(view);
    QCOMPARE(counts.value(u"created"_s).toInt(), 1);
    QCOMPARE(counts.value(u"videoId"_s).toString(), id);
    const QJsonObject vars = counts.value(u"playerVars"_s).toObject();
    // The site's own controls are off because the page draws its own bar. The mute of 1 belongs to
    // the priming, which plays once without sound before the player is shown.
    QCOMPARE(vars.value(u"controls"_s).toInt(), 0);
    QCOMPARE(vars.value(u"playsinline"_s).toInt(), 1);
    QCOMPARE(vars.value(u"mute"_s).toInt(), 1);
    // The page keeps the app host as its origin, which the video site checks.
    QCOMPARE(counts.value(u"origin"_s).toString(), m_stub.origin());
    if (!fallback) {
        // At least one unmute shows that sound was tried first, also in the rows that end up
        // muted.
        QVERIFY(counts.value(u"unMute"_s).toInt() >= 1);
        // The muted retry: a mute after the start's unmute.
        QCOMPARE(glyphOf(view, u"muteBtn"_s), mutedRetry ? u"muted"_s : u"speaker"_s);
    }
    QCOMPARE(coverIsShown(view), coverShown);
    // After an error the big sign on the cover is the text "!", as with error15001. With
    // neverplays01 it is the drawn play glyph, since a click can still start the video.
    if (coverShown && fallback)
        QCOMPARE(run(view, u"document.getElementById('big').textContent"_s)->toString(), u"!"_s);
    else if (coverShown)
        QCOMPARE(glyphOf(view, u"big"_s), u"play"_s);
    // The glyphs are shapes of their own, not characters of a font that a desktop may lack.
    QCOMPARE(run(view, u"document.getElementById('bar').textContent"_s)->toString(), QString());
    QCOMPARE(run(view, u"document.querySelectorAll('#bar button svg path').length"_s)->toInt(), 2);

    // The panel is found as a child only if it was made, so a missing one counts as not shown.
    auto* panel = shown.player->findChild<VideoFallback*>();
    QCOMPARE(panel != nullptr && panel->isVisible(), fallback);
    if (fallback) {
        QCOMPARE(panel->message(), WebVideoPlayer::youtubeOnlyText);
        QCOMPARE(panel->button()->text(), WebVideoPlayer::watchOnYoutubeText);
        // Built from the configured video host and the id, so here it points at the test server
        // and not at the youtu.be link from the parameters.
        QCOMPARE(panel->link(), m_stub.origin() + u"/watch?v="_s + id);
        QVERIFY(!LogCapture::linesContaining(
            { u"POPUP: video could not be played (https://youtu.be/"_s + id + u"): YouTube error 150"_s })
                     .isEmpty());
    }
    QVERIFY(!shown.player->findChild<QAbstractButton*>(u"openInBrowserChip"_s));
    // Checked again at the end: the script reads above kept the event loop running, so a second
    // call would have had time to arrive.
    QCOMPARE(*shown.readyCalls, 1);
    QCOMPARE(localRequests(), QStringList());
}

void TstWebVideoPlayer::coverNeverHidesAPlayingVideo()
{
    Shown shown = show(youtubeMode(u"plays01"_s));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    platform::WebView* view = shown.player->controller();
    // The start looks at the video again after a while and could bring the cover back, so the
    // check only means something once those looks are over.
    waitPastTheStart(view);
    QVERIFY2(!coverIsShown(view), QJsonDocument(fakeCounts(view)).toJson(QJsonDocument::Compact).constData());
    QCOMPARE(glyphOf(view, u"muteBtn"_s), u"speaker"_s);

    // A cover over the playing video, however it came: a click takes it away and nothing pauses.
    const int pauses = fakeCounts(view).value(u"pauseVideo"_s).toInt();
    run(view,
        u"document.getElementById('cover').classList.add('shown'); document.getElementById('cover').click(); true"_s);
    // No waiting: the click runs its handler inside the script call, so the class is already gone
    // when run() returns.
    QVERIFY(!coverIsShown(view));
    // An unchanged count shows that the click did not work as a switch: over a playing video it
    // only removes the cover.
    QCOMPARE(fakeCounts(view).value(u"pauseVideo"_s).toInt(), pauses);

    // Paused by a click on the video: the cover with the play glyph; a click on it plays, and the
    // playing video takes the cover away.
    run(view, u"document.getElementById('shield').click(); true"_s);
    // Polled, because the cover follows the state the player reports, and that may come after the
    // click has returned.
    QTRY_VERIFY(coverIsShown(view));
    QCOMPARE(fakeCounts(view).value(u"pauseVideo"_s).toInt(), pauses + 1);
    QCOMPARE(glyphOf(view, u"big"_s), u"play"_s);
    QCOMPARE(glyphOf(view, u"playBtn"_s), u"play"_s);
    run(view, u"document.getElementById('cover').click(); true"_s);
    QTRY_VERIFY(!coverIsShown(view));
    QCOMPARE(glyphOf(view, u"playBtn"_s), u"pause"_s);
    // Still only the one pause from the click on the video: playing again through the cover added
    // none.
    QCOMPARE(fakeCounts(view).value(u"pauseVideo"_s).toInt(), pauses + 1);
}

void TstWebVideoPlayer::latePauseOfThePrimingLeavesNoCover()
{
    // The page as a hidden view holds it, primed; the priming's pause is told only after the start
    // has played the video again, as an event that comes late.
    std::unique_ptr<platform::WebView> view(
        platform::ModuleLoader::webViewFactory()->createWebView(nullptr, platform::WebEnvironment::Popup));
    platform::WebViewSettings settings;
    // The priming plays with no click from a user, so this has to be allowed before the page is
    // served.
    settings.autoplayWithoutGesture = true;
    view->setSettings(settings);
    // The page reports through this handler once it has started. It is registered before the page
    // is served, so the name is there when the page calls it.
    view->registerScriptHandler(u"ytShown"_s);
    QSignalSpy handlers(view.get(), &platform::WebView::scriptHandlerCalled);
    view->resize(640, 360);
    serveLocalPlayerPage(view.get(), WebVideoPlayer::playerHtml(u"stalepause01"_s), {});
    // One pause means the priming is through. Starting earlier would test a different order of
    // events from the one meant here.
    QTRY_VERIFY_WITH_TIMEOUT(fakeCounts(view.get()).value(u"pauseVideo"_s).toInt() == 1, kEngineWaitMs);

    view->runPageScript(WebVideoPlayer::startScript);
    QTRY_COMPARE_WITH_TIMEOUT(handlers.count(), 1, kEngineWaitMs);
    waitPastTheStart(view.get());
    const QJsonObject counts = fakeCounts(view.get());
    // In the player interface's numbers 1 is playing and 2 is paused: a pause is told in between,
    // but playing is the last word, and the cover must follow that.
    QCOMPARE(counts.value(u"states"_s).toArray(), (QJsonArray { 1, 2, 1 }));
    QVERIFY2(!coverIsShown(view.get()), QJsonDocument(counts).toJson(QJsonDocument::Compact).constData());
    QCOMPARE(glyphOf(view.get(), u"playBtn"_s), u"pause"_s);
    // Played with sound from the start: no muted retry, no pause but the priming's.
    QCOMPARE(counts.value(u"mute"_s).toInt(), 1);
    // The single pause is the priming's own. A second would mean that the start had taken the late
    // event for a refusal and stepped in.
    QCOMPARE(counts.value(u"pauseVideo"_s).toInt(), 1);
    QCOMPARE(glyphOf(view.get(), u"muteBtn"_s), u"speaker"_s);
}

void TstWebVideoPlayer::startRunsOnce()
{
    Shown shown = show(youtubeMode(u"plays01"_s));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    platform::WebView* view = shown.player->controller();
    const QJsonObject before = fakeCounts(view);
    // Makes sure the counts are really there: without it the comparisons below could pass as 0
    // against 0.
    QVERIFY(before.value(u"playVideo"_s).toInt() >= 1);
    // The app's start again, then a read of the counts: the page runs both in this order.
    view->runPageScript(WebVideoPlayer::startScript);
    const QJsonObject after = fakeCounts(view);
    // Both counts stay as they were, so the second start did not go through its steps again.
    QCOMPARE(after.value(u"unMute"_s).toInt(), before.value(u"unMute"_s).toInt());
    QCOMPARE(after.value(u"playVideo"_s).toInt(), before.value(u"playVideo"_s).toInt());
    QCOMPARE(*shown.readyCalls, 1);
}

void TstWebVideoPlayer::primedPageIgnoresClicksUntilStarted()
{
    // The page as a hidden view holds it: served under the local address, nobody starting it.
    std::unique_ptr<platform::WebView> view(
        platform::ModuleLoader::webViewFactory()->createWebView(nullptr, platform::WebEnvironment::Popup));
    platform::WebViewSettings settings;
    settings.autoplayWithoutGesture = true;
    view->setSettings(settings);
    // Registered here because no player is around to do it; the spy below then sees whether the
    // page reports too early.
    view->registerScriptHandler(u"ytShown"_s);
    QSignalSpy handlers(view.get(), &platform::WebView::scriptHandlerCalled);
    view->resize(640, 360);
    serveLocalPlayerPage(view.get(), WebVideoPlayer::playerHtml(u"plays01"_s), {});
    // Primed: played muted once, then paused at the start.
    QTRY_VERIFY_WITH_TIMEOUT(fakeCounts(view.get()).value(u"pauseVideo"_s).toInt() == 1, kEngineWaitMs);
    const QJsonObject primed = fakeCounts(view.get());
    QCOMPARE(primed.value(u"mute"_s).toInt(), 1);
    QCOMPARE(primed.value(u"playVideo"_s).toInt(), 1);
    // The view shows the local address although no request for it reaches the server, as the last
    // line of the test checks.
    QCOMPARE(view->url(), QUrl(localPlayerAddress()));

    run(view.get(), u"document.getElementById('shield').click(); document.getElementById('cover').click(); true"_s);
    QCOMPARE(fakeCounts(view.get()).value(u"playVideo"_s).toInt(), 1);
    // The primed page keeps quiet as well: a report at this point would tell an owner that the
    // video is showing while nobody has started it.
    QCOMPARE(handlers.count(), 0);

    view->runPageScript(WebVideoPlayer::startScript);
    QTRY_COMPARE_WITH_TIMEOUT(handlers.count(), 1, kEngineWaitMs);
    QCOMPARE(handlers.first().at(0).toString(), u"ytShown"_s);
    const QJsonObject started = fakeCounts(view.get());
    // One play from the priming and one from the start; the clicks in between added none.
    QCOMPARE(started.value(u"playVideo"_s).toInt(), 2);
    QVERIFY(started.value(u"seekTo"_s).toInt() >= 2); // primed at 0, then back to 0 for the start
    // Now a click pauses.
    run(view.get(), u"document.getElementById('shield').click(); true"_s);
    // The priming's pause and this click's make 2. Before the start the same click changed
    // nothing.
    QCOMPARE(fakeCounts(view.get()).value(u"pauseVideo"_s).toInt(), 2);
    QCOMPARE(localRequests(), QStringList());
}

void TstWebVideoPlayer::unloadableInterfaceScriptFallsBack()
{
    // Takes the place of the script served by init(), for this test only: the next init() serves
    // it again.
    m_stub.serve(u"/iframe_api"_s, StubAnswer::raw("not found", 404, "text/plain"));
    Shown shown = show(youtubeMode(u"plays01"_s));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    QVERIFY(shown.player->failed());
    auto* panel = shown.player->findChild<VideoFallback*>();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->message(), WebVideoPlayer::youtubeOnlyText);
    // The word "api" stands where a player error has its number, as in "YouTube error 150", so the
    // log tells a script that did not load from a video that was refused.
    QVERIFY(!LogCapture::linesContaining({ u"): YouTube error api"_s }).isEmpty());
}

void TstWebVideoPlayer::pageModeNavigation()
{
    const QString host = u"127.0.0.1"_s;
    WebVideoPlayer::Parameters parameters = pageMode(at(u"/video/page"_s), at(u"/video/page"_s));
    parameters.headers = { { u"Referer"_s, localPlayerAddress() } };
    // Compares the host without the port, so localhost is turned away although it is the same
    // server on the same port.
    parameters.canNavigate = [host](const QUrl& url) { return url.host() == host; };
    Shown shown = show(parameters);
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    QVERIFY(!shown.player->failed());
    auto* chip = shown.player->findChild<QAbstractButton*>(u"openInBrowserChip"_s);
    QVERIFY(chip && chip->isVisible());
    QCOMPARE(chip->text(), u"Open in browser"_s);
    QCOMPARE(chip->pos(), QPoint(8, 8));
    // The first request carries the owner's headers; the page's console goes to the debug log.
    QByteArray referer = "(no request)";
    // The text set above stays if no request matches, so a failure message tells a missing request
    // from one with the wrong header.
    for (const RecordedRequest& request : m_stub.requests())
        if (request.path == u"/video/page")
            referer = request.header("Referer");
    QCOMPARE(referer, localPlayerAddress().toUtf8());
    // Polled, since a console message comes from the page in its own time and may be later than
    // the ready call.
    QTRY_VERIFY(!LogCapture::linesContaining({ u"WEB CONSOLE: lecture page ready"_s }).isEmpty());
    {
        // Made before the click, so the link ends up in its list and no real browser opens.
        platform::UrlLauncherTestDouble launcher;
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(launcher.launched(), QList<QUrl> { QUrl(at(u"/video/page"_s)) });
    }

    platform::WebView* view = shown.player->controller();
    // The new window and the other host come first, the allowed link last. Its arrival gives a
    // moment after which the list can be searched for the two that must be missing.
    run(view, u"window.open('/video/popup'); document.getElementById('other').click(); true"_s);
    run(view, u"document.getElementById('same').click(); true"_s);
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl(at(u"/video/same"_s)), kEngineWaitMs);
    QStringList paths;
    for (const RecordedRequest& request : m_stub.requests())
        paths << request.path;
    QVERIFY2(!paths.contains(u"/video/other"_s), qPrintable(paths.join(u' ')));
    QVERIFY2(!paths.contains(u"/video/popup"_s), qPrintable(paths.join(u' ')));
    // The second page finished loading too, but ready is told for the first one only.
    QCOMPARE(*shown.readyCalls, 1);
}

void TstWebVideoPlayer::pageModeFailures_data()
{
    QTest::addColumn<QString>("firstPath");
    QTest::addColumn<QString>("secondPath");
    // An empty second path means there is no further load: the first one has to fail by itself.
    QTest::newRow("404 at once") << u"/video/missing"_s << QString();
    QTest::newRow("ready, then a 404") << u"/video/page"_s << u"/video/missing"_s;
}

void TstWebVideoPlayer::pageModeFailures()
{
    QFETCH(QString, firstPath);
    QFETCH(QString, secondPath);
    // The link differs from the address that is loaded, so the checks below prove that the panel
    // and the log use the link and not the address that failed.
    Shown shown = show(pageMode(at(firstPath), u"https://video.example/lecture"_s));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    if (!secondPath.isEmpty()) {
        QVERIFY(!shown.player->failed());
        shown.player->controller()->load(QUrl(at(secondPath)));
    }
    // In the second row ready came long before the failure, so the failed state has to be waited
    // for separately.
    QTRY_VERIFY_WITH_TIMEOUT(shown.player->failed(), kEngineWaitMs);
    auto* panel = shown.player->findChild<VideoFallback*>();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->message(), WebVideoPlayer::notPlayableText);
    QCOMPARE(panel->button()->text(), u"Open in browser"_s);
    QVERIFY(panel->button()->isVisible());
    QCOMPARE(panel->link(), u"https://video.example/lecture"_s);
    // In page mode the chip exists and is hidden behind the panel; the YouTube mode never makes
    // one.
    QVERIFY(!shown.player->findChild<QAbstractButton*>(u"openInBrowserChip"_s)->isVisible());
    QVERIFY(!LogCapture::linesContaining(
        { u"POPUP: video could not be played (https://video.example/lecture): HTTP 404"_s })
                 .isEmpty());
    // A failure after ready changes what is shown but does not call the owner a second time.
    QCOMPARE(*shown.readyCalls, 1);
}

void TstWebVideoPlayer::pageModeWithoutAWebAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("file") << u"file:///etc/hostname"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/clip.mp4"_s;
    QTest::newRow("script") << u"javascript:alert(1)"_s;
    // The scheme alone would pass: this parses as https with the path "clip.mp4" and no host, so
    // the host has to be checked as well.
    QTest::newRow("web scheme without a host") << u"https:clip.mp4"_s;
    QTest::newRow("empty") << QString();
}

void TstWebVideoPlayer::pageModeWithoutAWebAddress()
{
    QFETCH(QString, link);
    // Not loaded at all: the panel at once, without the engine's view or the chip.
    Shown shown = show(pageMode(link, link));
    // Without a view there is no engine to wait for, which is why the next line gets by with the
    // default timeout.
    QVERIFY(!shown.player->controller());
    QTRY_COMPARE(*shown.readyCalls, 1);
    QVERIFY(shown.player->failed());
    auto* panel = shown.player->findChild<VideoFallback*>();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->message(), u"This video could not be played here."_s);
    // The panel keeps the link as it was given, although it offers no button to open it.
    QCOMPARE(panel->link(), link);
    // Neither the chip nor the panel's button: nothing could open such a link.
    QVERIFY(!shown.player->findChild<QAbstractButton*>(u"openInBrowserChip"_s));
    QVERIFY(!panel->button()->isVisible());
    // The link is put between the brackets as it is, so the empty row looks for "could not be
    // played (): not a web address".
    QVERIFY(!LogCapture::linesContaining({ u"POPUP: video could not be played (%1): not a web address"_s.arg(link) })
                 .isEmpty());
    QCOMPARE(m_stub.requests().size(), 0);
}

void TstWebVideoPlayer::embedModeIgnoresFrameFailures()
{
    // Both paths run within one test function, so cleanup() does not come between them and the
    // requests are cleared by hand.
    for (const QString& path : { u"/embed/clip"_s, u"/video/missing"_s }) {
        m_stub.clearRequests();
        Shown shown = show(embedMode(at(path)));
        QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
        // The document the view loads is the app's own and succeeds. The 404 belongs to the frame
        // inside it, so it does not count as a failure here, while the same path fails in page
        // mode.
        QVERIFY(!shown.player->failed());
        QVERIFY(!shown.player->findChild<VideoFallback*>());
        QVERIFY(!shown.player->findChild<QAbstractButton*>(u"openInBrowserChip"_s));
        QStringList paths;
        for (const RecordedRequest& request : m_stub.requests())
            paths << request.path;
        // Shows that the frame did ask for its address; without this, a page that never loaded the
        // frame would pass as well.
        QVERIFY2(paths.contains(path), qPrintable(paths.join(u' ')));
        QCOMPARE(localRequests(), QStringList());
    }
}

void TstWebVideoPlayer::localNavigationsAreServed()
{
    Shown shown = show(embedMode(at(u"/embed/clip"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    platform::WebView* view = shown.player->controller();
    // The page goes to a deeper local address: the same page comes, from the app again.
    const QUrl deeper(localPlayerAddress() + u"again/?x=1"_s);
    run(view, u"location.href = '%1'; true"_s.arg(deeper.toString()));
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), deeper, kEngineWaitMs);
    // The view's address can change before the new document is parsed, so the frame is waited for
    // on its own.
    QTRY_COMPARE_WITH_TIMEOUT(
        run(view, u"document.querySelectorAll('iframe').length"_s).value_or(0).toInt(), 1, kEngineWaitMs);
    QCOMPARE(localRequests(), QStringList());
    QCOMPARE(*shown.readyCalls, 1);
    QVERIFY(!shown.player->failed());
}

// Three notches of Ctrl with the wheel over the middle of a shown view.
void ctrlWheel(platform::WebView* view)
{
    const QPoint centre = view->mapToGlobal(view->rect().center());
    // The wheel must go to the widget that really lies under this point, which may be a child of
    // the view made by the engine. It also means that the view has to be uncovered on the screen.
    QWidget* target = QApplication::widgetAt(centre);
    QVERIFY(target);
    for (int i = 0; i < 3; ++i) {
        // An angle of 120 is one notch of a usual wheel, so the three passes add up to 360.
        QWheelEvent wheel(target->mapFromGlobal(QPointF(centre)), QPointF(centre), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
}

// The page's width in CSS pixels, which zooming changes.
int cssWidth(platform::WebView* view)
{
    // At double zoom a view 640 pixels wide would report 320. The -1 stands for no answer and is
    // never a real width.
    return run(view, u"window.innerWidth"_s).value_or(QVariant(-1)).toInt();
}

void TstWebVideoPlayer::zoomStaysAtOne()
{
    // A plain view beside the player: it shows that the engine zooms on Ctrl+wheel at all, and when
    // it has zoomed after the player was sent the same, the player would have too.
    QWidget plainWindow;
    plainWindow.resize(640, 360);
    plainWindow.move(700, 400); // apart from the player's window, so that each gets its own wheel
    auto* plain
        = platform::ModuleLoader::webViewFactory()->createWebView(&plainWindow, platform::WebEnvironment::Popup);
    plain->setGeometry(plainWindow.rect());
    QSignalSpy plainLoaded(plain, &platform::WebView::loadFinished);
    plain->load(QUrl(at(u"/video/same"_s)));
    plainWindow.show();
    // The width is read only after the page has loaded, so that the later comparison sees the zoom
    // and not a change brought by loading.
    QVERIFY(plainLoaded.wait(kEngineWaitMs));
    const int plainWidth = cssWidth(plain);
    ctrlWheel(plain);
    // Skips instead of failing: where the engine never zooms, an unchanged width of the player
    // would prove nothing.
    if (!QTest::qWaitFor([&] { return cssWidth(plain) != plainWidth; }, 5000))
        QSKIP("the engine does not zoom on Ctrl+wheel here");

    Shown shown = show(pageMode(at(u"/video/same"_s), at(u"/video/same"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
    platform::WebView* view = shown.player->controller();
    const int width = cssWidth(view);
    ctrlWheel(view);
    // Taken after the first zoom, so the wait below needs a further change and cannot be satisfied
    // by the earlier one.
    const int plainZoomed = cssWidth(plain);
    ctrlWheel(plain);
    QTRY_VERIFY_WITH_TIMEOUT(cssWidth(plain) != plainZoomed, kEngineWaitMs);
    QCOMPARE(cssWidth(view), width);
}

void TstWebVideoPlayer::openLink_data()
{
    // An empty "opened" means that nothing is launched, and "complains" that a line about it is
    // logged. The two are separate, since some links are dropped without a word.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("complains");
    // The spaces around the link are cut off before it is opened.
    QTest::newRow("https") << u" https://video.example/a?b=1 "_s << true << u"https://video.example/a?b=1"_s << false;
    QTest::newRow("http") << u"http://video.example/a"_s << true << u"http://video.example/a"_s << false;
    // The link is fine but the system has nothing to open it with: no launch, and no complaint in
    // the log either.
    QTest::newRow("system cannot") << u"https://video.example/a"_s << false << QString() << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << true << QString() << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << true << QString() << true;
    // Nothing is left after trimming, so it counts as no link at all and stays silent, unlike the
    // two refused schemes above.
    QTest::newRow("empty") << u"  "_s << true << QString() << false;
}

void TstWebVideoPlayer::openLink()
{
    QFETCH(QString, link);
    QFETCH(bool, canOpen);
    QFETCH(QString, opened);
    QFETCH(bool, complains);
    platform::UrlLauncherTestDouble launcher;
    launcher.setCanOpen(canOpen);
    // Waits until the coroutine is through, so the launches can be compared at once; the button
    // further down starts its work without handing anything back, and its result is polled.
    QCoro::waitFor(PopupManager::openLink(link));
    QCOMPARE(launcher.launched(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
    QCOMPARE(!LogCapture::linesContaining({ u"Could not open link: "_s }).isEmpty(), complains);

    // The fallback's button does the same.
    launcher.clear();
    VideoFallback panel(u"This video could not be played here."_s, link);
    // click() works on a button that was never shown, so the panel needs no window here.
    panel.button()->click();
    QTRY_COMPARE(launcher.launched(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl> { QUrl(opened) });
}

void TstWebVideoPlayer::screenshots()
{
    // The name goes into the picture's file name, and "cover" also picks the extra wait below.
    struct Case {
        QString name;
        WebVideoPlayer::Parameters parameters;
        bool failed;
    };
    const QList<Case> cases {
        { u"cover"_s, youtubeMode(u"neverplays01"_s), false },
        { u"embed"_s, embedMode(at(u"/embed/clip"_s)), false },
        { u"page"_s, pageMode(at(u"/video/page"_s), at(u"/video/page"_s)), false },
        { u"youtube_fallback"_s, youtubeMode(u"error15001"_s), true },
        { u"page_fallback"_s, pageMode(at(u"/video/missing"_s), u"https://video.example/lecture"_s), true },
    };
    for (const QSize size : { kWindow, kSmall }) {
        for (const Case& c : cases) {
            // The parameters are copied for each call, so the same case can be shown again at the
            // second size with a new player and window.
            Shown shown = show(c.parameters, size);
            QTRY_COMPARE_WITH_TIMEOUT(*shown.readyCalls, 1, kEngineWaitMs);
            QCOMPARE(shown.player->failed(), c.failed);
            // The class is on the cover as soon as ready is told, but the picture must wait until
            // its fade has reached full opacity.
            if (c.name == u"cover")
                QTRY_VERIFY_WITH_TIMEOUT(
                    run(shown.player->controller(), u"getComputedStyle(document.getElementById('cover')).opacity"_s)
                            ->toString()
                        == u"1",
                    kEngineWaitMs);
            // The fade, then a frame of the engine.
            QTRY_VERIFY_WITH_TIMEOUT(!shown.player->findChild<QWidget*>(u"webVideoPlayerBlind"_s)->isVisible(), 2000);
            // The engine's frame is in once the screen shows more than black and the panel, and
            // settled once two pictures in a row, a moment apart, agree. (A loop of its own: a
            // QTRY macro evaluates its condition several times in a row, which a condition that
            // remembers the last picture cannot stand.)
            QImage last;
            bool settled = false;
            // The last picture starts out null and matches nothing, so it takes at least two
            // rounds of 50 ms to settle. The limit only ends a wait that gets nowhere.
            for (QDeadlineTimer deadline(kEngineWaitMs); !settled && !deadline.hasExpired();) {
                QTest::qWait(50);
                const QImage now = screen::windowImage(*shown.window);
                // A fallback needs more than 2 colours and the other cases more than 4, so a flat
                // picture that merely stays the same does not count as settled.
                settled = now == last && colourCount(now) > (c.failed ? 2 : 4);
                last = now;
            }
            QVERIFY2(settled, qPrintable(c.name));
            // Saves the player alone, under a name such as "web_video_player_cover_1280x720"; the
            // window's picture served only to see that drawing had settled.
            QVERIFY(screen::saveScreenshot(
                *shown.player, u"web_video_player_%1_%2x%3"_s.arg(c.name).arg(size.width()).arg(size.height())));
        }
    }
}

// Creates the application object and runs the slots. The class with Q_OBJECT is declared in a
// source file, so its moc file has to be included after it.
QTEST_MAIN(TstWebVideoPlayer)
#include "tst_web_video_player.moc"
