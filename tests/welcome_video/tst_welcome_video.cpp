#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <optional>

#include "../widgets_shell/screenshot.h"
#include "app/constants/app_assets.h"
#include "app/constants/app_fonts.h"
#include "app/providers/app_provider.h"
#include "app/providers/video_provider.h"
#include "backend_stub.h"
#include "core/data/preference_keys.h"
#include "platform/modules/module_loader.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/navigator.h"
#include "platform/ui/provider_registry.h"
#include "platform/ui/screen_util.h"
#include "platform/widgets/youtube_player.h"
#include "platform/ui/exposure_watch.h"
#include "presentation/screens/dashboard/pages/video_gallery/static_video_item.h"
#include "presentation/screens/dashboard/pages/welcome_video/intro_video_dialog.h"
#include "scoped_env.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using State = platform::YoutubePlayer::State;

Q_DECLARE_METATYPE(StubAnswer)

namespace {

constexpr int kEngineWaitMs = 20000;
// The stand-in player interface plays an id starting "plays" whenever asked.
const QString kVideoId = u"plays_intro"_s;
const QString kWelcomeLink = u"https://www.youtube.com/watch?v="_s + kVideoId;
const QString kToken = u"tok-welcome"_s;
const QString kStudentId = u"20931"_s;

platform::PreferenceStore& prefs()
{
    return platform::PreferenceStore::instance();
}

bool watchedStored()
{
    return prefs().getBool(PreferenceKeys::isWatched).value_or(false);
}

void signIn()
{
    const QJsonObject record { { u"status"_s, 200 }, { u"student_id"_s, kStudentId }, { u"token"_s, kToken },
        { u"welcome_video"_s, true }, { u"welcome_video_link"_s, kWelcomeLink } };
    prefs().setString(
        PreferenceKeys::loginResponse, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    prefs().setString(PreferenceKeys::authToken, kToken);
}

// What the stand-in player interface has counted in a player's page.
QJsonObject fakeCounts(platform::YoutubePlayer* player)
{
    const auto text
        = QCoro::waitFor(player->view()->runScript(u"document.documentElement.getAttribute('data-fake-yt')"_s, 5s));
    return text ? QJsonDocument::fromJson(text->toString().toUtf8()).object() : QJsonObject();
}

// Where the stand-in's player was last sent; -1 before any seek.
double lastSeek(platform::YoutubePlayer* player)
{
    const QJsonArray seeks = fakeCounts(player).value(u"seeks"_s).toArray();
    return seeks.isEmpty() ? -1 : seeks.last().toDouble();
}

// Plays the stand-in's video in `player`'s page to its end, or moves it to a time, as a video would.
void endVideo(platform::YoutubePlayer* player)
{
    player->view()->runPageScript(u"window.__fakeYoutube.end();"_s);
}

void moveVideoTo(platform::YoutubePlayer* player, int seconds)
{
    player->view()->runPageScript(u"window.__fakeYoutube.setTime(%1);"_s.arg(seconds));
}

// A window whose navigator shows a plain page, over which the view opens.
struct Screen {
    std::unique_ptr<QWidget> window;
    platform::Navigator* navigator = nullptr;
    QWidget* page = nullptr;

    explicit Screen(QSize size)
    {
        platform::ScreenUtil::init(QSizeF(size));
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new platform::Navigator(window.get());
        navigator->setGeometry(QRect(QPoint(), size));
        platform::Navigator::setRoot(navigator);
        navigator->push(std::make_unique<platform::Route>([this] {
            page = new QWidget;
            page->setObjectName(u"plainPage"_s);
            page->setStyleSheet(u"#plainPage { background: #FFF8EE; }"_s);
            page->setAttribute(Qt::WA_StyledBackground);
            return page;
        }));
        window->show();
    }
    ~Screen() { platform::Navigator::setRoot(nullptr); }

    // The dashboard's welcome dialog.
    IntroVideoDialog* openWelcome(const QString& link)
    {
        IntroVideoDialog::showWelcome(page, link);
        return window->findChild<IntroVideoDialog*>();
    }

    // The view as the gallery holds it: in a page, controls shown, no close button.
    IntroVideoDialog* openInPage(const QString& link)
    {
        IntroVideoDialog* view = nullptr;
        navigator->push(std::make_unique<platform::Route>([&view, link] {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            view = new IntroVideoDialog(link, false, false, holder);
            layout->addWidget(view);
            layout->addStretch(1);
            return holder;
        }));
        return view;
    }
};

bool playerReady(IntroVideoDialog* view)
{
    return view && view->controller() && view->controller()->isReady();
}

}

// The welcome video in the real web engine under a display, its player's page talking to the
// tests' stand-in for the video site's player interface, and its report reaching the backend
// stub: the end and the close (each counting once), the view without a login, the full-screen
// popup, the link forms and the look of the dialog.
class TstWelcomeVideo final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void linkToId_data();
    void linkToId();

    void videoEndMarksWatchedOnce_data();
    void videoEndMarksWatchedOnce();
    void closeBeforeTheEndClosesAtOnce_data();
    void closeBeforeTheEndClosesAtOnce();
    void linkWithoutIdClosesTheDialog();
    void galleryItemLeavesThePagesBackAlone();
    void galleryItemWaitsOnceTheWelcomeVideoWasSeen_data();
    void galleryItemWaitsOnceTheWelcomeVideoWasSeen();
    void fullScreenPopupContinuesAndReturns();
    void welcomeDialogFitsTheWindow_data();
    void welcomeDialogFitsTheWindow();

    void screenshots();

private:
    QList<RecordedRequest> reports() const { return m_stub.requestsTo(VideoProvider::videoDisablePath); }

    BackendStub m_stub;
    std::unique_ptr<ScopedEnv> m_base;
    std::unique_ptr<ScopedEnv> m_appRoot;
    std::unique_ptr<ScopedEnv> m_youtubeHost;
    std::unique_ptr<ScopedEnv> m_thumbnailHost;
};

void TstWelcomeVideo::initTestCase()
{
    platform::Navigator::setAnimationsEnabled(false);
    AppFonts::load(AppAssets::root());
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY2(platform::ModuleLoader::webViewFactory(), qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(m_stub.listenLocal() != 0);
    m_stub.setKeepAlive(true);
    m_stub.setFixtureDirectory(qEnvironmentVariable("VELMORA_FIXTURES"));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(m_stub.port());
    m_base = std::make_unique<ScopedEnv>("VELMORA_BASE_URL", m_stub.apiBase().toUtf8());
    m_appRoot = std::make_unique<ScopedEnv>("VELMORA_APP_ROOT_URL", m_stub.origin().toUtf8() + '/');
    m_youtubeHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_HOST", host);
    m_thumbnailHost = std::make_unique<ScopedEnv>("VELMORA_VIDEO_YOUTUBE_THUMBNAIL_HOST", host);
    m_stub.serveFile(u"/iframe_api"_s, qEnvironmentVariable("VELMORA_FIXTURES") + u"/fake_youtube/iframe_api.js"_s,
        "text/javascript");
    m_stub.serveFile(u"/vi/%1/hqdefault.jpg"_s.arg(kVideoId),
        qEnvironmentVariable("VELMORA_SOURCE_DIR") + u"/tools/demo_backend/data/public/images/popup_welcome.png"_s,
        "image/png");
}

void TstWelcomeVideo::init()
{
    m_stub.clearScripts();
    m_stub.clearRequests();
    prefs().remove(QStringList { PreferenceKeys::isWatched });
    signIn();
    // A fresh registry: the view's providers start as in a new run.
    platform::ProviderRegistry& registry = platform::ProviderRegistry::global();
    registry.clear();
    AppProvider::providers(registry);
}

void TstWelcomeVideo::cleanup()
{
    m_stub.clearRequests();
}

void TstWelcomeVideo::linkToId_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("id"); // empty: none
    QTest::newRow("an id itself") << u"dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("an id with a dash and an underscore") << u"a-b_c-d_e-f"_s << u"a-b_c-d_e-f"_s;
    QTest::newRow("watch, main host") << u"https://www.youtube.com/watch?v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, bare domain") << u"https://youtube.com/watch?v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, mobile host") << u"https://m.youtube.com/watch?v=dQw4w9WgXcQ&t=42"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, music host") << u"https://music.youtube.com/watch?v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, v after another parameter")
        << u"https://www.youtube.com/watch?feature=share&v=dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("watch, spaces around") << u"  https://www.youtube.com/watch?v=dQw4w9WgXcQ \n"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("shorts") << u"https://www.youtube.com/shorts/dQw4w9WgXcQ?feature=share"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("embed") << u"https://www.youtube.com/embed/dQw4w9WgXcQ?autoplay=1"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("embed, privacy host") << u"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("short link") << u"https://youtu.be/dQw4w9WgXcQ?si=abc"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("the first 11 characters of a longer one")
        << u"https://youtu.be/dQw4w9WgXcQxyz"_s << u"dQw4w9WgXcQ"_s;
    QTest::newRow("plain http") << u"http://www.youtube.com/watch?v=dQw4w9WgXcQ"_s << QString();
    QTest::newRow("10 characters") << u"https://www.youtube.com/watch?v=dQw4w9WgXc"_s << QString();
    QTest::newRow("10 characters alone") << u"dQw4w9WgXc"_s << QString();
    QTest::newRow("11 characters with http") << u"http://a.b/"_s << QString();
    QTest::newRow("another host") << u"https://video.example/watch?v=dQw4w9WgXcQ"_s << QString();
    QTest::newRow("a look-alike host") << u"https://www.youtube.com.example/watch?v=dQw4w9WgXcQ"_s << QString();
    QTest::newRow("watch without v") << u"https://www.youtube.com/watch?list=dQw4w9WgXcQ"_s << QString();
    QTest::newRow("a channel page") << u"https://www.youtube.com/@velmora"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstWelcomeVideo::linkToId()
{
    QFETCH(QString, link);
    QFETCH(QString, id);
    const std::optional<QString> found = platform::YoutubePlayer::convertUrlToId(link);
    QCOMPARE(found.value_or(QString()), id);
    QCOMPARE(found.has_value(), !id.isEmpty());
}

void TstWelcomeVideo::videoEndMarksWatchedOnce_data()
{
    QTest::addColumn<bool>("welcomeDialog"); // else the gallery's form: controls, no close button
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("welcome dialog") << true << true;
    QTest::newRow("gallery item") << false << true;
    QTest::newRow("welcome dialog, no login record") << true << false;
}

void TstWelcomeVideo::videoEndMarksWatchedOnce()
{
    QFETCH(bool, welcomeDialog);
    QFETCH(bool, signedIn);
    if (!signedIn)
        prefs().remove(QStringList { PreferenceKeys::loginResponse });
    Screen screen(QSize(1280, 720));
    IntroVideoDialog* view = welcomeDialog ? screen.openWelcome(kWelcomeLink) : screen.openInPage(kWelcomeLink);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(playerReady(view), kEngineWaitMs);
    platform::YoutubePlayer* player = view->controller();
    QCOMPARE(player->videoId(), kVideoId);
    QCOMPARE(player->flags(), IntroVideoDialog::inlineFlags(welcomeDialog));
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), State::Playing, kEngineWaitMs);
    // The page shows its controls only where they are asked for.
    const auto hasBar = QCoro::waitFor(player->view()->runScript(u"!!document.getElementById('bar')"_s, 5s));
    QCOMPARE(hasBar.value_or(QVariant()).toBool(), !welcomeDialog);
    QVERIFY(!watchedStored());

    endVideo(player);
    QTRY_VERIFY(watchedStored());
    QCOMPARE(player->state(), State::Ended);
    QVERIFY(AppProvider::registry().of<VideoProvider>().isVideoEnded());
    // The flag is stored after the report has been answered, so the report is in by now.
    const QList<RecordedRequest> sent = reports();
    QCOMPARE(sent.size(), signedIn ? 1 : 0);
    if (signedIn) {
        QCOMPARE(sent.first().method, u"POST"_s);
        QCOMPARE(sent.first().path, BackendStub::apiFolder() + u"/video_disable"_s);
        QCOMPARE(sent.first().fieldNames(), (QStringList { u"auth_token"_s, u"student_id"_s, u"welcome_video"_s }));
        QCOMPARE(sent.first().value(u"auth_token"_s), kToken);
        QCOMPARE(sent.first().value(u"student_id"_s), kStudentId);
        QCOMPARE(sent.first().value(u"welcome_video"_s), u"true"_s);
    }
    // The end does not close the view.
    QVERIFY(screen.window->findChild<IntroVideoDialog*>() == view);
    QVERIFY(view->isVisible());

    // Played again to its end, or closed now: nothing more is sent.
    player->play();
    QTRY_COMPARE(player->state(), State::Playing);
    endVideo(player);
    QTRY_COMPARE(player->state(), State::Ended);
    if (welcomeDialog) {
        platform::DialogOverlay* overlay = platform::DialogOverlay::of(view);
        QTest::mouseClick(view->findChild<QAbstractButton*>(u"introVideoClose"_s), Qt::LeftButton);
        QVERIFY(overlay->isDismissed());
    }
    QTest::qWait(300);
    QCOMPARE(reports().size(), signedIn ? 1 : 0);
}

void TstWelcomeVideo::closeBeforeTheEndClosesAtOnce_data()
{
    QTest::addColumn<StubAnswer>("answer");
    QTest::addColumn<bool>("networkDown");
    // As long as a bad network would keep it, for this test.
    QTest::newRow("slow backend") << delayed(StubAnswer::json(QJsonObject { { u"status"_s, 200 } }), 1500) << false;
    QTest::newRow("failing backend") << StubAnswer::raw("<h1>Server error</h1>", 500, "text/html") << false;
    QTest::newRow("connection refused") << StubAnswer() << true;
}

void TstWelcomeVideo::closeBeforeTheEndClosesAtOnce()
{
    QFETCH(StubAnswer, answer);
    QFETCH(bool, networkDown);
    // The provider's client takes the address when the view first looks it up.
    std::optional<ScopedEnv> deadBase;
    if (networkDown)
        deadBase.emplace("VELMORA_BASE_URL", "http://127.0.0.1:" + QByteArray::number(closedLocalPort()));
    m_stub.script(VideoProvider::videoDisablePath, QString(), answer);
    Screen screen(QSize(1280, 720));
    IntroVideoDialog* view = screen.openWelcome(kWelcomeLink);
    QVERIFY(view);
    platform::DialogOverlay* overlay = platform::DialogOverlay::of(view);
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(playerReady(view), kEngineWaitMs);

    // Neither the system's back nor Escape closes the dialog.
    QCOMPARE(QCoro::waitFor(screen.navigator->maybePop()), false);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!overlay->isDismissed());

    auto* close = view->findChild<QAbstractButton*>(u"introVideoClose"_s);
    QVERIFY(close && close->isVisible());
    // Laid over the player's top right corner.
    const QRect player = view->controller()->geometry();
    QCOMPARE(close->geometry().topRight(), player.topRight() + QPoint(-5, 5));
    QTest::mouseClick(close, Qt::LeftButton);
    // Closed at once, the report still under way.
    QVERIFY(overlay->isDismissed());
    QVERIFY(!watchedStored());
    QTRY_VERIFY(!screen.window->findChild<IntroVideoDialog*>());
    QTRY_VERIFY_WITH_TIMEOUT(watchedStored(), 10000);
    QCOMPARE(reports().size(), networkDown ? 0 : 1);
    if (!networkDown)
        QCOMPARE(reports().first().value(u"welcome_video"_s), u"true"_s);
    QVERIFY(AppProvider::registry().of<VideoProvider>().isVideoEnded());
}

void TstWelcomeVideo::linkWithoutIdClosesTheDialog()
{
    Screen screen(QSize(1280, 720));
    const QPointer<IntroVideoDialog> view = screen.openWelcome(u"https://video.example/welcome.mp4"_s);
    QVERIFY(view);
    // The dialog closes by itself, its overlay dismissed and then deleted with its route.
    const QPointer<platform::DialogOverlay> overlay = platform::DialogOverlay::of(view);
    QVERIFY(overlay);
    QTRY_VERIFY(!overlay || overlay->isDismissed());
    QVERIFY(!view || !view->controller());
    QVERIFY(!watchedStored());
    QVERIFY(reports().isEmpty());
}

void TstWelcomeVideo::galleryItemLeavesThePagesBackAlone()
{
    Screen screen(QSize(1280, 720));
    const QPointer<IntroVideoDialog> view = screen.openInPage(kWelcomeLink);
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(screen.navigator->depth(), 2);
    // The page that holds the player goes back as any page does.
    QCOMPARE(QCoro::waitFor(screen.navigator->maybePop()), true);
    QCOMPARE(screen.navigator->depth(), 1);
    QTRY_VERIFY(!view);
}

void TstWelcomeVideo::galleryItemWaitsOnceTheWelcomeVideoWasSeen_data()
{
    QTest::addColumn<bool>("watchedToTheEnd"); // in the dialog, before it was closed
    QTest::newRow("closed") << false;
    QTest::newRow("watched to the end, then closed") << true;
}

void TstWelcomeVideo::galleryItemWaitsOnceTheWelcomeVideoWasSeen()
{
    QFETCH(bool, watchedToTheEnd);
    const ScopedEnv link("VELMORA_WELCOME_VIDEO_URL", kWelcomeLink.toUtf8());
    // The home page's gallery item, and over it the welcome dialog that the dashboard opens.
    Screen screen(QSize(1280, 720));
    auto* column = new QVBoxLayout(screen.page);
    auto* item = new StaticVideoItem(screen.page);
    column->addWidget(item);
    column->addStretch(1);
    item->show();
    IntroVideoDialog::showWelcome(screen.page, kWelcomeLink);
    IntroVideoDialog* dialog = nullptr;
    for (IntroVideoDialog* view : screen.window->findChildren<IntroVideoDialog*>())
        if (view->showsCloseButton())
            dialog = view;
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(playerReady(item->video()) && playerReady(dialog), kEngineWaitMs);
    platform::YoutubePlayer* inPlace = item->video()->controller();
    const auto plays = [inPlace] { return fakeCounts(inPlace).value(u"playVideo"_s).toInt(); };
    // Its own start under the dialog is held at once.
    QTRY_VERIFY_WITH_TIMEOUT(plays() >= 1, kEngineWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(inPlace->state(), State::Paused, kEngineWaitMs);
    const int started = plays();

    if (watchedToTheEnd) {
        endVideo(dialog->controller());
        QTRY_VERIFY(watchedStored());
    }
    const QPointer<IntroVideoDialog> open(dialog);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"introVideoClose"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!open, kEngineWaitMs);
    QTRY_VERIFY(platform::ExposureWatch::isExposed(item->video()));
    QTRY_VERIFY(watchedStored());
    // The student has just seen the video: uncovered, the item waits for a click. (Each look at the
    // page goes there and back, so the first lets anything the uncovering sent arrive.)
    plays();
    QCOMPARE(plays(), started);
    QCOMPARE(inPlace->state(), State::Paused);

    // A click plays it, and that play goes on again after a dialog over it.
    inPlace->view()->runPageScript(u"document.getElementById('playBtn').click();"_s);
    QTRY_COMPARE_WITH_TIMEOUT(inPlace->state(), State::Playing, kEngineWaitMs);
    platform::showDialog(screen.page, [] { return new QLabel(u"dialog"_s); });
    QTRY_COMPARE_WITH_TIMEOUT(inPlace->state(), State::Paused, kEngineWaitMs);
    screen.navigator->pop();
    QTRY_COMPARE_WITH_TIMEOUT(inPlace->state(), State::Playing, kEngineWaitMs);
}

void TstWelcomeVideo::fullScreenPopupContinuesAndReturns()
{
    Screen screen(QSize(1280, 720));
    IntroVideoDialog* view = screen.openInPage(kWelcomeLink);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(playerReady(view), kEngineWaitMs);
    platform::YoutubePlayer* inlinePlayer = view->controller();
    QTRY_COMPARE_WITH_TIMEOUT(inlinePlayer->state(), State::Playing, kEngineWaitMs);
    moveVideoTo(inlinePlayer, 42);
    QTRY_COMPARE(inlinePlayer->position(), 42.0);

    // The component's own full-screen button.
    inlinePlayer->view()->runPageScript(u"document.getElementById('fullBtn').click();"_s);
    QTRY_VERIFY(screen.window->findChild<platform::YoutubePlayer*>(u"welcomeVideoPopupPlayer"_s));
    auto* popupPlayer = screen.window->findChild<platform::YoutubePlayer*>(u"welcomeVideoPopupPlayer"_s);
    QVERIFY(!inlinePlayer->isFullScreen());
    QTRY_COMPARE(inlinePlayer->state(), State::Paused);
    QCOMPARE(popupPlayer->flags(), IntroVideoDialog::popupFlags());
    QCOMPARE(popupPlayer->videoId(), kVideoId);
    QWidget* popup = popupPlayer->parentWidget();
    // A square inside the window, in its middle.
    QCOMPARE(popup->width(), popup->height());
    QVERIFY(screen.window->rect().contains(QRect(popup->mapTo(screen.window.get(), QPoint()), popup->size())));
    QVERIFY(
        qAbs(popup->mapTo(screen.window.get(), popup->rect().center()).y() - screen.window->rect().center().y()) <= 1);

    // It goes on from where the inline player was, with captions in English.
    QTRY_VERIFY_WITH_TIMEOUT(popupPlayer->isReady(), kEngineWaitMs);
    QTRY_COMPARE(popupPlayer->state(), State::Playing);
    QTRY_COMPARE(lastSeek(popupPlayer), 42.0);
    const QJsonObject popupVars = fakeCounts(popupPlayer).value(u"playerVars"_s).toObject();
    QCOMPARE(popupVars.value(u"cc_load_policy"_s).toInt(), 1);
    QCOMPARE(popupVars.value(u"cc_lang_pref"_s).toString(), u"en"_s);
    QCOMPARE(popupVars.value(u"mute"_s).toInt(), 0);
    QCOMPARE(fakeCounts(inlinePlayer).value(u"playerVars"_s).toObject().value(u"cc_load_policy"_s).toInt(), 0);

    // Closing the popup resumes the inline player.
    const int playsBefore = fakeCounts(inlinePlayer).value(u"playVideo"_s).toInt();
    QTest::mouseClick(popup->findChild<QAbstractButton*>(u"welcomeVideoPopupClose"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen.window->findChild<platform::YoutubePlayer*>(u"welcomeVideoPopupPlayer"_s));
    QTRY_COMPARE(inlinePlayer->state(), State::Playing);
    QVERIFY(fakeCounts(inlinePlayer).value(u"playVideo"_s).toInt() > playsBefore);
    // The popup's full screen does not count as the end.
    QVERIFY(!view->isEndHandled());
    QVERIFY(reports().isEmpty());
}

void TstWelcomeVideo::welcomeDialogFitsTheWindow_data()
{
    QTest::addColumn<QSize>("opened");
    QTest::addColumn<QSize>("resized");
    QTest::newRow("wide and low, then common") << QSize(1920, 620) << QSize(1280, 720);
    QTest::newRow("common, then wide and low") << QSize(1280, 720) << QSize(1920, 620);
    QTest::newRow("smallest, then largest") << QSize(800, 620) << QSize(1920, 1200);
}

void TstWelcomeVideo::welcomeDialogFitsTheWindow()
{
    QFETCH(QSize, opened);
    QFETCH(QSize, resized);
    Screen screen(opened);
    IntroVideoDialog* view = screen.openWelcome(kWelcomeLink);
    QVERIFY(view);
    // 90 % of the window's width at 16:7, unless the box would then reach below the window: then
    // as wide as the window's height allows. It follows the window. Empty when it does, else where
    // it is.
    const auto check = [&screen, view](QSize window) {
        const QRect box(view->mapTo(screen.window.get(), QPoint()), view->size());
        // The dialog keeps 8 from the window's edges.
        const int room = window.height() - 2 * 8;
        const int wanted = window.width() * 9 / 10;
        const bool fits = wanted * 7 / 16 <= room;
        const bool right = QRect(QPoint(), window).contains(box) && qAbs(box.height() - box.width() * 7 / 16) <= 1
            && (fits ? qAbs(box.width() - wanted) <= 1 : box.height() >= room - 2);
        if (right)
            return QString();
        return u"%1x%2 at %3,%4 in %5x%6"_s.arg(box.width())
            .arg(box.height())
            .arg(box.x())
            .arg(box.y())
            .arg(window.width())
            .arg(window.height());
    };
    QTRY_COMPARE(check(opened), QString());
    screen.window->resize(resized);
    screen.navigator->setGeometry(QRect(QPoint(), resized));
    QTRY_COMPARE(check(resized), QString());
}

void TstWelcomeVideo::screenshots()
{
    for (const QSize size : { QSize(1280, 720), QSize(800, 620) }) {
        Screen screen(size);
        IntroVideoDialog* view = screen.openWelcome(kWelcomeLink);
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(playerReady(view), kEngineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(view->controller()->state(), State::Playing, kEngineWaitMs);
        // 90 % of the window's width, 16:7; the 16:9 player centred in it.
        QCOMPARE(view->width(), size.width() * 9 / 10);
        QCOMPARE(view->height(), view->width() * 7 / 16);
        const QRect player = view->controller()->geometry();
        QCOMPARE(player.height(), view->height());
        QVERIFY(qAbs(player.width() - view->height() * 16 / 9) <= 1);
        QVERIFY(qAbs(player.center().x() - view->rect().center().x()) <= 1);
        // Let the engine paint the stand-in's frame.
        QTest::qWait(500);
        const QString name = u"welcome_video_%1x%2"_s.arg(size.width()).arg(size.height());
        QVERIFY(screen::saveScreenshot(*view, name));
        QVERIFY(colourCount(screen::windowImage(*view)) > 40);
        QTest::mouseClick(view->findChild<QAbstractButton*>(u"introVideoClose"_s), Qt::LeftButton);
        QTRY_VERIFY(watchedStored());
        prefs().remove(QStringList { PreferenceKeys::isWatched });
    }

    // With controls, paused (so that they stay), and its full-screen popup.
    Screen screen(QSize(1280, 720));
    IntroVideoDialog* view = screen.openInPage(kWelcomeLink);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(playerReady(view), kEngineWaitMs);
    platform::YoutubePlayer* player = view->controller();
    QTRY_COMPARE_WITH_TIMEOUT(player->state(), State::Playing, kEngineWaitMs);
    moveVideoTo(player, 42);
    player->pause();
    QTRY_COMPARE(player->state(), State::Paused);
    QTest::qWait(500);
    QVERIFY(screen::saveScreenshot(*view, u"welcome_video_controls_1280x720"_s));
    player->view()->runPageScript(u"document.getElementById('fullBtn').click();"_s);
    QTRY_VERIFY(screen.window->findChild<platform::YoutubePlayer*>(u"welcomeVideoPopupPlayer"_s));
    auto* popupPlayer = screen.window->findChild<platform::YoutubePlayer*>(u"welcomeVideoPopupPlayer"_s);
    QTRY_COMPARE_WITH_TIMEOUT(popupPlayer->state(), State::Playing, kEngineWaitMs);
    QTest::qWait(500);
    QVERIFY(screen::saveScreenshot(*popupPlayer, u"welcome_video_fullscreen_1280x720"_s));
}

QTEST_MAIN(TstWelcomeVideo)
#include "tst_welcome_video.moc"
