/*
 * Runs the gallery's size rules, link parsing, provider and screens against a local backend stub.
 * The _data slots feed rows to their tests; the later tests script a reply through GalleryFixture,
 * then either await VideoGalleryProvider directly or open a page and wait for it to leave its
 * loading state. The stub lives for the whole run, while init() signs in anew and cleanup() closes
 * the window and clears the providers around each test row, so replies have to be scripted inside
 * the test, before the fetch or open() that uses them.
 */
#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "gallery_support.h"
#include "platform/ui/material_colors.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/network_image.h"
#include "platform/widgets/tile_grid.h"
#include "platform/widgets/vimeo_player.h"
#include "presentation/screens/dashboard/pages/video_gallery/gallery_app_bar.h"
#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_categories_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_category_card.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_list_item.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_screen.h"
#include "presentation/screens/dashboard/pages/video_gallery/video_player_widget.h"
#include "presentation/screens/dashboard/pages/video_gallery/videos_list_screen.h"

using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<VleVideoLink>& videos)
{
    QStringList out;
    for (const VleVideoLink& v : videos)
        out << v.displayTitle();
    return out;
}

// Tiles that are not a Card are skipped, so the result's size counts just the tiles of that type,
// in grid order.
template <typename Card> QList<Card*> cardsOf(platform::TileGrid* grid)
{
    QList<Card*> cards;
    for (QWidget* tile : grid->tiles())
        if (auto* card = qobject_cast<Card*>(tile))
            cards << card;
    return cards;
}

}

// The gallery's data and screens without a display: its sizes, the category fetch over the backend
// stub (reply shapes, overlapping fetches, logout) and what the category and video pages show.
class TstVideoGallery final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void categoryGrid_data();
    void categoryGrid();
    void videoGrid_data();
    void videoGrid();
    void playerSizes_data();
    void playerSizes();
    void playerLayout_data();
    void playerLayout();

    void playerComponent_data();
    void playerComponent();
    void vimeoId_data();
    void vimeoId();
    void vimeoPlayerUrl_data();
    void vimeoPlayerUrl();

    void reply_data();
    void reply();
    void signedOutSendsNothing();
    void latestFetchWins();
    void logoutEmptiesAndDropsEarlierReply();

    void categoryPageFetchesOnce();
    void videoCards();
    void categoriesScreen_data();
    void categoriesScreen();
    void categoryCardProgressAndTap();

private:
    gallery::GalleryFixture m_fixture;
};

void TstVideoGallery::initTestCase()
{
    AppFonts::load(AppAssets::root());
    m_fixture.start();
}

void TstVideoGallery::init()
{
    // Qt Test calls this before each data row as well as each plain test. The default answers are
    // scripted again because one stub serves the whole run and earlier tests script their own.
    m_fixture.shell.scriptDefaults();
    m_fixture.signIn();
}

void TstVideoGallery::cleanup()
{
    // Runs after a failed test too, so a page left open by an early return does not reach the next
    // one.
    m_fixture.close();
}

void TstVideoGallery::categoryGrid_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("titleSize");
    // Each step is tested on both sides: 600, 900 and 1200 still belong to the narrower class.
    // From 600 to 601 only the title grows, 11 to 12; the grid keeps two columns until 901.
    QTest::newRow("600") << 600.0 << 2 << 10 << 11.0;
    QTest::newRow("601") << 601.0 << 2 << 10 << 12.0;
    QTest::newRow("900") << 900.0 << 2 << 10 << 12.0;
    QTest::newRow("901") << 901.0 << 3 << 12 << 13.0;
    QTest::newRow("1200") << 1200.0 << 3 << 12 << 13.0;
    QTest::newRow("1201") << 1201.0 << 4 << 12 << 13.0;
}

void TstVideoGallery::categoryGrid()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(double, titleSize);
    QCOMPARE(VideoCategoriesScreen::columnsFor(width), columns);
    QCOMPARE(VideoCategoriesScreen::spacingFor(width), spacing);
    QCOMPARE(VideoCategoryCard::titleFontSize(width), titleSize);
}

void TstVideoGallery::videoGrid_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("titleSize");
    // Unlike the category grid, this one gains a column at 601 already: 3 there, 4 at 901 and 5 at
    // 1201, while the spacing changes just once, from 8 to 12 at 901.
    QTest::newRow("600") << 600.0 << 2 << 8 << 11.0;
    QTest::newRow("601") << 601.0 << 3 << 8 << 12.0;
    QTest::newRow("900") << 900.0 << 3 << 8 << 12.0;
    QTest::newRow("901") << 901.0 << 4 << 12 << 14.0;
    QTest::newRow("1200") << 1200.0 << 4 << 12 << 14.0;
    QTest::newRow("1201") << 1201.0 << 5 << 12 << 14.0;
}

void TstVideoGallery::videoGrid()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(double, titleSize);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(VideosListScreen::gridMetricsFor(width), (VideosListScreen::GridMetrics { columns, spacing }));
    QCOMPARE(VideoListItem::titleFontSize(width), titleSize);
}

void TstVideoGallery::playerSizes_data()
{
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSize>("padding");
    QTest::addColumn<QList<double>>("fonts"); // title, description, section title
    const QList<double> large { 20, 15, 18 };
    // The wanted height is that of a 16:9 picture on 0.7 of the width: 1000 * 0.7 * 9 / 16 =
    // 393.75.
    QTest::newRow("1000x1000 wanted") << QSizeF(1000, 1000) << 393.75 << QSize(32, 16) << large;
    // 0.7 of 2000 would want 787.5, but the height stops at 0.6 of the window's: 600.
    QTest::newRow("2000x1000 capped") << QSizeF(2000, 1000) << 600.0 << QSize(32, 16) << large;
    // 901 * 0.7 * 9 / 16 = 354.76875, just above the floor of 350, so the floor does not hide the
    // formula.
    QTest::newRow("901x1000 smallest large") << QSizeF(901, 1000) << 354.76875 << QSize(32, 16) << large;
    // The cap (0.6 x 500 = 300) is below the floor of 350: the cap wins, so the player fits.
    QTest::newRow("1400x500 bounds cross") << QSizeF(1400, 500) << 300.0 << QSize(32, 16) << large;
    QTest::newRow("800x1000 medium") << QSizeF(800, 1000) << 350.0 << QSize(20, 12) << QList<double> { 18, 14, 16 };
    QTest::newRow("900x1000 medium") << QSizeF(900, 1000) << 350.0 << QSize(20, 12) << QList<double> { 18, 14, 16 };
    QTest::newRow("600x1000 small") << QSizeF(600, 1000) << 280.0 << QSize(16, 10) << QList<double> { 16, 13, 14 };
}

void TstVideoGallery::playerSizes()
{
    QFETCH(QSizeF, window);
    QFETCH(double, height);
    QFETCH(QSize, padding);
    QFETCH(QList<double>, fonts);
    // QCOMPARE compares doubles with a small relative tolerance, so the rounding in the height
    // formula does not matter. Only the player's height depends on the window's height; the other
    // sizes take its width alone.
    QCOMPARE(VideoPlayerScreen::getVideoPlayerHeight(window), height);
    QCOMPARE(VideoPlayerScreen::getContentPadding(window.width()), padding);
    QCOMPARE(VideoPlayerScreen::getTitleFontSize(window.width()), fonts.at(0));
    QCOMPARE(VideoPlayerScreen::getDescriptionFontSize(window.width()), fonts.at(1));
    QCOMPARE(VideoPlayerScreen::getSectionTitleFontSize(window.width()), fonts.at(2));
}

void TstVideoGallery::playerLayout_data()
{
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("body");
    QTest::addColumn<bool>("wide");
    // Wide needs two things at once, a large window and a body of more than 1100. The false rows
    // fail on the body (1000, then exactly 1100) and the last on the window, where 900 is medium
    // although the body has 1200.
    QTest::newRow("1000: large, body not wide enough") << 1000.0 << 1000.0 << false;
    QTest::newRow("1200") << 1200.0 << 1200.0 << true;
    QTest::newRow("body of exactly 1100") << 1200.0 << 1100.0 << false;
    QTest::newRow("medium window, wide body") << 900.0 << 1200.0 << false;
}

void TstVideoGallery::playerLayout()
{
    QFETCH(double, window);
    QFETCH(double, body);
    QFETCH(bool, wide);
    QCOMPARE(VideoPlayerScreen::layoutFor(window, body) == VideoPlayerScreen::Layout::Wide, wide);
}

void TstVideoGallery::playerComponent_data()
{
    QTest::addColumn<QString>("videoType");
    QTest::addColumn<bool>("youtube");
    QTest::newRow("youtube") << u"youtube"_s << true;
    // Case and surrounding white space, line breaks included, do not count, but the whole word has
    // to match: youtube-live is not YouTube.
    QTest::newRow("other capitals") << u"YouTube"_s << true;
    QTest::newRow("white space around") << u" youtube \n"_s << true;
    QTest::newRow("vimeo") << u"vimeo"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("another word") << u"youtube-live"_s << false;
}

void TstVideoGallery::playerComponent()
{
    QFETCH(QString, videoType);
    QFETCH(bool, youtube);
    QCOMPARE(VideoPlayerWidget::componentFor(videoType) == VideoPlayerWidget::Component::YouTube, youtube);
}

void TstVideoGallery::vimeoId_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << u"https://vimeo.com/76979871"_s << u"76979871"_s;
    // The id is the last path segment that is not empty: /76979871/ and /video/123456 give the
    // number, and the query and fragment are no part of the path.
    QTest::newRow("trailing slash") << u"https://vimeo.com/76979871/"_s << u"76979871"_s;
    QTest::newRow("query and fragment") << u"https://vimeo.com/76979871?share=copy#t=10"_s << u"76979871"_s;
    QTest::newRow("player address") << u"https://player.vimeo.com/video/123456"_s << u"123456"_s;
    QTest::newRow("white space") << u"  https://vimeo.com/42  "_s << u"42"_s;
    QTest::newRow("no path") << u"https://vimeo.com"_s << QString();
    QTest::newRow("only slashes") << u"https://vimeo.com///"_s << QString();
    // The IPv6 bracket is never closed, so QUrl finds the link invalid and there is no path to
    // read.
    QTest::newRow("unparsable") << u"http://[::1/12"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstVideoGallery::vimeoId()
{
    QFETCH(QString, link);
    QFETCH(QString, id);
    QCOMPARE(VideoPlayerWidget::extractVimeoId(link), id);
}

void TstVideoGallery::vimeoPlayerUrl_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("url");
    const QString query = u"?autoplay=1&loop=0&muted=0&title=0&byline=0&controls=1&dnt=1"_s;
    QTest::newRow("an id") << u"76979871"_s << u"http://127.0.0.1:9/video/76979871"_s + query;
    // Whatever the link held stays inside one path segment.
    QTest::newRow("a query in the id") << u"1?autoplay=0"_s << u"http://127.0.0.1:9/video/1%3Fautoplay%3D0"_s + query;
    // As path segments, . and .. mean the current and the parent folder, so they would lead away
    // from /video/; like an empty id they give an empty URL.
    QTest::newRow("a dot") << u"."_s << QString();
    QTest::newRow("two dots") << u".."_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstVideoGallery::vimeoPlayerUrl()
{
    QFETCH(QString, id);
    QFETCH(QString, url);
    const QUrl made
        = platform::VimeoPlayer::playerUrl(QUrl(u"http://127.0.0.1:9/"_s), id, VideoPlayerWidget::vimeoSettings());
    // The fully encoded form keeps %3F and %3D visible; a decoded one could show a query where
    // there is only a path.
    QCOMPARE(made.toString(QUrl::FullyEncoded), url);
}

void TstVideoGallery::reply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("a list, in reply order")
        << QByteArray(R"({"vle_video_link":[{"cate_name":"B","video_link":"x","video_type":"vimeo"},)"
                      R"({"cate_name":"A","video_type":"youtube"}]})")
        << QStringList { u"B"_s, u"A"_s };
    QTest::newRow("an empty list") << QByteArray(R"({"vle_video_link":[]})") << QStringList {};
    // A missing, null or wrongly typed vle_video_link reads like an empty list, and the fetch
    // still ends normally with loading off.
    QTest::newRow("no list") << QByteArray(R"({"status":200,"message":"none"})") << QStringList {};
    QTest::newRow("a null list") << QByteArray(R"({"vle_video_link":null})") << QStringList {};
    QTest::newRow("not a list") << QByteArray(R"({"vle_video_link":{"cate_name":"A"}})") << QStringList {};
    QTest::newRow("a text for the list") << QByteArray(R"({"vle_video_link":"none"})") << QStringList {};
    // The entry that does not read is left out; the ones before it (and after it) stay.
    QTest::newRow("a number mid-list") << QByteArray(
        R"({"vle_video_link":[{"cate_name":"A"},{"cate_name":"B","video_type":7},)"
        R"({"cate_name":"C"}]})") << QStringList { u"A"_s, u"C"_s };
    QTest::newRow("not an object mid-list")
        << QByteArray(R"({"vle_video_link":[{"cate_name":"A"},"B",{"cate_name":"C"}]})")
        << QStringList { u"A"_s, u"C"_s };
    // An entry without keys still counts as a video; displayTitle() gives it the same text as an
    // empty cate_name.
    QTest::newRow("no or an empty title")
        << QByteArray(R"({"vle_video_link":[{},{"cate_name":""}]})") << QStringList { u"No Title"_s, u"No Title"_s };
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << QStringList {};
}

void TstVideoGallery::reply()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, titles);
    m_fixture.answerVideos(StubAnswer::raw(body));
    VideoGalleryProvider& provider = m_fixture.provider();
    // The spy is in place before the fetch, or the first notice, sent when the list is emptied,
    // would be missed.
    QSignalSpy changed(&provider, &platform::ChangeNotifier::changed);
    QCoro::waitFor(provider.getGalleryCategoryData(u"12"_s));
    // QFETCH has declared a local named titles, so the helper needs the leading ::.
    QCOMPARE(::titles(provider.videos()), titles);
    QVERIFY(!provider.isLoading());
    QVERIFY(changed.size() >= 2); // emptied, then filled

    const QList<RecordedRequest> sent = m_fixture.videoRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, u"GET"_s);
    // Directly under the API folder, the query in this order and nothing else.
    QCOMPARE(sent.first().path, BackendStub::apiFolder() + u"/vle_videos"_s);
    const QList<QPair<QString, QString>> query = sent.first().query.queryItems();
    QCOMPARE(query,
        (QList<QPair<QString, QString>> {
            { u"auth_token"_s, u"tok-123"_s }, { u"student_id"_s, u"10452"_s }, { u"code"_s, u"12"_s } }));
}

void TstVideoGallery::signedOutSendsNothing()
{
    m_fixture.answerVideos(gallery::videosReply(QJsonArray { gallery::video(u"A"_s, u"x"_s, u"vimeo"_s) }));
    VideoGalleryProvider& provider = m_fixture.provider();
    QCoro::waitFor(provider.getGalleryCategoryData(u"12"_s));
    // The list is filled first, so that finding it empty below shows it was cleared and not merely
    // never filled.
    QCOMPARE(provider.videos().size(), 1);
    // Removing the token alone is enough to count as signed out.
    platform::PreferenceStore::instance().remove(PreferenceKeys::authToken);
    QCoro::waitFor(provider.getGalleryCategoryData(u"13"_s));
    QVERIFY(provider.videos().isEmpty());
    // Still the one request for code 12; the fetch for 13 ended without asking the backend.
    QCOMPARE(m_fixture.videoRequests().size(), 1);
    // A failing reply leaves the list empty too.
    m_fixture.signIn();
    m_fixture.answerVideos(StubAnswer::raw("{}", 500));
    // The provider is asked for anew, since the sign-in above renewed the providers and the old
    // reference may no longer be valid.
    QCoro::waitFor(m_fixture.provider().getGalleryCategoryData(u"12"_s));
    QVERIFY(m_fixture.provider().videos().isEmpty());
}

void TstVideoGallery::latestFetchWins()
{
    // The first category's reply comes late, after the second's.
    m_fixture.shell.stub.setHandler(u"vle_videos"_s, QString(), [](const RecordedRequest& r) {
        // A handler looks at each request, where answerVideos() has one fixed answer; the code
        // goes into the titles to show whose reply filled the list.
        const QString code = r.query.queryItemValue(u"code"_s);
        StubAnswer answer = gallery::videosReply(QJsonArray { gallery::video(u"First of "_s + code, u"x"_s, u"vimeo"_s),
            gallery::video(u"Second of "_s + code, u"y"_s, u"vimeo"_s) });
        // Held back 300 ms, the reply for 11 arrives after the one for 12.
        if (code == u"11")
            answer.delayMs = 300;
        return answer;
    });
    VideoGalleryProvider& provider = m_fixture.provider();
    // A QCoro task starts running when it is called, so both requests are under way before either
    // is awaited. Both tasks are kept in variables because they are awaited in the opposite order.
    QCoro::Task<> first = provider.getGalleryCategoryData(u"11"_s);
    QCoro::Task<> second = provider.getGalleryCategoryData(u"12"_s);
    QCoro::waitFor(std::move(second));
    QCOMPARE(::titles(provider.videos()), (QStringList { u"First of 12"_s, u"Second of 12"_s }));
    // Awaiting the overtaken fetch lets its late reply arrive; without this the check after it
    // would run too early to notice an overwrite.
    QCoro::waitFor(std::move(first));
    QCOMPARE(m_fixture.videoRequests().size(), 2);
    QCOMPARE(::titles(provider.videos()), (QStringList { u"First of 12"_s, u"Second of 12"_s }));
    QVERIFY(!provider.isLoading());
}

void TstVideoGallery::logoutEmptiesAndDropsEarlierReply()
{
    m_fixture.answerVideos(gallery::videosReply(QJsonArray { gallery::video(u"A"_s, u"x"_s, u"vimeo"_s) }));
    VideoGalleryProvider& provider = m_fixture.provider();
    QCoro::waitFor(provider.getGalleryCategoryData(u"12"_s));
    QCOMPARE(provider.videos().size(), 1);
    // The same provider object is read after the logout, which therefore has to empty it in place
    // and leave it alive.
    AppProvider::clearAllProviders();
    QVERIFY(provider.videos().isEmpty());

    // A reply to a request sent before the logout changes nothing when it comes.
    m_fixture.signIn();
    m_fixture.answerVideos(
        delayed(gallery::videosReply(QJsonArray { gallery::video(u"B"_s, u"x"_s, u"vimeo"_s) }), 200));
    VideoGalleryProvider& next = m_fixture.provider();
    QCoro::Task<> pending = next.getGalleryCategoryData(u"12"_s);
    // The logout has to come between request and reply: the wait makes sure the request has
    // arrived, and the 200 ms delay leaves time before the answer.
    QTRY_COMPARE(m_fixture.videoRequests().size(), 1);
    AppProvider::clearAllProviders();
    QCoro::waitFor(std::move(pending));
    QVERIFY(next.videos().isEmpty());
    // The dropped fetch must not leave the loading flag set, or a page would wait on it for good.
    QVERIFY(!next.isLoading());
}

void TstVideoGallery::categoryPageFetchesOnce()
{
    m_fixture.answerVideos(gallery::videosReply(QJsonArray { gallery::video(u"A"_s, u"x"_s, u"vimeo"_s) }));
    auto* page = qobject_cast<VideosListScreen*>(
        m_fixture.open(QSize(1000, 700), [] { return new VideosListScreen(u"12"_s, u"Study Skills"_s); }));
    QVERIFY(page);
    QCOMPARE(page->appBar()->title(), u"Study Skills"_s);
    QTRY_VERIFY(!page->showsLoading());
    QCOMPARE(cardsOf<VideoListItem>(page->grid()).size(), 1);
    // Resizing and a change of the window's scaling redraw the page; they ask nothing again.
    m_fixture.shell.window->resize(1300, 800);
    m_fixture.shell.nav->resize(1300, 800);
    shell::setWindowSize(QSize(1300, 800));
    Q_EMIT platform::ScreenMetrics::instance()->changed();
    QCoreApplication::processEvents();
    // 1300 is above 1200, hence five columns: the page really was laid out again, which gives the
    // request count below its meaning.
    QCOMPARE(page->grid()->columns(), 5);
    QCOMPARE(m_fixture.videoRequests().size(), 1);
    QCOMPARE(m_fixture.videoRequests().first().query.queryItemValue(u"code"_s), u"12"_s);
}

void TstVideoGallery::videoCards()
{
    const QString picture = m_fixture.shell.stub.origin() + u"/images/avatar.png"_s;
    // One card per case: a null title with a picture that loads, a picture address of blanks only,
    // and one the stub has no file for.
    m_fixture.answerVideos(gallery::videosReply(QJsonArray {
        gallery::video(QString(), u"x"_s, u"vimeo"_s, picture),
        gallery::video(u"Blank picture"_s, u"x"_s, u"vimeo"_s, u"   "_s),
        gallery::video(u"Broken picture"_s, u"x"_s, u"vimeo"_s, m_fixture.shell.stub.origin() + u"/missing.png"_s),
    }));
    auto* page = qobject_cast<VideosListScreen*>(
        m_fixture.open(QSize(800, 620), [] { return new VideosListScreen(u"12"_s, u"Study Skills"_s); }));
    QVERIFY(page);
    QTRY_VERIFY(!page->showsLoading());
    const QList<VideoListItem*> cards = cardsOf<VideoListItem>(page->grid());
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(0)->title(), u"No Title"_s);
    QVERIFY(cards.at(0)->hasThumbnail());
    QTRY_COMPARE(cards.at(0)->image()->state(), platform::NetworkImage::State::Loaded);
    for (VideoListItem* card : { cards.at(1), cards.at(2) }) {
        QTRY_COMPARE(card->image()->state(), platform::NetworkImage::State::Failed);
        QWidget* placeholder = card->image()->currentPlaceholderWidget();
        QVERIFY(qobject_cast<GalleryIconPlaceholder*>(placeholder));
        // The grey keeps the card's rounded corners.
        QImage drawn(placeholder->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // corners and hide whether the placeholder rounds them.
        placeholder->render(&drawn, {}, {}, QWidget::DrawChildren);
        // The middle of the second row is inside the shape and grey; the corner pixel must keep
        // the transparent fill.
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 1), platform::MaterialColors::grey.shade(200));
        QCOMPARE(drawn.pixelColor(0, 0).alpha(), 0);
    }
    QVERIFY(!cards.at(1)->hasThumbnail());

    // An empty category says so.
    m_fixture.answerVideos(gallery::videosReply(QJsonArray {}));
    m_fixture.shell.nav->push(
        std::make_unique<platform::Route>([] { return new VideosListScreen(u"13"_s, u"Empty"_s); }));
    auto* empty = qobject_cast<VideosListScreen*>(m_fixture.top());
    QTRY_VERIFY(empty->emptyLabel()->isVisible());
    QCOMPARE(empty->emptyLabel()->text(), u"No videos found"_s);
}

void TstVideoGallery::categoriesScreen_data()
{
    QTest::addColumn<bool>("categories");
    QTest::addColumn<QString>("welcomeLink");
    QTest::addColumn<QStringList>("column"); // object names from the top; empty: "No videos available"
    const QStringList grid { u"videoCategoryGrid"_s };
    const QStringList welcome { u"welcomeVideoHeading"_s, u"staticVideoItem"_s, u"videosHeading"_s,
        u"videoCategoryGrid"_s };
    QTest::newRow("no categories, no link") << false << QString() << QStringList {};
    // A welcome link alone shows nothing: without categories the page has only its empty label.
    QTest::newRow("no categories, a welcome link") << false << u"https://youtu.be/abcdefghijk"_s << QStringList {};
    QTest::newRow("categories, no link") << true << QString() << grid;
    QTest::newRow("categories and a welcome link") << true << u"https://youtu.be/abcdefghijk"_s << welcome;
}

void TstVideoGallery::categoriesScreen()
{
    QFETCH(bool, categories);
    QFETCH(QString, welcomeLink);
    QFETCH(QStringList, column);
    m_fixture.signIn(welcomeLink);
    const QJsonArray list = categories
        ? QJsonArray { gallery::category(11, u"Orientation Week"_s), gallery::category(12, u"Study Skills"_s) }
        : QJsonArray {};
    m_fixture.answerDashboard(list);
    auto& dashboard = platform::ProviderRegistry::global().of<DashboardProvider>();
    // This call and the screen opened next are expected to send one dashboard request between
    // them, counted below.
    QCoro::waitFor(dashboard.getUserSavedData());
    auto* screen = qobject_cast<VideoCategoriesScreen*>(
        m_fixture.open(QSize(1280, 720), [] { return new VideoCategoriesScreen; }));
    QVERIFY(screen);
    // Loading first: the six stand-ins.
    QVERIFY(screen->isLoading());
    QCOMPARE(screen->grid()->tiles().size(), VideoCategoriesScreen::kShimmerCount);
    QTRY_VERIFY(!screen->isLoading());
    QCOMPARE(m_fixture.shell.stub.requestsTo(u"std_dashboard_api.php"_s, u"std_dash_board_api"_s).size(), 1);
    if (column.isEmpty()) {
        QVERIFY(screen->emptyLabel()->isVisible());
        QCOMPARE(screen->emptyLabel()->text(), u"No videos available"_s);
        QVERIFY(!screen->welcomeItem());
        return;
    }
    QVERIFY(!screen->emptyLabel()->isVisible());
    // A widget added to a shown column shows from the event loop.
    const auto shownNames = [screen] {
        QStringList names;
        for (QWidget* w : screen->shownColumn())
            names << w->objectName();
        return names;
    };
    // QTRY_COMPARE evaluates the call again on each try, which is why the names come from a lambda
    // and not from a list taken once.
    QTRY_COMPARE(shownNames(), column);
    QList<int> tops;
    // The positions are mapped into the screen's coordinates, as y() alone would be relative to
    // each widget's own parent.
    for (QWidget* w : screen->shownColumn())
        tops << w->mapTo(screen, QPoint(0, 0)).y();
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
    const QList<VideoCategoryCard*> cards = cardsOf<VideoCategoryCard>(screen->grid());
    QCOMPARE(cards.size(), 2);
    // The code is the number 12 in the reply and the text 12 here.
    QCOMPARE(cards.at(1)->category().codee(), u"12"_s);
    // 1280 is above 1200, hence four columns.
    QCOMPARE(screen->grid()->columns(), 4);
    // The dashboard's repaints leave the cards as they are.
    Q_EMIT dashboard.changed();
    // This compares pointers, so cards rebuilt with the same content would fail.
    QCOMPARE(cardsOf<VideoCategoryCard>(screen->grid()), cards);
}

void TstVideoGallery::categoryCardProgressAndTap()
{
    const QByteArray png = gallery::thumbnailPng(QColor(0x20, 0x41, 0x84), QSize(1200, 800));
    m_fixture.shell.stub.serveBytes(u"/images/category.png"_s, png, "image/png");
    m_fixture.answerDashboard(QJsonArray {
        gallery::category(11, u"Orientation Week"_s, m_fixture.shell.stub.origin() + u"/images/category.png"_s) });
    m_fixture.answerVideos(gallery::videosReply(QJsonArray { gallery::video(u"A"_s, u"x"_s, u"vimeo"_s) }));
    auto* screen = qobject_cast<VideoCategoriesScreen*>(
        m_fixture.open(QSize(1280, 720), [] { return new VideoCategoriesScreen; }));
    QVERIFY(screen);
    QTRY_VERIFY(!screen->isLoading());
    const QList<VideoCategoryCard*> cards = cardsOf<VideoCategoryCard>(screen->grid());
    QCOMPARE(cards.size(), 1);
    VideoCategoryCard* card = cards.first();
    // Once the state is Loaded the download is complete, so the share read next must be 1.0, that
    // is all of it.
    QTRY_COMPARE(card->image()->state(), platform::NetworkImage::State::Loaded);
    // The download's share reached the indicator while it loaded (the server told the size).
    QCOMPARE(card->progressIndicator()->value(), std::optional<double>(1.0));

    QTest::mouseClick(card, Qt::LeftButton, {}, card->boxRect().center());
    // Read without waiting: the tap has to push the new page before mouseClick returns.
    auto* page = qobject_cast<VideosListScreen*>(m_fixture.top());
    QVERIFY(page);
    QCOMPARE(page->categoryCode(), u"11"_s);
    QCOMPARE(page->appBar()->title(), u"Orientation Week"_s);
    QTRY_COMPARE(m_fixture.videoRequests().size(), 1);
    QCOMPARE(m_fixture.videoRequests().first().query.queryItemValue(u"code"_s), u"11"_s);
    // Back returns to the categories.
    QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
    // The pointer has to match, so the earlier screen must have been kept under the page and not
    // built again.
    QTRY_COMPARE(m_fixture.top(), screen);
}

QTEST_MAIN(TstVideoGallery)
#include "tst_video_gallery.moc"
