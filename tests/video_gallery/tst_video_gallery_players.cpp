/*
 * Drives the gallery's video pages in an embedded web view and checks when videos play, pause,
 * change and go full screen. A local stub server, started once for the whole run, stands in for
 * the video sites, and environment variables point the players at it before a page opens. Every
 * test then begins with a fresh sign-in and a scripted list of four videos, opens its page through
 * the shared fixture and has that page closed afterwards. What the web page is doing is learned by
 * running small scripts in it; since it reacts later than the widgets do, most such checks poll
 * with a time limit.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QCoroTask>

#include <chrono>
#include <optional>

#include "../widgets_shell/screenshot.h"
#include "core/models/vle_video_link.h"
#include "gallery_support.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/web_view.h"
#include "platform/ui/dialog_route.h"
#include "platform/widgets/coach_mark_overlay.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/tile_grid.h"
#include "platform/widgets/vimeo_player.h"
#include "presentation/screens/dashboard/pages/home/home_page.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_app_bar.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_category_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_item.h"
#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_section.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"
#include "presentation/screens/dashboard/pages/video_gallery/videos_list_screen.h"

using namespace Qt::StringLiterals;

namespace {

// The position in this list ties the test data together: the id at index 2 belongs to the title at
// index 2 and to /thumbs/2.png. Each id also gets its own page address on the stub, so an id added
// here needs a title and a picture too.
const QStringList kVimeoIds { u"76979871"_s, u"22439234"_s, u"1084537"_s, u"9001"_s };

// The stand-in's media element: "playing", "paused", or empty while the page is not there.
QString mediaState(platform::WebView* view)
{
    // Accepting null lets callers pass vimeoViewOf() straight in: a page without a Vimeo view then
    // fails a comparison with "playing" instead of crashing.
    if (!view)
        return {};
    // waitFor() runs a nested event loop until the script has answered, so timers and widget
    // events go on being handled during the call. The page may therefore have changed by the time
    // it returns.
    const std::optional<QVariant> answer = QCoro::waitFor(view->runScript(
        u"(function () { var m = document.getElementById('media'); return m ? (m.paused ? 'paused' : 'playing') : ''; })()"_s));
    return answer ? answer->toString() : QString();
}

// Leaves out scheme and host, so an expected value holds whatever port the stub was given. Unlike
// mediaState(), it needs a view that is not null.
QString pageQuery(platform::WebView* view)
{
    const std::optional<QVariant> answer = QCoro::waitFor(view->runScript(u"location.pathname + location.search"_s));
    return answer ? answer->toString() : QString();
}

// Gives null for a null page and for a page whose player is of the YouTube kind.
platform::WebView* vimeoViewOf(VideoPlayerScreen* page)
{
    platform::VimeoPlayer* vimeo = page ? page->player()->vimeoPlayer() : nullptr;
    return vimeo ? vimeo->view() : nullptr;
}

// Where the element `id` of `view`'s page lies, in the window's coordinates; empty while the page
// does not have it.
QRect elementRect(platform::WebView* view, const QString& id)
{
    // The script answers with text such as "10,300,480,40". The id is pasted between quotes as it
    // is, so it must not contain a quote itself.
    const std::optional<QVariant> answer = QCoro::waitFor(view->runScript(
        u"(function () { var e = document.getElementById('%1'); if (!e) return ''; var r = e.getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height].map(Math.round).join(','); })()"_s.arg(id),
        std::chrono::seconds(5)));
    const QStringList parts = answer ? answer->toString().split(u',') : QStringList();
    // A missing element answers with an empty text, which splits into a list of one empty part,
    // not four. That and an absent answer both end here as an empty rectangle, which callers poll
    // on.
    if (parts.size() != 4)
        return {};
    // getBoundingClientRect() counts from the web view's top left corner, so the view's own place
    // in the window is added: a view at 20,60 with an element at 10,300 gives 30,360. This takes
    // one page pixel for one widget pixel.
    const QPoint origin = view->mapTo(view->window(), QPoint());
    return QRect(
        origin + QPoint(parts.at(0).toInt(), parts.at(1).toInt()), QSize(parts.at(2).toInt(), parts.at(3).toInt()));
}

// A click as a person makes it, at `at` in the window's coordinates: on what shows the page there.
void clickInWindow(QWidget* window, QPoint at)
{
    // childAt() finds the innermost visible child, which inside a web view is the widget that
    // takes the engine's input, not the view itself. The page thus sees real user input, which
    // browsers ask for before they let an element go full screen. Where no child lies at the
    // point, nothing is clicked.
    QWidget* target = window->childAt(at);
    if (target)
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

// Builds the reply's four videos. `origin` is the stub's address, so the pictures come from the
// local server.
QJsonArray categoryVideos(const QString& origin)
{
    QJsonArray list;
    const QStringList titles { u"Campus tour"_s, u"Library services and study rooms"_s, u"Planning your week"_s,
        u"Preparing for examinations with past papers"_s };
    for (int i = 0; i < kVimeoIds.size(); ++i)
        list.append(gallery::video(titles.at(i), u"https://vimeo.com/"_s + kVimeoIds.at(i), u"vimeo"_s,
            origin + u"/thumbs/"_s + QString::number(i) + u".png"_s,
            u"What the video shows, in a sentence or two: where to go, whom to ask and what to bring along."_s));
    return list;
}

}

// The gallery's players in the real web engine under Xvfb, with the video site's player page
// served by the backend stub: a player plays only while it can be seen, the player page's layouts
// and full screen, and the screenshots of the gallery's pages.
class TstVideoGalleryPlayers final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void vimeoPlaysOnlyWhileExposed();
    void playerFollowsKind_data();
    void playerFollowsKind();
    void youtubePausesWhileCovered();
    void playerPage();
    void youtubeFullScreenButtonIsThePages();
    void oneFullScreenControl_data();
    void oneFullScreenControl();
    void coveredPlayerPagePauses();
    void screenshots_data();
    void screenshots();

private:
    VideoPlayerScreen* openPlayerPage(QSize size);

    // Shared by all tests of the run: started once in initTestCase(), scripted anew in init() and
    // closed after each test in cleanup().
    gallery::GalleryFixture m_fixture;
};

// The order matters here: the stub has to be started before its port can be written into the host
// variables, and these are all in place before the first test opens a page.
void TstVideoGalleryPlayers::initTestCase()
{
    AppFonts::load(AppAssets::root());
    // The directory is set before the factory is asked for, as that is where the web view's module
    // is to be found. Without a factory the whole run stops here with the loader's own message.
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    m_fixture.start();
    BackendStub& stub = m_fixture.shell.stub;
    stub.setKeepAlive(true);
    qputenv("VELMORA_VIDEO_VIMEO_PLAYER_HOST", "127.0.0.1:" + QByteArray::number(stub.port()));
    const QString page = qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_vimeo/player.html"_s;
    // All ids share one file, so the address is what tells the videos apart; tests read it back
    // with pageQuery().
    for (const QString& id : kVimeoIds)
        stub.serveFile(u"/video/"_s + id, page, "text/html");
    const QList<QColor> colours { QColor(0x20, 0x41, 0x84), QColor(0x9E, 0x62, 0xB9), QColor(0x2E, 0x7D, 0x32),
        QColor(0xD7, 0x83, 0x4F) };
    // One plain colour per video, numbered like the ids. The screenshots test uses the same four
    // pictures for its categories.
    for (int i = 0; i < colours.size(); ++i)
        stub.serveBytes(
            u"/thumbs/"_s + QString::number(i) + u".png"_s, gallery::thumbnailPng(colours.at(i)), "image/png");
    // The YouTube player's interface and pictures from the stand-in as well.
    const QByteArray host = "127.0.0.1:" + QByteArray::number(stub.port());
    qputenv("VELMORA_APP_ROOT_URL", stub.origin().toUtf8() + '/');
    qputenv("VELMORA_VIDEO_YOUTUBE_HOST", host);
    qputenv("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    qputenv("VELMORA_WELCOME_VIDEO_URL", "https://youtu.be/plays_intro");
    stub.serveFile(u"/iframe_api"_s, qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_youtube/iframe_api.js"_s,
        "text/javascript");
    // The path holds the id of the link set as the welcome video, plays_intro, which the YouTube
    // tests open as well.
    stub.serveBytes(u"/vi/plays_intro/hqdefault.jpg"_s, gallery::thumbnailPng(Qt::darkCyan), "image/png");
    // An overlay of tutorial marks holds the players paused, as youtubePausesWhileCovered() shows,
    // so a tour starting by itself would keep a test waiting in vain for "playing".
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isTutorialShown, true);
    platform::PreferenceStore::instance().setBool(PreferenceKeys::isWatched, true);
}

// Runs before every test and every data row. It undoes what an earlier one left on the shared
// stub, such as the empty video list that playerPage() ends with or the sign-in that screenshots()
// changes.
void TstVideoGalleryPlayers::init()
{
    m_fixture.shell.scriptDefaults();
    m_fixture.signIn();
    m_fixture.answerVideos(gallery::videosReply(categoryVideos(m_fixture.shell.stub.origin())));
}

// A failing check returns from its test at once, but Qt Test still calls this, so a page is closed
// here and not at the end of each test.
void TstVideoGalleryPlayers::cleanup()
{
    m_fixture.close();
}

// Follows one player through each way of being covered. Every pause and restart is read from the
// media element in the page, so the whole path from widget to script is tested.
void TstVideoGalleryPlayers::vimeoPlaysOnlyWhileExposed()
{
    platform::VimeoPlayer* player = nullptr;
    const QUrl origin(m_fixture.shell.stub.origin() + u'/');
    // Starts as true so that the check further down can pass only if the builder ran and found no
    // address loaded.
    bool loadedUnseen = true;
    // The builder writes to these locals by reference, which works because it has finished by the
    // time open() returns and they are read.
    QWidget* page = m_fixture.open(QSize(900, 600), [&player, &loadedUnseen, origin] {
        auto* holder = new QWidget;
        player = new platform::VimeoPlayer(
            origin, VideoPlayerWidget::vimeoSettings(), platform::WebEnvironment::Popup, holder);
        player->setGeometry(0, 0, 640, 360);
        player->setVideoId(u"76979871"_s);
        // Read while the holder is still being built, with the video id already set. After open()
        // the player may have been seen and have begun to load, and the difference would be lost.
        loadedUnseen = !player->loadedUrl().isEmpty();
        return holder;
    });
    QVERIFY(page && player && player->view());
    platform::WebView* view = player->view();
    // Nothing is loaded before the player is first seen.
    QVERIFY(!loadedUnseen);
    // Two waits in a row tell a player that never loads from a page that loads but does not play;
    // the second allows more time for the engine to start.
    QTRY_VERIFY_WITH_TIMEOUT(!player->loadedUrl().isEmpty(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 20000);
    // Compares the whole address, so a change in vimeoSettings() or in the order of the parameters
    // shows up here.
    QCOMPARE(pageQuery(view), u"/video/76979871?autoplay=1&loop=0&muted=0&title=0&byline=0&controls=1&dnt=1"_s);

    // A page over it, then a dialog over it, then hidden: paused each time, playing again after.
    m_fixture.shell.nav->push(std::make_unique<platform::Route>([] { return new QLabel(u"over"_s); }));
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"paused"_s, 10000);
    m_fixture.shell.nav->pop();
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 10000);
    platform::showDialog(page, [] { return new QLabel(u"dialog"_s); });
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"paused"_s, 10000);
    // The dialog is taken away by the same pop() as the page before it, since both lie on the one
    // navigator.
    m_fixture.shell.nav->pop();
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 10000);
    player->hide();
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"paused"_s, 10000);
    player->show();
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 10000);

    // What the student paused stays paused once uncovered.
    QCoro::waitFor(view->runScript(u"document.getElementById('media').pause(); true"_s));
    m_fixture.shell.nav->push(std::make_unique<platform::Route>([] { return new QLabel(u"over"_s); }));
    // Both changes of exposure are waited for. Popping before the player had noticed the cover
    // would leave nothing to resume from, and the test would pass without proving anything.
    QTRY_VERIFY(!player->isExposed());
    m_fixture.shell.nav->pop();
    QTRY_VERIFY(player->isExposed());
    // Handles pending events first, so a play command queued by the uncovering would have been
    // carried out before the state is read. A plain comparison follows because the state must not
    // have changed at all.
    QCoreApplication::processEvents();
    QCOMPARE(mediaState(view), u"paused"_s);
}

// The type decides the player, not the link: an empty type means Vimeo, " YouTube " counts despite
// its spaces and capitals, and a YouTube type with a foreign link still gives a YouTube player,
// with an empty id.
void TstVideoGalleryPlayers::playerFollowsKind_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("youtube");
    QTest::addColumn<QString>("id");
    QTest::newRow("vimeo") << u"https://vimeo.com/76979871/"_s << u"vimeo"_s << false << u"76979871"_s;
    QTest::newRow("no type") << u"https://vimeo.com/76979871"_s << QString() << false << u"76979871"_s;
    QTest::newRow("no link") << QString() << u"vimeo"_s << false << QString();
    QTest::newRow("youtube") << u"https://youtu.be/abcdefghijk"_s << u" YouTube "_s << true << u"abcdefghijk"_s;
    QTest::newRow("youtube without an id") << u"https://example.com/x"_s << u"youtube"_s << true << QString();
}

void TstVideoGalleryPlayers::playerFollowsKind()
{
    QFETCH(QString, link);
    QFETCH(QString, type);
    QFETCH(bool, youtube);
    QFETCH(QString, id);
    VideoPlayerWidget* player = nullptr;
    QVERIFY(m_fixture.open(QSize(900, 600), [&player, link, type] {
        player = new VideoPlayerWidget(link, type);
        return player;
    }));
    // One player exists at a time, so each kind is checked for being there and the other for being
    // null.
    QCOMPARE(player->component() == VideoPlayerWidget::Component::YouTube, youtube);
    QCOMPARE(bool(player->youtubePlayer()), youtube);
    QCOMPARE(bool(player->vimeoPlayer()), !youtube);
    QCOMPARE(player->videoId(), id);
    if (!youtube) {
        QCOMPARE(player->vimeoPlayer()->videoId(), id);
        if (id.isEmpty()) // a player without a video: nothing is loaded
            QVERIFY(player->vimeoPlayer()->loadedUrl().isEmpty());
    }
    // Switching to a video of the other kind swaps the player.
    player->setVideo(u"https://vimeo.com/22439234"_s, youtube ? u"vimeo"_s : u"youtube"_s);
    // The expectations are turned round from before the switch. The new link is a Vimeo one in
    // every row, so for rows that began with Vimeo it is the type alone that brings in the YouTube
    // player.
    QCOMPARE(bool(player->vimeoPlayer()), youtube);
    QCOMPARE(bool(player->youtubePlayer()), !youtube);
}

// Covers two different users of the YouTube player at once, so that neither can miss a pause that
// the other gets.
void TstVideoGalleryPlayers::youtubePausesWhileCovered()
{
    using State = platform::YoutubePlayer::State;
    // The gallery's YouTube player and the welcome item, each under a page and a dialog.
    VideoPlayerWidget* player = nullptr;
    StaticVideoItem* welcome = nullptr;
    QWidget* page = m_fixture.open(QSize(1000, 700), [&player, &welcome] {
        auto* holder = new QWidget;
        player = new VideoPlayerWidget(u"https://youtu.be/plays_intro"_s, u"youtube"_s, {}, holder);
        player->setGeometry(0, 0, 480, 270);
        welcome = new StaticVideoItem(holder);
        welcome->setGeometry(500, 0, 480, 270);
        return holder;
    });
    QVERIFY(page && player->youtubePlayer());
    QCOMPARE(player->videoId(), u"plays_intro"_s);
    // The welcome item gets its controller some time after it is built. The list below copies the
    // pointer, so it must not be made before the controller exists.
    QTRY_VERIFY_WITH_TIMEOUT(welcome->video()->controller(), 5000);
    // These same two pointers serve to the end of the test; covering and uncovering is expected to
    // pause the players, not to replace them.
    const QList<platform::YoutubePlayer*> players { player->youtubePlayer(), welcome->video()->controller() };
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Playing, 20000);

    m_fixture.shell.nav->push(std::make_unique<platform::Route>([] { return new QLabel(u"over"_s); }));
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Paused, 10000);
    m_fixture.shell.nav->pop();
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Playing, 10000);
    platform::showDialog(page, [] { return new QLabel(u"dialog"_s); });
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Paused, 10000);
    m_fixture.shell.nav->pop();
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Playing, 10000);
    // The tutorial's marks over the page, which are no route, hold them too until it ends.
    auto* tour = new platform::CoachMarkOverlay(page);
    tour->setAttribute(Qt::WA_DeleteOnClose);
    platform::CoachMarkStep mark;
    mark.name = u"mark"_s;
    mark.target = player;
    mark.content = new QLabel(u"Your videos play here."_s);
    // The step is moved into the tour, so `mark` must not be used after this.
    tour->addStep(std::move(mark));
    tour->start();
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Paused, 10000);
    // The overlay is ended by its own call, as there is no route to pop.
    tour->skip();
    for (platform::YoutubePlayer* p : players)
        QTRY_COMPARE_WITH_TIMEOUT(p->state(), State::Playing, 10000);
}

// Reaches the player page as a user does: opens the category's list, waits for it to load and
// clicks the first video. It returns null when a step fails, because QVERIFY's bare return does
// not compile in a function with a result; callers check the pointer instead.
VideoPlayerScreen* TstVideoGalleryPlayers::openPlayerPage(QSize size)
{
    auto* list = qobject_cast<VideosListScreen*>(
        m_fixture.open(size, [] { return new VideosListScreen(u"12"_s, u"Study Skills"_s); }));
    if (!list)
        return nullptr;
    if (!QTest::qWaitFor([list] { return !list->showsLoading(); }, 5000))
        return nullptr;
    // value(0) gives null for an empty grid, and the cast passes that null on to the check below.
    auto* card = qobject_cast<VideoListItem*>(list->grid()->tiles().value(0));
    if (!card)
        return nullptr;
    // The click has to land inside the card's box: on the margin of a cell a click can mean
    // something else, as playerPage() shows.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->boxRect().center());
    return qobject_cast<VideoPlayerScreen*>(m_fixture.top());
}

void TstVideoGalleryPlayers::playerPage()
{
    VideoPlayerScreen* page = openPlayerPage(QSize(1000, 700));
    QVERIFY(page);
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);
    QCOMPARE(page->appBar()->title(), u"Study Skills"_s);
    QCOMPARE(page->shownTitle(), u"Campus tour"_s);
    QVERIFY(page->shownDescription().startsWith(u"What the video shows"_s));
    // The product is 393.75, cut to 393. The upper bound is 401.4, so neither bound takes effect
    // at this window size.
    QCOMPARE(page->playerBoxHeight(), 393); // 1000 x 0.7 x 0.5625, between 350 and 0.6 x 669
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(page)), u"playing"_s, 20000);
    QCOMPARE(page->shownSection()->findChildren<VideoListItem*>().size(), 4);

    // Full screen and back: the same page, the same video, the same player going on.
    platform::VimeoPlayer* vimeo = page->player()->vimeoPlayer();
    // The pointer taken just above is compared after each change of layout. A player built anew
    // would have another address and would start the video over.
    page->toggleFullScreen();
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen);
    QVERIFY(!page->appBar()->isVisible());
    QVERIFY(page->exitFullScreenButton()->isVisible());
    // Polled, because the new geometry arrives later than the layout's name. The limit lies
    // between the 393 of the narrow box and the window's 700.
    QTRY_VERIFY(page->player()->height() > 600);
    // Escape leaves full screen, not the page.
    QTest::keyClick(page->window(), Qt::Key_Escape);
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);
    QCOMPARE(m_fixture.top(), page);
    page->toggleFullScreen();
    QTest::mouseClick(page->fullScreenBackButton(), Qt::LeftButton);
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);
    QCOMPARE(page->player()->vimeoPlayer(), vimeo);
    QCOMPARE(page->currentVideo().displayTitle(), u"Campus tour"_s);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(page)), u"playing"_s, 10000);

    // Wider: the side panel.
    m_fixture.shell.window->resize(1280, 720);
    m_fixture.shell.nav->resize(1280, 720);
    shell::setWindowSize(QSize(1280, 720));
    // Sent by hand and last, when window, navigator and shell all have the new size, so that
    // whatever listens works out its layout from 1280 x 720 and not from the old values.
    Q_EMIT platform::ScreenMetrics::instance()->changed();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Wide);
    QCOMPARE(page->player()->vimeoPlayer(), vimeo);

    // A tap on a cell's margin chooses that video in place.
    QWidget* cell = page->shownSection()->grid()->tiles().value(2);
    QVERIFY(cell);
    // Scrolled to the foot beforehand, so that the later value of 0 shows that choosing a video
    // brings the page back to its top.
    page->wideScroll()->verticalScrollBar()->setValue(page->wideScroll()->verticalScrollBar()->maximum());
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(page->shownTitle(), u"Planning your week"_s);
    QCOMPARE(page->player()->videoId(), kVimeoIds.at(2));
    // The page on top is unchanged, whereas a click inside a card's box opens a new page, as in
    // coveredPlayerPagePauses().
    QCOMPARE(m_fixture.top(), page);
    QTRY_COMPARE(page->wideScroll()->verticalScrollBar()->value(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(pageQuery(vimeoViewOf(page)).startsWith(u"/video/"_s + kVimeoIds.at(2)), 10000);

    // An empty list under the player says so.
    m_fixture.answerVideos(gallery::videosReply(QJsonArray {}));
    // The reply is changed first and category 12, the one this page shows, is then fetched again.
    // Waiting for the fetch to finish allows the two checks below to do without polling.
    QCoro::waitFor(m_fixture.provider().getGalleryCategoryData(u"12"_s));
    QVERIFY(page->shownSection()->emptyLabel()->isVisible());
    QCOMPARE(page->shownSection()->emptyLabel()->text(), u"No more videos found"_s);
}

void TstVideoGalleryPlayers::youtubeFullScreenButtonIsThePages()
{
    // A YouTube video's player page: the player's own full-screen button and the page's buttons
    // enter and leave the one full screen, and each shows where the page is. The player's is the
    // one full-screen control over the video.
    const VleVideoLink video
        = *VleVideoLink::fromJson(gallery::video(u"Welcome"_s, u"https://youtu.be/plays_intro"_s, u"youtube"_s));
    auto* page = qobject_cast<VideoPlayerScreen*>(
        m_fixture.open(QSize(1000, 700), [video] { return new VideoPlayerScreen(video, u"12"_s, u"Study Skills"_s); }));
    QVERIFY(page);
    platform::YoutubePlayer* player = page->player()->youtubePlayer();
    QVERIFY(player);
    // The full-screen button is part of the player's web page, so it cannot be pressed before that
    // page is ready.
    QTRY_VERIFY_WITH_TIMEOUT(player->isReady(), 20000);
    QVERIFY(!page->fullScreenButton()->isVisible());
    // Sends the click without waiting for an answer, so what follows from it has to be polled.
    const auto pressComponentButton
        = [player] { player->view()->runPageScript(u"document.getElementById('fullBtn').click();"_s); };
    // The page's picture of the button: the exit icon while the player is in full-screen mode.
    const auto componentShowsExit = [player] {
        // No answer within five seconds counts as the exit icon not being shown.
        const std::optional<QVariant> html = QCoro::waitFor(
            player->view()->runScript(u"document.getElementById('fullBtn').innerHTML"_s, std::chrono::seconds(5)));
        return html && html->toString().contains(u"M5 16h3v3h2v-5H5v2z"_s);
    };

    pressComponentButton();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen);
    QVERIFY(page->isFullScreen());
    QVERIFY(!page->appBar()->isVisible());
    QTRY_VERIFY(page->player()->height() > 600);
    pressComponentButton();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);
    QVERIFY(!player->isFullScreen());

    // In by the page (its own button shows only over a player without one), out by the player's.
    page->toggleFullScreen();
    // Compared at once, because the page itself changed the mode. The icon on the next lines is
    // drawn by the web page and follows later, hence the polling there.
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen);
    QVERIFY(player->isFullScreen());
    QTRY_VERIFY(componentShowsExit());
    pressComponentButton();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);

    // In by the player's button, out by the page's exit button: the player's button follows.
    pressComponentButton();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen);
    QTest::mouseClick(page->exitFullScreenButton(), Qt::LeftButton);
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Narrow);
    // Without this the player would still believe itself in full screen, and the next press of its
    // button would ask to leave instead of to enter.
    QVERIFY(!player->isFullScreen());
    QTRY_VERIFY(!componentShowsExit());
    // Still the same player and page, and the player's button still goes in.
    QCOMPARE(page->player()->youtubePlayer(), player);
    QCOMPARE(m_fixture.top(), page);
    pressComponentButton();
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen);
}

// Gives four rows, with names such as "1280x800 youtube". Both sizes must lead to the wide layout,
// which the test checks first; the second is very wide but low.
void TstVideoGalleryPlayers::oneFullScreenControl_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("type");
    for (const QSize size : { QSize(1280, 800), QSize(1920, 620) })
        for (const QString& type : { u"youtube"_s, u"vimeo"_s })
            QTest::newRow(qPrintable(u"%1x%2 %3"_s.arg(size.width()).arg(size.height()).arg(type))) << size << type;
}

void TstVideoGalleryPlayers::oneFullScreenControl()
{
    // The player's own controls end in its full-screen button; nothing of the page lies over them.
    QFETCH(QSize, size);
    QFETCH(QString, type);
    const bool youtube = type == u"youtube";
    const VleVideoLink video = *VleVideoLink::fromJson(gallery::video(
        u"Welcome"_s, youtube ? u"https://youtu.be/plays_intro"_s : u"https://vimeo.com/"_s + kVimeoIds.first(), type));
    auto* page = qobject_cast<VideoPlayerScreen*>(
        m_fixture.open(size, [video] { return new VideoPlayerScreen(video, u"12"_s, u"Study Skills"_s); }));
    QVERIFY(page);
    QCOMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Wide);
    platform::WebView* view = youtube ? page->player()->youtubePlayer()->view() : vimeoViewOf(page);
    QVERIFY(view);
    // The two players show that they are ready in different ways: YouTube by its own flag, Vimeo
    // by a media element that plays.
    if (youtube)
        QTRY_VERIFY_WITH_TIMEOUT(page->player()->youtubePlayer()->isReady(), 20000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 20000);
    // The two player pages name their control bar and button differently; from here on the same
    // checks serve both.
    const QString barId = youtube ? u"bar"_s : u"controls"_s;
    const QString buttonId = youtube ? u"fullBtn"_s : u"fullscreen"_s;
    QRect bar;
    // The macro evaluates its condition again at each try, so `bar` holds the rectangle of the
    // last, successful one.
    QTRY_VERIFY_WITH_TIMEOUT(!(bar = elementRect(view, barId)).isEmpty(), 10000);
    // Kept as the reference for the whole test: after each return from full screen the button must
    // be back at exactly this place.
    const QRect own = elementRect(view, buttonId);
    QVERIFY(!own.isEmpty());
    QVERIFY2(bar.contains(own), "the player's full-screen button is at its bar's end");
    QVERIFY(QRect(page->player()->mapTo(page->window(), QPoint()), page->player()->size()).contains(bar));
    // The page's button is not laid over the bar: one full-screen control shows.
    QAbstractButton* mark = page->fullScreenButton();
    const QRect markRect(mark->mapTo(page->window(), QPoint()), mark->size());
    // Tested before the stricter check below, so that a button lying over the bar is reported with
    // its position and size.
    QVERIFY2(!mark->isVisible() || !markRect.intersects(bar),
        qPrintable(u"the page's button %1,%2 %3x%4 over the bar"_s.arg(markRect.x())
                       .arg(markRect.y())
                       .arg(markRect.width())
                       .arg(markRect.height())));
    QVERIFY(!mark->isVisible());

    if (youtube)
        return; // its button's way in and out: youtubeFullScreenButtonIsThePages
    // The site's player's own button, clicked as a person does, goes into the page's full screen
    // and out again, the player's page following; the video stays where it is.
    clickInWindow(page->window(), own.center());
    QTRY_COMPARE_WITH_TIMEOUT(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen, 10000);
    QVERIFY(!page->appBar()->isVisible());
    QTRY_VERIFY(page->player()->height() > 600);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(view), u"playing"_s, 10000);
    QRect inFull;
    // The widget has its new size before the web page is laid out again. Waiting until the button
    // lies below 600 gives the click its place in the full-screen layout.
    QTRY_VERIFY_WITH_TIMEOUT((inFull = elementRect(view, buttonId)).bottom() > 600, 10000);
    clickInWindow(page->window(), inFull.center());
    QTRY_COMPARE_WITH_TIMEOUT(page->currentLayout(), VideoPlayerScreen::Layout::Wide, 10000);
    QCOMPARE(m_fixture.top(), page);
    // In again by its button, out by Escape: the page stays.
    QTRY_VERIFY_WITH_TIMEOUT(elementRect(view, buttonId) == own, 10000);
    // This point is right again because the line above waited for the button to return to `own`; a
    // click during the change could miss it.
    clickInWindow(page->window(), own.center());
    QTRY_COMPARE_WITH_TIMEOUT(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen, 10000);
    // (the key goes where the click went: into the player's page)
    QWidget* clicked = page->window()->childAt(own.center());
    // Looked up anew now that the page is in full screen. The key then takes the way through the
    // web view, while playerPage() sends its Escape to the window.
    QVERIFY(clicked);
    QTest::keyClick(clicked, Qt::Key_Escape);
    QTRY_COMPARE(page->currentLayout(), VideoPlayerScreen::Layout::Wide);
    QCOMPARE(m_fixture.top(), page);
    // Layout and document leave full screen separately, so the document is asked as well. A
    // missing answer counts as still being in full screen, which keeps the loop going until the
    // page really says no.
    QTRY_VERIFY_WITH_TIMEOUT(
        !QCoro::waitFor(view->runScript(u"!!document.fullscreenElement"_s)).value_or(true).toBool(), 10000);
    // and its button goes in once more.
    QTRY_VERIFY_WITH_TIMEOUT(elementRect(view, buttonId) == own, 10000);
    clickInWindow(page->window(), own.center());
    QTRY_COMPARE_WITH_TIMEOUT(page->currentLayout(), VideoPlayerScreen::Layout::FullScreen, 10000);
}

// Stacks two player pages and checks that just the upper one plays, then that going back hands
// playing over to the lower one.
void TstVideoGalleryPlayers::coveredPlayerPagePauses()
{
    VideoPlayerScreen* first = openPlayerPage(QSize(1000, 700));
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(first)), u"playing"_s, 20000);
    // A card of the section opens its own page over this one, whose player then pauses.
    auto* card = first->shownSection()->findChildren<VideoListItem*>().value(1);
    QVERIFY(card);
    first->narrowScroll()->ensureWidgetVisible(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->boxRect().center());
    auto* second = qobject_cast<VideoPlayerScreen*>(m_fixture.top());
    // The first page is a player page too, so the cast alone would succeed even if the click had
    // opened nothing.
    QVERIFY(second && second != first);
    // The card can still be read because its page stays alive under the new one.
    QCOMPARE(second->shownTitle(), card->title());
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(second)), u"playing"_s, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(first)), u"paused"_s, 10000);
    // Back: the first goes on, the second is gone.
    QTest::mouseClick(second->appBar()->backButton(), Qt::LeftButton);
    // Going back may take a moment, so the top page is polled. From here on `second` must not be
    // used.
    QTRY_COMPARE(m_fixture.top(), first);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(first)), u"playing"_s, 10000);
}

// One size for each layout of the player page: 1280 wide gives the side panel, 800 the narrow
// form. The row's name also ends the names of the saved pictures.
void TstVideoGalleryPlayers::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) })
        QTest::newRow(qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height()))) << size;
}

// Walks from the home page through a category to the player and its full screen, saving a picture
// at each stop. Before each one it waits for whatever loads or draws late, so that no picture
// shows a half-finished page.
void TstVideoGalleryPlayers::screenshots()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString origin = m_fixture.shell.stub.origin();
    m_fixture.signIn(u"https://youtu.be/abcdefghijk"_s);
    platform::PreferenceStore::instance().setString(PreferenceKeys::welcomeVideo, u"true"_s);
    QJsonObject record = shell::loginRecord(origin + u"/images/avatar.png"_s);
    record.insert(u"welcome_video"_s, true);
    record.insert(u"welcome_video_link"_s, u"https://youtu.be/abcdefghijk"_s);
    shell::ShellFixture::signIn(record);
    // Set before the dashboard is opened, since the home page takes its categories from this
    // reply. The four entries are the four tiles waited for below.
    m_fixture.shell.answerByDefault(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s,
        StubAnswer::json(home::dashboardRecord(QJsonObject { { u"vle_video"_s,
            QJsonArray { gallery::category(11, u"Orientation Week"_s, origin + u"/thumbs/0.png"_s),
                gallery::category(12, u"Study Skills"_s, origin + u"/thumbs/1.png"_s),
                gallery::category(13, u"Career Services"_s, origin + u"/thumbs/2.png"_s),
                gallery::category(14, u"Campus Life and Clubs"_s, origin + u"/thumbs/3.png"_s) } } })));

    // The home page's card.
    DashboardPage* dashboard = m_fixture.shell.openDashboard(size);
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture.shell.window.get()));
    HomePage* home = home::homePageOf(dashboard);
    QVERIFY(home);
    // A picture taken during the fade would show the page partly transparent.
    QTRY_VERIFY_WITH_TIMEOUT(!home->isFadingIn(), 5000);
    VideoCategoriesScreen* categories = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((categories = home->findChild<VideoCategoriesScreen*>()) != nullptr, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!categories->isLoading(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(categories->grid()->tiles().size(), 4, 5000);
    // A tile exists before its picture has arrived, so each image is waited for on its own.
    for (QWidget* tile : categories->grid()->tiles())
        QTRY_COMPARE_WITH_TIMEOUT(
            static_cast<VideoCategoryCard*>(tile)->image()->state(), platform::NetworkImage::State::Loaded, 5000);
    auto* card = static_cast<VideoCategoryCard*>(categories->grid()->tiles().first());
    if (auto* scroll = dashboard->findChild<QScrollArea*>(u"dashboardScroll"_s))
        scroll->ensureWidgetVisible(categories, 0, 0);
    // Lets the scrolling and any pending layout take effect before the widget is drawn into the
    // picture.
    QCoreApplication::processEvents();
    QVERIFY(screen::saveScreenshot(*categories, u"gallery_home_"_s + tag));

    // A category's page.
    QTest::mouseClick(card, Qt::LeftButton, {}, card->boxRect().center());
    auto* list = qobject_cast<VideosListScreen*>(m_fixture.top());
    QVERIFY(list);
    QTRY_VERIFY(!list->showsLoading());
    for (QWidget* tile : list->grid()->tiles())
        QTRY_COMPARE_WITH_TIMEOUT(
            static_cast<VideoListItem*>(tile)->image()->state(), platform::NetworkImage::State::Loaded, 5000);
    // A blank or barely drawn page has few colours, so the count catches a picture that would be
    // saved without showing anything.
    QVERIFY(colourCount(screen::widgetImage(*list)) > 20);
    QVERIFY(screen::saveScreenshot(*list, u"gallery_category_"_s + tag));

    // The player page and its full screen.
    auto* video = static_cast<VideoListItem*>(list->grid()->tiles().first());
    QTest::mouseClick(video, Qt::LeftButton, {}, video->boxRect().center());
    auto* page = qobject_cast<VideoPlayerScreen*>(m_fixture.top());
    QVERIFY(page);
    QCOMPARE(page->currentLayout(),
        size.width() > 1100 ? VideoPlayerScreen::Layout::Wide : VideoPlayerScreen::Layout::Narrow);
    QTRY_COMPARE_WITH_TIMEOUT(mediaState(vimeoViewOf(page)), u"playing"_s, 20000);
    for (VideoListItem* item : page->shownSection()->findChildren<VideoListItem*>())
        QTRY_COMPARE_WITH_TIMEOUT(item->image()->state(), platform::NetworkImage::State::Loaded, 5000);
    // A playing media element does not mean that the engine has painted yet, so the view's own
    // image is examined too.
    QTRY_VERIFY_WITH_TIMEOUT(colourCount(screen::widgetImage(*vimeoViewOf(page))) > 8, 10000);
    QVERIFY(screen::saveScreenshot(*page, u"gallery_player_"_s + tag));
    page->toggleFullScreen();
    // The engine draws the page at its new size a little later: its bar near the foot shows then.
    QTRY_VERIFY_WITH_TIMEOUT(
        [page] {
            // The lambda is called on the spot, so each try takes a new image. The height is
            // tested first, which keeps the pixel's row inside the image: a height of 720 reads
            // row 701, in the middle of the width, and a grey value above 40 tells the bar from a
            // dark background.
            const QImage shown = screen::widgetImage(*vimeoViewOf(page));
            return shown.height() > 600 && qGray(shown.pixel(shown.width() / 2, shown.height() - 19)) > 40;
        }(),
        10000);
    QVERIFY(screen::saveScreenshot(*page, u"gallery_fullscreen_"_s + tag));
}

// Supplies main() with an application object. The .moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstVideoGalleryPlayers)
#include "tst_video_gallery_players.moc"
