/*
 * Checks how NetworkImage widgets and the shared ImageLoader fetch, cache, draw and give up on
 * pictures, using a local HTTP stub as the server. Before a test runs, init() empties the loader's
 * caches and starts a stub with prepared answers; the test then sets an address on a widget, or
 * awaits the loader, and looks at states, pixels and caches. The stub's recorded requests tell a
 * cached or shared load from a new one. Answers need a running event loop, so a QCOMPARE straight
 * after setUrl() tests what happens within the call, while QTRY_COMPARE runs the loop and tests
 * what comes later.
 */
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include "backend_stub.h"
#include "platform/widgets/image_loader.h"
#include "platform/widgets/network_image.h"
#include "screenshot.h"

using namespace Qt::StringLiterals;
using platform::ImageLoader;
using platform::NetworkImage;

namespace {

QImage picture(QSize size)
{
    // The new image's pixels are uninitialised; the gradient fill below covers the whole
    // rectangle, so equal sizes give equal pictures.
    QImage image(size, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(u"#1565c0"_s));
    g.setColorAt(1, QColor(u"#2e7d32"_s));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(u"#ffca28"_s));
    p.setPen(Qt::NoPen);
    // Placed by fractions so it scales with the picture: at 80x40 the ellipse spans x 24 to 56 and
    // y 10 to 30.
    p.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.25, size.width() * 0.4, size.height() * 0.5));
    return image;
}

// Tests encode the same image again and compare the bytes with what the loader cached, so the
// encoding must give the same result for equal images.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QIcon personIcon(const QColor& color)
{
    QPixmap pm(64, 64);
    // The background stays transparent so that the colour a placeholder is given can show around
    // the figure.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(20, 6, 24, 24));
    p.drawRoundedRect(QRectF(8, 34, 48, 28), 14, 14);
    return QIcon(pm);
}

QIcon errorIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(u"#9e9e9e"_s), 6));
    p.drawEllipse(QRectF(5, 5, 54, 54));
    p.drawLine(QPointF(20, 20), QPointF(44, 44));
    p.drawLine(QPointF(44, 20), QPointF(20, 44));
    return QIcon(pm);
}

// The location may be a bare path, as in the calls here, so the client has to resolve it against
// the address it asked for.
StubAnswer redirectTo(const QByteArray& location)
{
    StubAnswer a = StubAnswer::raw("moved", 302, "text/plain");
    a.headers.append({ "Location", location });
    return a;
}

}

class TstNetworkImage final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one, so rows do not see each other's requests or cached pictures.
    void init();
    void states_data();
    void states();
    void showsLoadingThenPicture();
    void secondLoadComesFromTheCache();
    void oneRequestForImagesLoadingAtOnce();
    void precacheFillsTheCache();
    void clearingTheCacheDuringALoadKeepsNothing();
    void laterAddressWins();
    void pictureThatDoesNotDecodeFails_data();
    void pictureThatDoesNotDecodeFails();
    void drawnAgainAtANewSize();
    void screenshot();

private:
    QUrl url(const QString& path) const { return QUrl(m_stub->origin() + path); }
    int requestsTo(const QString& path) const
    {
        // Counts exact path matches, so the request for a redirect and the one for its target are
        // counted apart.
        int n = 0;
        for (const RecordedRequest& r : m_stub->requests())
            n += r.path == path;
        return n;
    }

    // Replaced by init() for every test. url() and requestsTo() dereference it, so neither may be
    // called once a test has reset it.
    std::unique_ptr<BackendStub> m_stub;
    QImage m_picture = picture(QSize(80, 40));
};

void TstNetworkImage::init()
{
    // The loader is a single instance that outlives each test; a picture left in memory or on disk
    // could make a later test load without a request.
    ImageLoader::instance().clearCache();
    // The assignment destroys the previous test's stub along with its recorded requests, so the
    // counts start from zero.
    m_stub = std::make_unique<BackendStub>();
    QVERIFY(m_stub->listenLocal() != 0);
    m_stub->serveBytes(u"/img/a.png"_s, png(m_picture), "image/png");
    m_stub->serveHtml(u"/img/page.html"_s, u"<html><body>Sign in first</body></html>"_s);
    m_stub->serveBytes(u"/img/garbage.png"_s, "this is not a png", "image/png");
    m_stub->setPathHandler(u"/img/redirect"_s, [](const RecordedRequest&) { return redirectTo("/img/a.png"); });
    m_stub->setPathHandler(u"/img/loop"_s, [](const RecordedRequest&) { return redirectTo("/img/loop"); });
    m_stub->setPathHandler(u"/img/slow.png"_s, [this](const RecordedRequest&) {
        StubAnswer a = StubAnswer::raw(png(m_picture), 200, "image/png");
        // Long enough for a test to look at the loading state or start a second load first.
        // laterAddressWins() waits 400 ms and relies on this being shorter.
        a.delayMs = 300;
        return a;
    });
    m_stub->setPathHandler(u"/img/other.png"_s,
        [](const RecordedRequest&) { return StubAnswer::raw(png(picture(QSize(10, 10))), 200, "image/png"); });
}

void TstNetworkImage::states_data()
{
    QTest::addColumn<QString>("address"); // a path on the stub, or a whole address
    QTest::addColumn<NetworkImage::State>("state");
    QTest::addColumn<int>("requests"); // requests that reached the stub
    QTest::newRow("png") << u"/img/a.png"_s << NetworkImage::State::Loaded << 1;
    // Both the redirect and the picture it leads to reach the stub, which makes two requests.
    QTest::newRow("redirect to the png") << u"/img/redirect"_s << NetworkImage::State::Loaded << 2;
    QTest::newRow("text/html page") << u"/img/page.html"_s << NetworkImage::State::Failed << 1;
    QTest::newRow("404") << u"/img/missing.png"_s << NetworkImage::State::Failed << 1;
    QTest::newRow("body is not a picture") << u"/img/garbage.png"_s << NetworkImage::State::Failed << 1;
    // The first request and five followed redirects make six; the redirect in the sixth answer is
    // not followed.
    QTest::newRow("redirect loop") << u"/img/loop"_s << NetworkImage::State::Failed << 6; // 5 hops allowed
    QTest::newRow("empty address") << u""_s << NetworkImage::State::Failed << 0;
    QTest::newRow("not http") << u"ftp://127.0.0.1/a.png"_s << NetworkImage::State::Failed << 0;
    QTest::newRow("invalid") << u"http://"_s << NetworkImage::State::Failed << 0;
}

void TstNetworkImage::states()
{
    QFETCH(QString, address);
    QFETCH(NetworkImage::State, state);
    QFETCH(int, requests);
    // Rows expecting no request are also the ones that must fail inside setUrl() itself.
    const bool immediate = requests == 0;
    // A leading slash marks a path on the stub. Other addresses, the empty one included, go to the
    // widget unchanged.
    const QUrl target = address.startsWith(u'/') ? url(address) : QUrl(address);

    NetworkImage image;
    image.resize(60, 60);
    auto* loading = new QLabel(u"loading"_s);
    auto* failed = new QLabel(u"failed"_s);
    image.setLoadingPlaceholder(loading);
    image.setErrorPlaceholder(failed);
    image.show();
    // Attached before setUrl(), because an address refused at once emits its signal during that
    // call and a later spy would miss it.
    QSignalSpy failures(&image, &NetworkImage::failed);
    image.setUrl(target);
    if (immediate) {
        QCOMPARE(image.state(), NetworkImage::State::Failed); // without waiting for anything
    } else {
        // The event loop has not run since setUrl(), so even a quick answer cannot have been
        // handled yet.
        QCOMPARE(image.state(), NetworkImage::State::Loading);
        QVERIFY(loading->isVisible());
    }
    QTRY_COMPARE(image.state(), state);

    // Counted over all paths once the state has settled, so an unexpected extra request to another
    // path is noticed too.
    QCOMPARE(m_stub->requests().size(), requests);
    QCOMPARE(loading->isVisible(), false);
    QCOMPARE(failed->isVisible(), state == NetworkImage::State::Failed);
    QCOMPARE(image.currentPlaceholderWidget(), state == NetworkImage::State::Failed ? failed : nullptr);
    if (state == NetworkImage::State::Loaded) {
        QCOMPARE(image.image().size(), m_picture.size());
        QCOMPARE(failures.count(), 0);
    } else {
        // Exactly one signal per failed load, even after a chain of redirects.
        QCOMPARE(failures.count(), 1);
        QVERIFY(image.image().isNull());
    }
}

void TstNetworkImage::showsLoadingThenPicture()
{
    NetworkImage image;
    image.resize(80, 80);
    image.setLoadingPlaceholder(personIcon(Qt::white), 0.5, QColor(u"#9e9e9e"_s));
    image.setClip(NetworkImage::Clip::Circle);
    image.show();
    QSignalSpy states(&image, &NetworkImage::stateChanged);
    image.setUrl(url(u"/img/slow.png"_s));

    // The spy and these checks depend on the 300 ms delay: the first grab has to happen before the
    // picture arrives.
    QCOMPARE(image.state(), NetworkImage::State::Loading);
    // The grey circle of the placeholder shows while the answer is delayed.
    const QImage whileLoading = image.grab().toImage();
    // In the 80x80 widget the circle has its centre at (40, 40) and radius 40. This point is 32
    // from the centre, so inside the circle but left of the white figure; (1, 1) is about 55 away,
    // so outside.
    QCOMPARE(whileLoading.pixelColor(8, 40), QColor(u"#9e9e9e"_s));
    QCOMPARE(whileLoading.pixelColor(1, 1).alpha(), 0); // outside the circle

    QTRY_COMPARE(image.state(), NetworkImage::State::Loaded);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(0).value<NetworkImage::State>(), NetworkImage::State::Loading);
    QCOMPARE(states.at(1).at(0).value<NetworkImage::State>(), NetworkImage::State::Loaded);
    const QImage loaded = image.grab().toImage();
    // The same point as before must now show the picture, which has no such grey there.
    QVERIFY(loaded.pixelColor(8, 40) != QColor(u"#9e9e9e"_s));
    QCOMPARE(loaded.pixelColor(1, 1).alpha(), 0); // still clipped to the circle
}

void TstNetworkImage::secondLoadComesFromTheCache()
{
    const QUrl address = url(u"/img/a.png"_s);
    NetworkImage first;
    first.setUrl(address);
    QTRY_COMPARE(first.state(), NetworkImage::State::Loaded);
    QCOMPARE(requestsTo(u"/img/a.png"_s), 1);

    // The memory cache holds the picture as it came, not decoded.
    QCOMPARE(ImageLoader::instance().cachedPicture(address).data, png(m_picture));
    QCOMPARE(ImageLoader::instance().cachedPicture(address).size, m_picture.size());

    // From memory: shown at once, no request.
    NetworkImage second;
    second.setUrl(address);
    // No waiting here: a picture in the memory cache has to be shown before setUrl() returns.
    QCOMPARE(second.state(), NetworkImage::State::Loaded);
    QCOMPARE(second.image(), first.image());
    QCOMPARE(requestsTo(u"/img/a.png"_s), 1);

    // From disk, as after a restart: no request either.
    ImageLoader::instance().clearMemoryCache();
    NetworkImage third;
    third.setUrl(address);
    // Reading from disk may finish later, so this one waits. The unchanged request count below
    // shows that the picture did not come from the stub.
    QTRY_COMPARE(third.state(), NetworkImage::State::Loaded);
    QCOMPARE(third.image().size(), m_picture.size());
    QCOMPARE(requestsTo(u"/img/a.png"_s), 1);
    QVERIFY(!QDir(ImageLoader::instance().diskCacheDirectory()).isEmpty());
}

void TstNetworkImage::oneRequestForImagesLoadingAtOnce()
{
    NetworkImage a;
    NetworkImage b;
    a.setUrl(url(u"/img/slow.png"_s));
    // Asked for before the event loop runs, so the first load is still under way and the second
    // has to join it rather than send its own request.
    b.setUrl(url(u"/img/slow.png"_s));
    QTRY_COMPARE(a.state(), NetworkImage::State::Loaded);
    QTRY_COMPARE(b.state(), NetworkImage::State::Loaded);
    QCOMPARE(requestsTo(u"/img/slow.png"_s), 1);
    // Each has the picture, not only the first to hear of it.
    QVERIFY(!a.image().isNull());
    QCOMPARE(b.image(), a.image());

    // A failure reaches every one waiting for it, too.
    NetworkImage c;
    NetworkImage d;
    c.setUrl(url(u"/img/missing.png"_s));
    d.setUrl(url(u"/img/missing.png"_s));
    QTRY_COMPARE(c.state(), NetworkImage::State::Failed);
    QTRY_COMPARE(d.state(), NetworkImage::State::Failed);
    QVERIFY(!d.errorString().isEmpty());
    QCOMPARE(requestsTo(u"/img/missing.png"_s), 1);
}

void TstNetworkImage::precacheFillsTheCache()
{
    // waitFor() runs the event loop until the task ends, so the picture is already cached when the
    // widget asks for it below.
    QVERIFY(QCoro::waitFor(ImageLoader::instance().precache(url(u"/img/a.png"_s))));
    QVERIFY(!QCoro::waitFor(ImageLoader::instance().precache(url(u"/img/page.html"_s))));
    NetworkImage image;
    image.setUrl(url(u"/img/a.png"_s));
    QCOMPARE(image.state(), NetworkImage::State::Loaded);
    QCOMPARE(requestsTo(u"/img/a.png"_s), 1);

    // What is no picture is not kept: the next load asks again.
    m_stub->serveBytes(u"/img/noise.png"_s, QByteArray(64, 'x'), "image/png");
    // The content type says PNG but the body is 64 letters x, so the loader must judge the body.
    // Two failed calls give two requests, where a kept body or remembered failure would give one.
    QVERIFY(!QCoro::waitFor(ImageLoader::instance().precache(url(u"/img/noise.png"_s))));
    QVERIFY(!QCoro::waitFor(ImageLoader::instance().precache(url(u"/img/noise.png"_s))));
    QCOMPARE(requestsTo(u"/img/noise.png"_s), 2);
}

void TstNetworkImage::clearingTheCacheDuringALoadKeepsNothing()
{
    // A logout clears the cache while a picture of the student is still on its way.
    m_stub->setPathHandler(u"/img/held.png"_s,
        [this](const RecordedRequest&) { return held(StubAnswer::raw(png(m_picture), 200, "image/png")); });
    ImageLoader& loader = ImageLoader::instance();
    bool done = false;
    ImageLoader::PictureResult result;
    // A coroutine's parameters are kept in its frame, while captures stay in the lambda object, so
    // everything is passed in. The address is taken by value for that reason; the two pointers
    // refer to locals that have to outlive the load.
    auto load = [](ImageLoader& l, QUrl address, ImageLoader::PictureResult* out, bool* finished) -> QCoro::Task<> {
        *out = co_await l.loadPicture(std::move(address));
        *finished = true;
    };
    // A QCoro task starts at once and runs on although the returned object is dropped. waitFor()
    // would not do, as it would not return before the cache could be cleared.
    load(loader, url(u"/img/held.png"_s), &result, &done);
    // Makes sure the request has reached the stub, so that the clearing falls in the middle of the
    // load.
    QTRY_COMPARE(m_stub->heldCount(), 1);
    loader.clearCache();
    // The answer is still held at this point, so it is the clearing that ends the load, with a
    // failed result.
    QTRY_VERIFY(done);
    QVERIFY(!result.ok());
    m_stub->releaseHeld();
    QVERIFY(loader.cachedPicture(url(u"/img/held.png"_s)).isNull());
    const QDir disk(loader.diskCacheDirectory());
    // Only files count, at any depth; empty directories left behind in the cache are fine.
    QDirIterator files(disk.path(), QDir::Files, QDirIterator::Subdirectories);
    QStringList kept;
    while (files.hasNext())
        kept << files.next();
    QVERIFY2(kept.isEmpty(), qPrintable(kept.join(u", "_s)));
}

void TstNetworkImage::laterAddressWins()
{
    // The slow answer for the first address must not replace the picture asked for after it.
    NetworkImage image;
    image.setUrl(url(u"/img/slow.png"_s));
    image.setUrl(url(u"/img/other.png"_s));
    QTRY_COMPARE(image.state(), NetworkImage::State::Loaded);
    QCOMPARE(image.image().size(), QSize(10, 10));
    // The replaced request still reaches the stub. Waiting until it is recorded means its 300 ms
    // delay has begun before the 400 ms wait below.
    QTRY_COMPARE(requestsTo(u"/img/slow.png"_s), 1);
    QTest::qWait(400); // the slow answer has come by now
    QCOMPARE(image.image().size(), QSize(10, 10));
    QCOMPARE(image.url(), url(u"/img/other.png"_s));
}

void TstNetworkImage::pictureThatDoesNotDecodeFails_data()
{
    QTest::addColumn<bool>("sizedFirst");
    // With a size to be drawn at, it is decoded as it comes, and fails without showing as loaded.
    QTest::newRow("sized as it loads") << true;
    // Without one, it shows as loaded until its first paint decodes it.
    QTest::newRow("sized once loaded") << false;
}

void TstNetworkImage::pictureThatDoesNotDecodeFails()
{
    QFETCH(bool, sizedFirst);
    // A PNG of 80x40 cut ten bytes into its pixel data: a picture until decoded.
    const QByteArray whole = png(m_picture);
    // Four bytes for the chunk's name and ten of its data are kept: with IDAT at offset 58, the
    // first 72 bytes would be served. The header chunk comes earlier and stays whole, so the size
    // can still be read.
    m_stub->serveBytes(u"/img/cut.png"_s, whole.left(whole.indexOf("IDAT") + 4 + 10), "image/png");
    NetworkImage image;
    // The empty size is set explicitly because a widget that was never shown or resized has a
    // default size that is not empty.
    image.resize(sizedFirst ? QSize(60, 60) : QSize(0, 0));
    auto* failed = new QLabel(u"failed"_s);
    image.setErrorPlaceholder(failed);
    QSignalSpy states(&image, &NetworkImage::stateChanged);
    QSignalSpy failures(&image, &NetworkImage::failed);
    image.setUrl(url(u"/img/cut.png"_s));
    if (!sizedFirst) {
        QTRY_COMPARE(image.state(), NetworkImage::State::Loaded);
        // The size is known from the header although the pixels cannot be decoded, and no failure
        // has been reported yet.
        QCOMPARE(image.pictureSize(), m_picture.size());
        QCOMPARE(failures.count(), 0);
        image.resize(60, 60);
    }

    // In the second case this brings the first paint, and with it the decoding that fails. Being
    // shown is also what lets the error label count as visible below.
    image.show();
    QTRY_COMPARE(image.state(), NetworkImage::State::Failed);
    QCOMPARE(failures.count(), 1);
    QVERIFY(!image.errorString().isEmpty());
    QVERIFY(image.image().isNull());
    QVERIFY(failed->isVisible());
    QCOMPARE(states.count(), sizedFirst ? 2 : 3); // loading, (loaded,) failed
}

void TstNetworkImage::drawnAgainAtANewSize()
{
    // What the widget shows at a size: the picture scaled smoothly to it, pixel for pixel.
    auto differs = [this](const QImage& shown) {
        // Sized from the grabbed image, so the comparison still fits when a screen's pixel ratio
        // makes the grab larger than the widget.
        const QImage expected = m_picture.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
                // Allows a rounding difference of 2 per channel: 100 against 102 passes, 100
                // against 103 counts as a differing pixel. Alpha is not compared.
                count
                    += qAbs(a.red() - b.red()) > 2 || qAbs(a.green() - b.green()) > 2 || qAbs(a.blue() - b.blue()) > 2;
            }
        return count;
    };
    NetworkImage image;
    image.setFit(NetworkImage::Fit::Fill);
    // 40x20 and the later 320x160 keep the 2:1 shape of the 80x40 picture. One is half its size
    // and the other four times, so both shrinking and enlarging are covered.
    image.resize(40, 20);
    image.setUrl(url(u"/img/a.png"_s));
    QTRY_COMPARE(image.state(), NetworkImage::State::Loaded);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QCOMPARE(differs(image.grab().toImage()), 0);
    // Larger now: the picture is decoded again for the new size, not its small copy stretched.
    image.resize(320, 160);
    QCOMPARE(differs(image.grab().toImage()), 0);
    // image() gives the picture at its own size, whatever size it was last drawn at.
    QCOMPARE(image.image().size(), m_picture.size());
}

void TstNetworkImage::screenshot()
{
    // Taller than wide, so that fitting it whole into a 90x90 square leaves the sides free: 40x100
    // becomes 36x90.
    m_stub->serveBytes(u"/img/tall.png"_s, png(picture(QSize(40, 100))), "image/png");
    QWidget page;
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor(u"#0d47a1"_s)));
    auto* grid = new QGridLayout(&page);
    grid->setSpacing(16);
    grid->setContentsMargins(16, 16, 16, 16);
    auto add = [&](int column, const QString& title, NetworkImage* image) {
        image->setFixedSize(90, 90);
        auto* label = new QLabel(title);
        label->setPalette(QPalette(Qt::white));
        label->setStyleSheet(u"color: white"_s);
        // Adding to the page's layout makes the page the widget's parent, so the images created
        // with new are deleted with it.
        grid->addWidget(image, 0, column, Qt::AlignCenter);
        grid->addWidget(label, 1, column, Qt::AlignCenter);
    };
    auto* avatar = new NetworkImage;
    avatar->setClip(NetworkImage::Clip::Circle);
    avatar->setUrl(url(u"/img/a.png"_s));
    add(0, u"cover, circle"_s, avatar);
    auto* contain = new NetworkImage;
    contain->setFit(NetworkImage::Fit::Contain);
    contain->setClip(NetworkImage::Clip::Rounded, 12);
    contain->setUrl(url(u"/img/tall.png"_s));
    add(1, u"contain, rounded"_s, contain);
    auto* loading = new NetworkImage;
    loading->setClip(NetworkImage::Clip::Circle);
    loading->setLoadingPlaceholder(personIcon(Qt::white), 0.5, QColor(u"#9e9e9e"_s));
    m_stub->setPathHandler(u"/img/never.png"_s, [](const RecordedRequest&) {
        StubAnswer a = StubAnswer::raw("", 200, "image/png");
        // A minute is far longer than the waits in this test, so the widget stays in its loading
        // state for the screenshot.
        a.delayMs = 60000;
        return a;
    });
    loading->setUrl(url(u"/img/never.png"_s));
    add(2, u"loading"_s, loading);
    auto* failedSquare = new NetworkImage;
    failedSquare->setClip(NetworkImage::Clip::Rounded, 12);
    failedSquare->setErrorPlaceholder(personIcon(Qt::white), 0.6, QColor(255, 255, 255, 60));
    failedSquare->setUrl(url(u"/img/page.html"_s));
    add(3, u"failed (app bar)"_s, failedSquare);
    auto* failedLogo = new NetworkImage;
    failedLogo->setFit(NetworkImage::Fit::Contain);
    failedLogo->setErrorPlaceholder(errorIcon(), 0.7);
    failedLogo->setUrl(url(u"/img/missing.png"_s));
    add(4, u"failed (logo)"_s, failedLogo);
    page.show();
    QTRY_COMPARE(avatar->state(), NetworkImage::State::Loaded);
    QTRY_COMPARE(contain->state(), NetworkImage::State::Loaded);
    QTRY_COMPARE(failedSquare->state(), NetworkImage::State::Failed);
    QTRY_COMPARE(failedLogo->state(), NetworkImage::State::Failed);
    // Checked only after the other four have settled, so the screenshot shows each in its intended
    // state.
    QCOMPARE(loading->state(), NetworkImage::State::Loading);
    QVERIFY(screen::saveScreenshot(page, u"network_image"_s));
    // A picture whose server goes away fails: it does not stay loading for ever.
    m_stub.reset();
    // Ten seconds is well short of the 60-second delay, so only the lost connection can end the
    // load in time. The stub is gone now, so url() cannot be used from here on.
    QTRY_COMPARE_WITH_TIMEOUT(loading->state(), NetworkImage::State::Failed, 10000);
}

QTEST_MAIN(TstNetworkImage)
#include "tst_network_image.moc"
