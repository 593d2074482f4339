/*
 * Checks a widget that plays JSON vector animations: loading, frame counting, looping, pausing
 * while hidden, scaling and the handling of sources it cannot play. Several cases generate a small
 * band animation, write it into a temporary directory shared by the whole test object and load it
 * from there; others load the bundled assets through testout::lottieAsset. What the view paints is
 * rendered over transparency and read back as alpha and colour. Playback follows real time, so the
 * cases poll until a frame is reached.
 */
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/widgets/vector_animation_view.h"
#include "test_out.h"

using namespace Qt::StringLiterals;
using platform::VectorAnimationView;

namespace {
// A 200 by 100 animation of 12 frames at 60 fps (a fifth of a second): a red band that fills the
// whole viewport and a white square that slides from left to right across it.
QByteArray bandAnimation(int frames = 12)
{
    // The same number fills every %1: the end of the composition, the end of both layers and the
    // last key frame of the square, so they cannot drift apart. 12 frames last 0.2 seconds, 600
    // last ten seconds, and 0 gives well-formed JSON that ends where it starts.
    return QStringLiteral(R"({"v":"5.7.4","fr":60,"ip":0,"op":%1,"w":200,"h":100,"nm":"band","ddd":0,"assets":[],
"layers":[{"ddd":0,"ind":1,"ty":4,"nm":"square","sr":1,"ao":0,"ip":0,"op":%1,"st":0,"bm":0,
  "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},
        "p":{"a":1,"k":[{"t":0,"s":[20,50,0],"e":[180,50,0],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":%1,"s":[180,50,0]}]}},
  "shapes":[{"ty":"rc","d":1,"p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[30,30]},"r":{"a":0,"k":0}},
            {"ty":"fl","c":{"a":0,"k":[1,1,1,1]},"o":{"a":0,"k":100},"r":1}]},
 {"ddd":0,"ind":2,"ty":4,"nm":"band","sr":1,"ao":0,"ip":0,"op":%1,"st":0,"bm":0,
  "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]},"p":{"a":0,"k":[0,0,0]}},
  "shapes":[{"ty":"rc","d":1,"p":{"a":0,"k":[100,50]},"s":{"a":0,"k":[200,100]},"r":{"a":0,"k":0}},
            {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100},"r":1}]}]})")
        .arg(frames)
        .toUtf8();
}

// Any alpha above zero counts, so soft edge pixels are included. The result means something only
// for an image that started out transparent, as testout::render makes it.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
}

class TstVectorAnimationView final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void bundledAnimationsPlay_data();
    void bundledAnimationsPlay();
    void loopsEndlessly();
    void pausesWhileHidden();
    void fitsKeepingAspectRatio();
    void brokenSourcesShowNothing_data();
    void brokenSourcesShowNothing();
    void screenshots();

private:
    // Returns the full path of the written file, or an empty string when it cannot be opened. A
    // name used again replaces the earlier content.
    QString write(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

QString TstVectorAnimationView::write(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The data reaches the disk at the latest when `file` goes out of scope, before the caller
    // hands the path to a view.
    file.write(content);
    return path;
}

void TstVectorAnimationView::initTestCase()
{
    // Runs before the other cases; if it fails, Qt Test runs none of them, so nothing is written
    // to a directory that was not created.
    QVERIFY(m_dir.isValid());
}

void TstVectorAnimationView::bundledAnimationsPlay_data()
{
    QTest::addColumn<QString>("name");
    // The names must be ones lottieAsset tells apart: it maps anything but the first two to the
    // timetable file, so a misspelt row would quietly test that one.
    QTest::newRow("attendance") << u"attendance"_s;
    QTest::newRow("inquiry") << u"inquiry"_s;
    QTest::newRow("timetable") << u"timetable"_s;
}

void TstVectorAnimationView::bundledAnimationsPlay()
{
    QFETCH(QString, name);
    VectorAnimationView view;
    QVERIFY(view.setSource(testout::lottieAsset(name)));
    QVERIFY(view.isLoaded());
    QCOMPARE(view.frameRate(), 60.0);
    // A loop of two to three seconds.
    QVERIFY2(view.frameCount() >= 120 && view.frameCount() <= 180, qPrintable(QString::number(view.frameCount())));
    QCOMPARE(view.sizeHint(), QSize(400, 400));
    QVERIFY(!view.isPlaying()); // not shown yet

    view.resize(300, 300);
    view.show();
    QVERIFY(view.isPlaying());
    QCOMPARE(view.currentFrame(), 0);
    const QImage first = testout::render(view);
    // Drawn, but leaving the page colour around the shapes.
    const int covered = opaquePixels(first);
    // Of the 90000 pixels, more than 9000 and fewer than 81000 must be covered, which rules out
    // both an empty picture and a filled background.
    QVERIFY2(covered > 300 * 300 / 10 && covered < 300 * 300 * 9 / 10, qPrintable(QString::number(covered)));
    // Frame 40 comes about 0.67 seconds in and lies within even the shortest loop accepted above,
    // 120 frames.
    QTRY_VERIFY(view.currentFrame() >= 40);
    const QImage later = testout::render(view);
    QVERIFY(opaquePixels(later) > 300 * 300 / 10);
    QVERIFY(later != first);
}

void TstVectorAnimationView::loopsEndlessly()
{
    VectorAnimationView view;
    QVERIFY(view.setSource(write(u"band.json"_s, bandAnimation())));
    QCOMPARE(view.frameCount(), 12);
    view.resize(200, 100);
    view.show();
    QSignalSpy frames(&view, &VectorAnimationView::frameChanged);
    int wraps = 0;
    int last = 0;
    // A number lower than the one before means a new round: 11 followed by 0 adds one, 4 followed
    // by 6 adds nothing. Skipped frames therefore do not upset the count.
    connect(&view, &VectorAnimationView::frameChanged, this, [&](int frame) {
        wraps += frame < last;
        last = frame;
    });
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 2, 5000);
    QVERIFY(view.isPlaying());
    // The end frame is exclusive: with 12 frames the signal may carry 0 to 11, but not 12.
    for (const QList<QVariant>& frame : std::as_const(frames))
        QVERIFY(frame.first().toInt() >= 0 && frame.first().toInt() < 12);
}

void TstVectorAnimationView::pausesWhileHidden()
{
    QWidget window;
    auto* view = new VectorAnimationView(&window);
    // Ten seconds of animation keep a wrap back to frame 0 from disturbing the comparisons with
    // `stopped` below.
    QVERIFY(view->setSource(write(u"band-long.json"_s, bandAnimation(600))));
    view->resize(200, 100);
    window.resize(200, 100);
    window.show();
    QVERIFY(view->isPlaying());
    QTRY_VERIFY(view->currentFrame() > 5);

    view->hide();
    QVERIFY(!view->isPlaying());
    const int stopped = view->currentFrame();
    // A view that still ticked would move on by about six frames in this time.
    QTest::qWait(100);
    QCOMPARE(view->currentFrame(), stopped);
    view->show();
    QVERIFY(view->isPlaying());
    QTRY_VERIFY(view->currentFrame() > stopped);
    QVERIFY(view->currentFrame() < stopped + 30); // it went on from where it stopped

    window.hide(); // a hidden ancestor pauses it too
    // The view was not hidden itself, so showing the window again is enough to resume it.
    QVERIFY(!view->isPlaying());
    window.show();
    QVERIFY(view->isPlaying());
}

void TstVectorAnimationView::fitsKeepingAspectRatio()
{
    VectorAnimationView view;
    QVERIFY(view.setSource(write(u"band-fit.json"_s, bandAnimation())));
    view.resize(300, 300);
    view.show();
    // 200 by 100 scaled to 300 by 150, centred: a band from y = 75 to 225.
    const QImage image = testout::render(view);
    QCOMPARE(qAlpha(image.pixel(150, 70)), 0);
    QCOMPARE(qAlpha(image.pixel(150, 230)), 0);
    // Both points lie just inside opposite corners of the band, clear of its edges. The white
    // square cannot reach them: scaled by 1.5 it stays between y = 127.5 and 172.5.
    QCOMPARE(image.pixelColor(2, 78), QColor(Qt::red));
    QCOMPARE(image.pixelColor(297, 222), QColor(Qt::red));

    view.resize(100, 300); // 100 by 50, centred: y = 125 to 175
    const QImage narrow = testout::render(view);
    QCOMPARE(qAlpha(narrow.pixel(50, 120)), 0);
    // Only the alpha is compared, because the moving square crosses this height and the point may
    // be red or white.
    QCOMPARE(narrow.pixelColor(50, 150).alpha(), 255);
}

void TstVectorAnimationView::brokenSourcesShowNothing_data()
{
    QTest::addColumn<QString>("file"); // empty: a path that does not exist
    QTest::addColumn<QByteArray>("content");

    // Half of a real animation makes the truncated row: it starts like a valid file and breaks off
    // in the middle.
    QFile real(testout::lottieAsset(u"attendance"_s));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray json = real.readAll();

    QTest::newRow("missing file") << QString() << QByteArray();
    QTest::newRow("empty file") << u"empty.json"_s << QByteArray();
    QTest::newRow("not json") << u"garbage.json"_s << QByteArray("\x89PNG\r\n\x1a\n this is no animation", 28);
    QTest::newRow("empty object") << u"object.json"_s << QByteArray("{}");
    QTest::newRow("array") << u"array.json"_s << QByteArray("[1, 2, 3]");
    QTest::newRow("truncated") << u"truncated.json"_s << json.left(json.size() / 2);
    QTest::newRow("no frames") << u"still.json"_s << bandAnimation(0);
}

void TstVectorAnimationView::brokenSourcesShowNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    // The folder "nowhere" is not created by any case, so this path cannot exist.
    const QString path = file.isEmpty() ? m_dir.filePath(u"nowhere/none.json"_s) : write(file, content);

    VectorAnimationView view;
    view.resize(200, 200);
    view.show();
    // A working animation comes first, so that the checks below also show that a failed load
    // leaves nothing of it behind.
    QVERIFY(view.setSource(write(u"good.json"_s, bandAnimation())));
    QVERIFY(view.isPlaying());

    QVERIFY(!view.setSource(path)); // replaces the good one
    QCOMPARE(view.source(), path);
    QVERIFY(!view.isLoaded());
    QVERIFY(!view.isPlaying());
    QCOMPARE(view.frameCount(), 0);
    // QSize() is the invalid size, which tells a layout that the widget has no preference.
    QCOMPARE(view.sizeHint(), QSize());
    QCOMPARE(opaquePixels(testout::render(view)), 0);
    QTest::qWait(50); // nothing ticks on an empty view

    QVERIFY(view.setSource(write(u"good.json"_s, bandAnimation()))); // and it recovers
    QVERIFY(view.isPlaying());
}

void TstVectorAnimationView::screenshots()
{
    // Four frames of each animation on the colour of the page that shows it.
    const QList<std::pair<QString, QColor>> animations {
        { u"attendance"_s, QColor(0xFF, 0xFF, 0xFF) },
        { u"inquiry"_s, QColor(0x9E, 0x62, 0xB9) },
        { u"timetable"_s, QColor(0xD7, 0x83, 0x4F) },
    };
    for (const auto& [name, color] : animations) {
        VectorAnimationView view;
        QVERIFY(view.setSource(testout::lottieAsset(name)));
        view.resize(320, 320);
        view.show();
        QImage sheet(4 * 320, 320, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(color);
        QPainter painter(&sheet);
        for (int i = 0; i < 4; ++i) {
            // For 150 frames the targets are 0, 37, 75 and 112. They stay below the frame count,
            // so each can be reached within a loop; the wait uses >= because playback may skip the
            // exact frame.
            const int target = view.frameCount() * i / 4;
            QTRY_VERIFY_WITH_TIMEOUT(view.currentFrame() >= target, 5000);
            painter.drawImage(i * 320, 0, testout::render(view));
        }
        painter.end();
        QVERIFY(sheet.save(testout::dir() + u"/animation_"_s + name + u".png"_s));
    }
}

QTEST_MAIN(TstVectorAnimationView)
#include "tst_vector_animation_view.moc"
