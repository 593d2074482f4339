#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "backend_stub.h"
#include "scoped_env.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/video_player.h"
#include "platform/modules/web_view.h"
#include "platform/widgets/network_image.h"
#include "presentation/screens/dashboard/pages/home/popups/native_preload.h"
#include "presentation/screens/dashboard/pages/home/popups/native_video_player.h"
#include "presentation/screens/dashboard/pages/home/popups/popup_preloader.h"
#include "presentation/screens/dashboard/pages/home/popups/video_poster.h"
#include "presentation/screens/dashboard/pages/home/popups/video_fallback.h"
#include "screen_capture.h"

using namespace Qt::StringLiterals;

namespace {

bool mapped(const QByteArray& library)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

QString clipPath()
{
    return qEnvironmentVariable("VELMORA_TEST_OUT") + u"/clip.mp4"_s;
}

// The test pattern's picture has many colours; a black or blank frame has one or two.
int colours(const QImage& image, const QRect& area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

bool isBlack(const QColor& c)
{
    return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

std::unique_ptr<platform::VideoPlayer> newPlayer()
{
    platform::VideoPlayerFactory* factory = platform::ModuleLoader::videoPlayerFactory();
    if (!factory)
        return nullptr;
    return std::unique_ptr<platform::VideoPlayer>(factory->createPlayer({ .audio = false }, nullptr));
}

QWidget* child(QWidget* root, const char* name)
{
    return root->findChild<QWidget*>(QString::fromLatin1(name));
}

void hover(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
        widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

}

class TstNativePlayer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // The platform player.
    void pausedOpenDrawsFirstFrameWithoutView();
    void unplayableAddressesReportAnError_data();
    void unplayableAddressesReportAnError();
    void propertiesFollowPlayback();
    void viewFitsPictureOnBlackAndSurvivesMove();
    void pictureCoversWebViewInSameWindow();
    void controlsDrivePlayerAndFade();
    void fullScreenAndBack();
    void deletingPlayersWhilePlaying();

    // The popups' media.
    void preparedClipIsUsedByPlayer();
    void preparedClipSeekBarFollowsAndSeeks();
    void brokenFileShowsFallbackSilently();
    void clipWithoutPictureWithinWaitStillStarts();
    void clearDisposesOnlyUnheldMedia();
    void posterLayers();
    void screenshots_data();
    void screenshots();

private:
    BackendStub m_stub;
};

void TstNativePlayer::initTestCase()
{
    // Nothing of the media engine is in the process before a video is prepared.
    QVERIFY(!mapped("libmpv"));
    QVERIFY(!platform::ModuleLoader::isMediaLoaded());
    QVERIFY(QFile::exists(clipPath()));
    platform::ModuleLoader::setModuleDirectory(qEnvironmentVariable("VELMORA_BUILD_DIR") + u"/data/modules"_s);
    QVERIFY(m_stub.listenLocal());
    m_stub.serveFile(u"/media/clip.mp4"_s, clipPath(), "video/mp4");
    m_stub.serveBytes(u"/media/broken.mp4"_s, QByteArray(4096, 'x'), "video/mp4");
    QImage poster(64, 36, QImage::Format_RGB32);
    poster.fill(QColor(200, 40, 40));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        poster.save(&buffer, "PNG");
    }
    m_stub.serveBytes(u"/images/poster.png"_s, png, "image/png");
}

void TstNativePlayer::cleanup()
{
    PopupPreloader::clear();
}

void TstNativePlayer::pausedOpenDrawsFirstFrameWithoutView()
{
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY2(player, qPrintable(platform::ModuleLoader::lastError()));
    QVERIFY(mapped("libmpv"));
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    QSignalSpy loaded(player.get(), &platform::VideoPlayer::fileLoaded);
    QVERIFY(!player->hasFirstFrame());
    player->open(m_stub.origin() + u"/media/clip.mp4"_s, platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));
    // A drawn picture, not only a loaded file, and no view anywhere.
    QVERIFY(player->hasFirstFrame());
    const QImage frame = player->currentFrame();
    QCOMPARE(frame.size(), QSize(320, 240));
    QVERIFY(colours(frame, frame.rect()) > 16);
    // A true RGB32 picture: Qt copies the fourth byte as it stands into what it draws on, where
    // it is alpha once the window is composed from textures (a web view in it).
    int notOpaque = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            notOpaque += qAlpha(row[x]) != 255;
    }
    QCOMPARE(notOpaque, 0);
    QVERIFY(player->isPaused());
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(first.count(), 1);
    // Paused means paused: the clock stays at the start.
    QVERIFY(player->position() < 0.1);
}

void TstNativePlayer::unplayableAddressesReportAnError_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("garbage file") << u"/media/broken.mp4"_s;
    QTest::newRow("missing file") << u"file:///nonexistent/clip.mp4"_s;
    QTest::newRow("not found") << u"/media/none.mp4"_s;
}

void TstNativePlayer::unplayableAddressesReportAnError()
{
    QFETCH(QString, address);
    if (address.startsWith(u'/'))
        address.prepend(m_stub.origin());
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    QSignalSpy errors(player.get(), &platform::VideoPlayer::errorOccurred);
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(address, platform::VideoPlayer::Start::Paused);
    QVERIFY(errors.wait(15000));
    QVERIFY(!errors.first().first().toString().trimmed().isEmpty());
    QCOMPARE(first.count(), 0);
    QVERIFY(!player->hasFirstFrame());
}

void TstNativePlayer::propertiesFollowPlayback()
{
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    QSignalSpy durations(player.get(), &platform::VideoPlayer::durationChanged);
    QSignalSpy volumes(player.get(), &platform::VideoPlayer::volumeChanged);
    QSignalSpy mutes(player.get(), &platform::VideoPlayer::mutedChanged);
    QSignalSpy ended(player.get(), &platform::VideoPlayer::endOfFile);
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(clipPath(), platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));
    QTRY_VERIFY(qAbs(player->duration() - 2.0) < 0.2);
    QVERIFY(!durations.isEmpty());

    player->seek(1.5);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 1.4, 10000);
    QVERIFY(player->isPaused());

    player->setVolume(40);
    QTRY_COMPARE(player->volume(), 40);
    QCOMPARE(volumes.last().first().toInt(), 40);
    player->setMuted(true);
    QTRY_VERIFY(player->isMuted());
    QCOMPARE(mutes.last().first().toBool(), true);

    player->play();
    QTRY_VERIFY(!player->isPaused());
    QVERIFY(ended.wait(10000));
    // The last picture stays, and playing again starts from the beginning.
    QVERIFY(player->hasFirstFrame());
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() < 1.0, 10000);
}

void TstNativePlayer::viewFitsPictureOnBlackAndSurvivesMove()
{
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(clipPath(), platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));

    // Made hidden in one window, shown in another: the paused picture is there without a new frame.
    QWidget hidden;
    QWidget* view = player->createVideoView(&hidden);
    QVERIFY(view);
    QWidget window;
    window.resize(640, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QCOMPARE(player->createVideoView(&window), view);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(view->size(), QSize(640, 360));

    const QImage shot = screen::widgetImage(*view);
    // 4:3 inside 16:9: black bars left and right, the picture in the middle.
    QVERIFY(isBlack(shot.pixelColor(10, 180)));
    QVERIFY(isBlack(shot.pixelColor(630, 180)));
    QVERIFY(colours(shot, QRect(120, 20, 400, 260)) > 16);
    QVERIFY(!isBlack(shot.pixelColor(320, 100)));
}

void TstNativePlayer::pictureCoversWebViewInSameWindow()
{
    // Once a web view is in a window, the window is composed from textures: the engine's picture
    // first, the widgets' backing store blended over it by its alpha. The video over the page
    // must show as the video on screen, not the page added into it.
    platform::WebViewFactory* webViews = platform::ModuleLoader::webViewFactory();
    QVERIFY2(webViews, qPrintable(platform::ModuleLoader::lastError()));
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(clipPath(), platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));

    QWidget window;
    window.resize(640, 360);
    platform::WebView* page = webViews->createWebView(&window, platform::WebEnvironment::Popup);
    page->setGeometry(window.rect());
    QSignalSpy loaded(page, &platform::WebView::loadFinished);
    page->setHtml(u"<html><body style=\"margin:0; background:#ff0000\"></body></html>"_s, QUrl(u"http://127.0.0.1/"_s));
    // The clip's own size, so that the picture fills the view.
    QWidget* view = player->createVideoView(&window);
    view->setGeometry(0, 0, 320, 240);
    view->raise();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(loaded.count() > 0 || loaded.wait(20000));
    // What the X server shows of the window, composed: the page is on screen beside the video
    // before the video is judged, in the same picture (a second one could be of another frame).
    const QImage shot = screen::waitForImage(
        window, [](const QImage& image) { return image.pixelColor(500, 300) == QColor(255, 0, 0); }, 20000);
    QCOMPARE(shot.pixelColor(500, 300), QColor(255, 0, 0));

    const QImage own = view->grab().toImage();
    QStringList wrong;
    // Above the control bar, which may still be fading in.
    for (int y = 10; y < 180; y += 20)
        for (int x = 10; x < 320; x += 20) {
            const QColor a = own.pixelColor(x, y);
            const QColor b = shot.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) > 24 || qAbs(a.green() - b.green()) > 24 || qAbs(a.blue() - b.blue()) > 24)
                wrong << u"(%1,%2) %3 shown as %4"_s.arg(x).arg(y).arg(a.name(), b.name());
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 6).join(u"; "_s)));
}

void TstNativePlayer::controlsDrivePlayerAndFade()
{
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(qEnvironmentVariable("VELMORA_TEST_OUT") + u"/long_clip.mp4"_s, platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));
    QWidget window;
    window.resize(640, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = player->createVideoView(&window);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget* controls = child(view, "videoControls");
    QVERIFY(controls && controls->isVisible());
    QTRY_VERIFY(qAbs(player->duration() - 8.0) < 0.2);
    QTRY_VERIFY(child(view, "videoTime")->property("text").toString().endsWith(u"/ 0:08"_s));

    QTest::mouseClick(child(view, "videoMute"), Qt::LeftButton);
    QTRY_VERIFY(player->isMuted());
    QTest::mouseClick(child(view, "videoMute"), Qt::LeftButton);
    QTRY_VERIFY(!player->isMuted());

    QTest::mouseClick(child(view, "videoPlayPause"), Qt::LeftButton);
    QTRY_VERIFY(!player->isPaused());
    // Playing with the mouse resting off the bar: the bar fades out; a move brings it back.
    QWidget* screen = child(view, "videoScreen");
    QTest::mouseMove(screen, QPoint(screen->width() / 2, 40));
    QTRY_VERIFY_WITH_TIMEOUT(!controls->isVisible(), 8000);
    hover(screen);
    QVERIFY(controls->isVisible());
    QTest::mouseClick(child(view, "videoPlayPause"), Qt::LeftButton);
    QTRY_VERIFY(player->isPaused());
}

void TstNativePlayer::fullScreenAndBack()
{
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QVERIFY(player);
    player->open(clipPath(), platform::VideoPlayer::Start::Paused);
    QWidget window;
    window.resize(480, 270);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = player->createVideoView(&window);
    layout->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* screen = child(view, "videoScreen");
    QVERIFY(screen);

    QTest::mouseClick(child(view, "videoFullScreen"), Qt::LeftButton);
    QTRY_VERIFY(screen->isWindow() && screen->isFullScreen());
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_VERIFY(!screen->isWindow());
    QCOMPARE(screen->parentWidget(), view);
    QTRY_COMPARE(screen->geometry(), view->rect());
    // The view never left its place in the window's layout.
    QCOMPARE(layout->indexOf(view), 0);

    // Closing the full-screen window (as a window manager does) brings the picture back too.
    QTest::keyClick(screen, Qt::Key_F);
    QTRY_VERIFY(screen->isWindow());
    QVERIFY(!screen->close());
    QTRY_VERIFY(!screen->isWindow());
    QVERIFY(screen->isVisible());
}

void TstNativePlayer::deletingPlayersWhilePlaying()
{
    // Players going while they play (and while one is still opening) neither crash nor keep
    // the next ones from working.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<platform::VideoPlayer> player = newPlayer();
        QVERIFY(player);
        QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
        player->open(clipPath(), platform::VideoPlayer::Start::Playing);
        if (i > 0)
            QVERIFY(first.wait(15000));
    }
    std::unique_ptr<platform::VideoPlayer> player = newPlayer();
    QSignalSpy first(player.get(), &platform::VideoPlayer::firstFrameRendered);
    player->open(clipPath(), platform::VideoPlayer::Start::Paused);
    QVERIFY(first.wait(15000));
}

void TstNativePlayer::preparedClipIsUsedByPlayer()
{
    const QString url = m_stub.origin() + u"/media/clip.mp4"_s;
    std::shared_ptr<NativePreload> prepared = PopupPreloader::nativeFor(url);
    QCOMPARE(PopupPreloader::nativeFor(url), prepared);
    QTRY_VERIFY_WITH_TIMEOUT(prepared->isReady(), 15000);
    // The first picture is there before any view is on screen.
    QVERIFY(prepared->firstFrame());
    QVERIFY(!prepared->error());
    QVERIFY(prepared->player()->isPaused());

    int readyCalls = 0;
    QWidget window;
    window.resize(640, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* native = new NativeVideoPlayer(url, u" "_s + url, [&readyCalls] { ++readyCalls; });
    layout->addWidget(native);
    QCOMPARE(native->media(), prepared);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(native->isReady());
    QVERIFY(!native->isFailed());
    QTRY_VERIFY(!prepared->player()->isPaused());
    // Shown at once: the first grab already has the picture.
    QVERIFY(colours(screen::widgetImage(*native), QRect(200, 40, 240, 240)) > 16);
    native->markReady();
    QCOMPARE(readyCalls, 1);

    // Closing disposes the media and empties the cache; showing again opens the clip anew.
    QPointer<platform::VideoPlayer> oldPlayer = prepared->player();
    delete native;
    QVERIFY(PopupPreloader::native().isEmpty());
    QVERIFY(prepared->isDisposed());
    QTRY_VERIFY(!oldPlayer);
    auto* again = new NativeVideoPlayer(url, url, {});
    layout->addWidget(again);
    QVERIFY(again->media() != prepared);
    QTRY_VERIFY_WITH_TIMEOUT(again->isReady(), 15000);
    QVERIFY(again->media()->firstFrame());
    delete again;
    QVERIFY(PopupPreloader::native().isEmpty());
}

void TstNativePlayer::preparedClipSeekBarFollowsAndSeeks()
{
    // Opened ahead: its length and first picture are there before any view is made.
    const QString url = qEnvironmentVariable("VELMORA_TEST_OUT") + u"/long_clip.mp4"_s;
    std::shared_ptr<NativePreload> prepared = PopupPreloader::nativeFor(url);
    QTRY_VERIFY_WITH_TIMEOUT(prepared->isReady(), 15000);
    platform::VideoPlayer* player = prepared->player();
    QTRY_VERIFY(qAbs(player->duration() - 8.0) < 0.2);

    QWidget window;
    window.resize(640, 360);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* native = new NativeVideoPlayer(url, url, {});
    layout->addWidget(native);
    auto* seek = native->findChild<QSlider*>(u"videoSeek"_s);
    QVERIFY(seek);
    // The bar spans the clip from the start, not from a length that came before the view.
    QCOMPARE(seek->minimum(), 0);
    QVERIFY2(qAbs(seek->maximum() - int(player->duration() * 1000)) <= 1, qPrintable(QString::number(seek->maximum())));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(native->isReady());
    QTRY_VERIFY(!player->isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0.2, 10000);
    // The knob follows the clip.
    QTRY_VERIFY(seek->value() > 0);
    player->pause();
    QTRY_VERIFY(player->isPaused());

    // A click three quarters along the bar goes there.
    hover(child(native, "videoScreen"));
    QTRY_VERIFY(child(native, "videoControls")->isVisible());
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(seek->width() * 3 / 4, seek->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(player->position() - 6.0) < 0.8, 10000);
    QVERIFY2(qAbs(seek->value() - 6000) < 800, qPrintable(QString::number(seek->value())));
    QVERIFY(player->isPaused());
}

void TstNativePlayer::brokenFileShowsFallbackSilently()
{
    const QString url = m_stub.origin() + u"/media/broken.mp4"_s;
    int readyCalls = 0;
    NativeVideoPlayer native(url, url, [&readyCalls] { ++readyCalls; });
    native.resize(480, 270);
    native.show();
    QVERIFY(QTest::qWaitForWindowExposed(&native));
    QTRY_VERIFY_WITH_TIMEOUT(native.isReady(), 15000);
    QVERIFY(native.isFailed());
    QCOMPARE(readyCalls, 1);
    QVERIFY(native.media()->error());
    QVERIFY(!native.media()->firstFrame());
    auto* fallback = native.findChild<VideoFallback*>();
    QVERIFY(fallback);
    QTRY_VERIFY(fallback->isVisible());
    QCOMPARE(fallback->message(), u"This video could not be played here."_s);
    QCOMPARE(fallback->link(), url);
    // Nothing plays behind the panel.
    QVERIFY(native.media()->player());
    QVERIFY(native.media()->player()->isPaused());
}

void TstNativePlayer::clipWithoutPictureWithinWaitStillStarts()
{
    // An answer that comes after the wait: neither a picture nor an error in time.
    m_stub.serve(u"/media/slow.mp4"_s, delayed(StubAnswer::raw(QByteArray(), 200, "video/mp4"), 30000));
    const ScopedEnv wait("VELMORA_POPUP_VIDEO_WAIT_MS", "300");
    const QString url = m_stub.origin() + u"/media/slow.mp4"_s;
    int readyCalls = 0;
    NativeVideoPlayer native(url, url, [&readyCalls] { ++readyCalls; });
    QTRY_VERIFY_WITH_TIMEOUT(native.isReady(), 5000);
    QVERIFY(!native.isFailed());
    QVERIFY(!native.media()->firstFrame());
    QCOMPARE(readyCalls, 1);
    QTRY_VERIFY(!native.media()->player()->isPaused());
}

void TstNativePlayer::clearDisposesOnlyUnheldMedia()
{
    const QString shown = clipPath();
    const QString prepared = m_stub.origin() + u"/media/clip.mp4"_s;
    std::shared_ptr<NativePreload> unheld = PopupPreloader::nativeFor(prepared);
    auto native = std::make_unique<NativeVideoPlayer>(shown, shown, std::function<void()>());
    QCOMPARE(PopupPreloader::native().size(), 2);

    PopupPreloader::clear();
    QVERIFY(PopupPreloader::native().isEmpty());
    QVERIFY(unheld->isDisposed());
    QVERIFY(unheld->isReady());
    // The player on screen keeps its media until it goes.
    QVERIFY(!native->media()->isDisposed());
    std::shared_ptr<NativePreload> held = native->media();
    native.reset();
    QVERIFY(held->isDisposed());
    // A new session starts from nothing.
    QVERIFY(PopupPreloader::nativeFor(prepared) != unheld);
}

void TstNativePlayer::posterLayers()
{
    VideoPoster poster(std::nullopt);
    poster.resize(400, 225);
    poster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&poster));
    QImage shot = poster.grab().toImage();
    // The gradient under a 20 % black veil: #204184 at the top left, #0F1F42 at the bottom right.
    const QColor topLeft = shot.pixelColor(1, 1);
    const QColor bottomRight = shot.pixelColor(398, 223);
    QVERIFY2(qAbs(topLeft.blue() - int(0x84 * 0.8)) <= 4, qPrintable(topLeft.name()));
    QVERIFY2(qAbs(bottomRight.blue() - int(0x42 * 0.8)) <= 4, qPrintable(bottomRight.name()));
    auto* spinner = poster.findChild<QWidget*>(u"videoPosterSpinner"_s);
    QVERIFY(spinner && spinner->isVisible());
    QCOMPARE(spinner->size(), QSize(34, 34));
    QCOMPARE(spinner->geometry(), QRect((400 - 34) / 2, (225 - 34) / 2, 34, 34));

    // A picture covers the gradient once it has loaded and faded in.
    poster.setPoster(m_stub.origin() + u"/images/poster.png"_s);
    QTRY_COMPARE(poster.image()->state(), platform::NetworkImage::State::Loaded);
    QTRY_VERIFY(qAbs(poster.grab().toImage().pixelColor(20, 20).red() - int(200 * 0.8)) <= 4);
}

void TstNativePlayer::screenshots_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x620") << QSize(800, 620);
}

void TstNativePlayer::screenshots()
{
    QFETCH(QSize, size);
    const QString url = clipPath();
    QWidget window;
    window.resize(size);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* native = new NativeVideoPlayer(url, url, {});
    layout->addWidget(native);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(native->isReady(), 15000);
    platform::VideoPlayer* player = native->media()->player();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0.5, 10000);
    hover(child(native, "videoScreen"));
    QWidget* controls = child(native, "videoControls");
    QTRY_VERIFY(controls->isVisible());
    const QImage shot = screen::windowImage(window);
    QVERIFY(screen::saveScreenshot(*native, u"native_player_%1x%2"_s.arg(size.width()).arg(size.height())));
    QVERIFY(colours(shot, shot.rect()) > 16);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TstNativePlayer t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_native_player.moc"
